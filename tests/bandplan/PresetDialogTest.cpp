// The preset dialog and the description window on their own: what the dialog shows of the preset
// being edited, what it stores back, and how Enter, Esc and Ctrl close them.

#include "support/PlainTextLabels.h"
#include "app/PublicVars.h"
#include "bandplan/frmEditUserPreset.h"
#include "bandplan/frmPresetDesc.h"
#include "bandplan/frmSplash1.h"
#include "support/FakeUserDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The position in each list is the number a preset stores, so DemodMode 1 is "&USB" and FilterMode
// 2 is "2.4 KHz". With eight modes and five filters, 0 to 7 and 0 to 4 have an option. Reordering
// either list changes what the expected indexes below mean.
const QStringList Modes = {"&AM", "&USB", "&LSB", "&DRM", "&FM", "&BC", "&SAM", "&AM1"};
const QStringList Filters = {"5.0 KHz", "400 Hz", "2.4 KHz", "3.2 KHz", "4.0 KHz"};

// The tests and the dialog exchange data only through PublicVars: SetUp fills EditPreset, the load
// reads it, and a save writes it back and sets EditPresetResult. Several tests run many cases
// within one SetUp, so whatever a save stores is still there for the next case unless the loop
// sets it again.
class PresetDialog : public testing::Test {
protected:
    void SetUp() override {
        PresetRecord& preset = PublicVars.EditPreset;
        // PublicVars outlives each test, so the whole record is reset first; otherwise fields not
        // set here, such as Caption, would carry over from the test before.
        preset = PresetRecord{};
        // Counted from zero: the dialog shows 3 as "4".
        preset.Index = 3;
        preset.Description = QStringLiteral("Evening net");
        preset.When = QStringLiteral("2024-05-06 07:08:09");
        preset.Settings.FreqCurrent = 7100000;
        preset.Settings.DemodMode = 1;
        preset.Settings.FilterMode = 2;
        PublicVars.EditPresetCaption = QStringLiteral("Edit Preset 4");
        PublicVars.EditPresetButton = QStringLiteral("&Update");
        PublicVars.EditPresetResult = true;  // the load clears it
    }
    // The dialog as a user sees it: shown, its boxes filled by its load.
    std::unique_ptr<frmEditUserPreset> Open() {
        // There is no parent widget, so the returned pointer is the sole owner and the dialog goes
        // at the end of the caller's scope.
        auto dialog = std::make_unique<frmEditUserPreset>(nullptr, Modes, Filters);
        dialog->show();
        return dialog;
    }
    // Gives -1 when no option is checked, which is how a stored mode or filter outside the lists
    // shows itself.
    static int CheckedIndex(const std::vector<QRadioButton*>& options) {
        for (size_t i = 0; i < options.size(); ++i) {
            if (options[i]->isChecked()) return int(i);
        }
        return -1;
    }

    FakeUserDialogs dialogs;
};

TEST_F(PresetDialog, ShowsThePresetAndStoresItBackUnchangedWhenSavedAsItIs) {
    // A copy, not a reference: the save writes into the shared record, and a reference would
    // compare it with itself.
    const PresetRecord before = PublicVars.EditPreset;
    auto dialog = Open();
    EXPECT_FALSE(PublicVars.EditPresetResult);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("RovuvOZI - Edit Preset 4"));
    EXPECT_EQ(dialog->cmdSave->text(), QStringLiteral("&Update"));
    // Numbered as the fourth button is.
    EXPECT_EQ(dialog->lblPresetIndex->text(), QStringLiteral("4"));
    // The order of the boxes, which the other tests index by number: 0 description, 1 frequency, 2
    // date, 3 time.
    const QStringList boxes = {"Evening net", "7 100 000", "2024-05-06", "07:08:09"};
    for (size_t i = 0; i < dialog->txtPresetValues.size(); ++i) {
        EXPECT_EQ(dialog->txtPresetValues[i]->text(), boxes[qsizetype(i)]) << i;
    }
    // All eight modes, captions without their access keys; the filters read as the front panel's.
    ASSERT_EQ(dialog->optDemodulationValue.size(), 8u);
    EXPECT_EQ(dialog->optDemodulationValue[6]->text(), QStringLiteral("SAM"));
    EXPECT_EQ(dialog->optFilteringValues[0]->text(), QStringLiteral("5.0 KHz"));
    EXPECT_EQ(CheckedIndex(dialog->optDemodulationValue), 1);
    EXPECT_EQ(CheckedIndex(dialog->optFilteringValues), 2);
    EXPECT_FALSE(dialog->chkPresetTuneImage->isChecked());

    // A real click, so the button's connection to its handler is covered as well; most other tests
    // call cmdSave_Click directly.
    QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(PublicVars.EditPresetResult);
    EXPECT_FALSE(dialog->isVisible());
    const PresetRecord& after = PublicVars.EditPreset;
    EXPECT_EQ(after.When, before.When);
    EXPECT_EQ(after.Description, before.Description);
    EXPECT_EQ(after.Settings.FreqCurrent, 7100000);
    EXPECT_EQ(after.Settings.DemodMode, 1);
    EXPECT_EQ(after.Settings.FilterMode, 2);
    // The caption is made by the save, as SetUp leaves it unset: 7100000 Hz gives 7100 in whole
    // kHz.
    EXPECT_EQ(after.Caption, QStringLiteral("7100"));
}

TEST_F(PresetDialog, ReadsTheFrequencyBox) {
    // The text is read to whole hertz, and the caption is that value rounded to kHz: 2147483647 Hz
    // is 2147483.647 kHz, hence "2147484". Blanks, tabs and a trailing unit are passed over, and
    // text without a number counts as 0 and is still saved.
    const struct {
        const char* text;
        int32_t hz;
        const char* caption;
    } cases[] = {
        {"7 050 000", 7050000, "7050"},
        {" 7\t100 000 Hz", 7100000, "7100"},
        {"7050000.5", 7050000, "7050"},  // halves to the even neighbour
        {"7050001.5", 7050002, "7050"},
        {"9 000", 9000, "9"},
        {"9 500", 9500, "10"},
        {"abc", 0, "0"},
        {"2147483647", 2147483647, "2147484"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto dialog = Open();
        dialog->txtPresetValues[1]->setText(QLatin1String(c.text));
        dialog->cmdSave_Click();
        // Each load clears the flag, so true here comes from this case's save and not from the one
        // before.
        EXPECT_TRUE(PublicVars.EditPresetResult);
        EXPECT_EQ(PublicVars.EditPreset.Settings.FreqCurrent, c.hz);
        EXPECT_EQ(PublicVars.EditPreset.Caption, QLatin1String(c.caption));
    }
}

TEST_F(PresetDialog, AFrequencyBeyond32BitsIsRefusedAndTheDialogStaysOpen) {
    // The first text is one above the largest 32-bit value, 2147483647; the last lies below the
    // smallest, -2147483648.
    for (const char* text : {"2147483648", "99 999 999 999", "-3000000000"}) {
        SCOPED_TRACE(text);
        auto dialog = Open();
        dialog->txtPresetValues[1]->setText(QLatin1String(text));
        // The recorded messages pile up over the loop, so each case counts from here and expects
        // exactly one more.
        const size_t boxes = dialogs.shown.size();
        dialog->cmdSave_Click();
        EXPECT_FALSE(PublicVars.EditPresetResult);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(PublicVars.EditPreset.Settings.FreqCurrent, 7100000);
        ASSERT_EQ(dialogs.shown.size(), boxes + 1);
        // The message quotes the text as typed, group blanks included.
        EXPECT_TRUE(dialogs.shown.back().prompt.contains(QLatin1String(text)));
    }
}

TEST_F(PresetDialog, AModeOrFilterWithoutAnOptionIsKeptUnlessOneIsPicked) {
    const struct {
        int32_t mode, filter;
        int pickMode, pickFilter;  // -1: none picked
        // Here -1 means that no option is checked.
        int shownMode, shownFilter;
        int32_t storedMode, storedFilter;
    } cases[] = {
        {4, 1, -1, -1, 4, 1, 4, 1},    // FM has its option
        {9, -2, -1, -1, -1, -1, 9, -2},
        {9, -2, 7, 4, -1, -1, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.filter << " " << c.pickMode);
        // Set again for every case, because the save of the case before has overwritten both
        // numbers.
        PublicVars.EditPreset.Settings.DemodMode = c.mode;
        PublicVars.EditPreset.Settings.FilterMode = c.filter;
        auto dialog = Open();
        EXPECT_EQ(CheckedIndex(dialog->optDemodulationValue), c.shownMode);
        EXPECT_EQ(CheckedIndex(dialog->optFilteringValues), c.shownFilter);
        if (c.pickMode >= 0) QTest::mouseClick(dialog->optDemodulationValue[size_t(c.pickMode)], Qt::LeftButton);
        if (c.pickFilter >= 0) QTest::mouseClick(dialog->optFilteringValues[size_t(c.pickFilter)], Qt::LeftButton);
        dialog->cmdSave_Click();
        EXPECT_EQ(PublicVars.EditPreset.Settings.DemodMode, c.storedMode);
        EXPECT_EQ(PublicVars.EditPreset.Settings.FilterMode, c.storedFilter);
    }
}

TEST_F(PresetDialog, TimeStamps) {
    // A save joins date and time with one blank, but only if there is a time: a new date over
    // "07:08:09" gives "2024-06-01 07:08:09", while with an empty time box it is stored alone,
    // without a trailing blank.
    const struct {
        const char* stored;
        const char* date;  // as shown
        const char* time;
        const char* newDate;  // typed, or null
        const char* saved;
    } cases[] = {
        {"2024-05-06 07:08:09", "2024-05-06", "07:08:09", nullptr, "2024-05-06 07:08:09"},
        {"2024-05-06 07:08:09", "2024-05-06", "07:08:09", "2024-06-01", "2024-06-01 07:08:09"},
        // Other forms are split at their first blank only, and go back as they came.
        {"06.05.2024 7:08 AM", "06.05.2024", "7:08 AM", nullptr, "06.05.2024 7:08 AM"},
        {"yesterday", "yesterday", "", nullptr, "yesterday"},
        {"", "", "", nullptr, ""},
        {"", "", "", "2024-06-01", "2024-06-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // This must come before Open, since the load is what splits the stamp into the two boxes.
        PublicVars.EditPreset.When = QLatin1String(c.stored);
        auto dialog = Open();
        EXPECT_EQ(dialog->txtPresetValues[2]->text(), QLatin1String(c.date));
        EXPECT_EQ(dialog->txtPresetValues[3]->text(), QLatin1String(c.time));
        if (c.newDate != nullptr) dialog->txtPresetValues[2]->setText(QLatin1String(c.newDate));
        dialog->cmdSave_Click();
        EXPECT_EQ(PublicVars.EditPreset.When, QLatin1String(c.saved));
    }
}

TEST_F(PresetDialog, EnterAwayFromTheSaveButtonAndEscDiscard) {
    const struct {
        const char* what;
        int key;
        bool onSave;
        bool saved;
    } cases[] = {
        {"Esc", Qt::Key_Escape, false, false},
        {"Enter in a box", Qt::Key_Return, false, false},
        {"Enter on save", Qt::Key_Return, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PublicVars.EditPreset.Description = QStringLiteral("Evening net");
        auto dialog = Open();
        dialog->txtPresetValues[0]->setText(QStringLiteral("Changed"));
        // The cast gives both branches one type, as the button and the box are unrelated widget
        // classes.
        QWidget* target = c.onSave ? static_cast<QWidget*>(dialog->cmdSave) : dialog->txtPresetValues[0];
        QTest::keyClick(target, Qt::Key(c.key));
        // All three keys close the dialog; only the result flag and the stored description tell a
        // save from a discard.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(PublicVars.EditPresetResult, c.saved);
        EXPECT_EQ(PublicVars.EditPreset.Description, c.saved ? QStringLiteral("Changed") : QStringLiteral("Evening net"));
    }
}

TEST(PresetDescWindow, ThePresetsTextAndTheEditorsLabelsArePlainText) {
    // None of these windows is shown, so the labels are checked as their constructors leave them.
    // An empty string means that no label was reported.
    const frmPresetDesc window(nullptr);
    EXPECT_EQ(LabelsRenderingMarkup(window), "");
    const frmEditUserPreset editor(nullptr, {QStringLiteral("AM")}, {QStringLiteral("6K")});
    EXPECT_EQ(LabelsRenderingMarkup(editor), "");
    const frmSplash1 splash;
    EXPECT_EQ(LabelsRenderingMarkup(splash), "");
}

TEST(PresetDescWindow, CtrlAloneHidesItAndTellsItsOwner) {
    frmPresetDesc window(nullptr);
    EXPECT_EQ(window.size(), QSize(180, 107));
    EXPECT_EQ(window.lblCaption->width(), window.width());
    // The description reaches exactly to the window's lower edge.
    EXPECT_EQ(window.lblPresetDesc->y() + window.lblPresetDesc->height(), window.height());
    bool told = false;
    window.Hidden = [&] { told = true; };
    window.show();
    // Shift, Alt, and Ctrl together with Shift must leave the window open. The lone modifiers are
    // wrapped so that all the list's elements have the same flags type.
    for (const Qt::KeyboardModifiers shift : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ControlModifier | Qt::ShiftModifier,
                                              Qt::KeyboardModifiers(Qt::AltModifier)}) {
        QTest::keyClick(&window, Qt::Key_A, shift);
        EXPECT_TRUE(window.isVisible());
    }
    // Checked before the Ctrl key is sent, so that the later true can only come from that key.
    EXPECT_FALSE(told);
    QTest::keyClick(&window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(told);
}

}  // namespace
