// The preset buttons on the window the real start-up loads, over a real band-plan file: clicks
// that apply and store presets, the "&User Presets" menu and its dialog driven through the modal
// seam, Ctrl and the description window.

#include "MainWindowFixture.h"
#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "bandplan/frmEditUserPreset.h"
#include "bandplan/frmPresetDesc.h"
#include "bandplan/modBandPlan.h"
#include "dsp/clsFFTFilter.h"
#include "mainwindow/ControlKinds.h"
#include "tuning/clsVFO.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Sub-band 0 with presets 3 (USB, 2.4 kHz) and 5 (LSB); sub-band 1 with presets 0, 2 (named
// "PA1") and 5 (captioned as its slot, "P6").
const QByteArray Amateur = R"([MainBand]
Caption=Forty
ActiveSubBand=0
NumSubBands=1
[SubBand.0]
Caption=SSB
FreqMin=7000000
FreqMax=7200000
FreqCurrent=7150000
AGCMode=-1
[SubBand.1]
Caption=CW
FreqMin=7000000
FreqMax=7040000
FreqCurrent=7010000
AGCMode=-1
[Preset.0.3]
Caption=7090
Description=Evening net
FreqCurrent=7090000
DemodMode=1
FilterMode=2
AGCMode=-1
When=2024-05-06 07:08:09
[Preset.0.5]
Caption=7060
Description=Morning net
Active=True
FreqCurrent=7060000
DemodMode=2
AGCMode=-1
[Preset.1.0]
Caption=7020
Description=CW net
FreqCurrent=7020000
AGCMode=-1
[Preset.1.2]
Caption=PA1
Description=Club
FreqCurrent=7034000
AGCMode=-1
[Preset.1.5]
Caption=P6
FreqCurrent=7025000
AGCMode=-1
)";

// Bit flags, as the button handler takes them in its third argument: Shift and Ctrl together are 1
// | 2 = 3. They are int16_t like that argument, but an | of two of them is promoted to int and
// needs a cast back.
constexpr int16_t NoShift = 0, Shift = 1, Ctrl = 2, Alt = 4;

// Each test starts from the band plan above, loaded by the window's own start-up. The accessors
// reach into the program's live records, so a test can change what the window will read next as
// well as check what a click stored.
class PresetButtons : public MainWindowLoad {
protected:
    // The order matters: the file has to exist before Load reads the band plan, and the sub-band
    // timer is stopped before a test does anything, so that no tick retunes or reselects between a
    // click and its checks.
    void SetUp() override {
        MainWindowLoad::SetUp();
        WriteBandPlan("Amateur.bpl", Amateur);
        Load(OscillatorModel);
        main->tmrSubBands.stop();  // the ticks are the tests'
        // Borrowed, not owned: the fixture keeps the address and leaves the lifetime to the
        // program.
        vfo = &SharedVFO();
    }
    // Returns a reference into the global band plan, not a copy. The index is not checked here and
    // must name a sub-band the file defines, 0 or 1.
    SubBandRecord& SubBand(int i) { return modBandPlan::MainBands[0].SubBands[size_t(i)]; }
    // Reaches presets of sub-band 0 whatever sub-band is picked in the window; a test of sub-band
    // 1 has to go through SubBand(1).
    PresetRecord& Preset(int i) { return SubBand(0).Presets[size_t(i)]; }
    // The VFO counts in tenths of a hertz while the band plan and the checks use whole hertz:
    // 70900000 reads as 7090000. The division drops a remaining tenth.
    int32_t TunedHz() const { return vfo->TunedFrequency() / 10; }
    // The product is worked out in 32 bits, which limits hz to 214748364; the tests stay near 7
    // MHz.
    void Tune(int32_t hz) { vfo->TunedFrequency(hz * 10); }

    clsVFO* vfo = nullptr;
};

TEST_F(PresetButtons, ALeftClickAppliesAUsedPresetAndOnAnUnusedOneTheLastOfTheSubBand) {
    // Nothing was applied yet: a click on an unused preset does nothing.
    Tune(7123000);
    // Slot 7 has no section in the file, so its frequency is below 1, which is what makes a preset
    // unused.
    main->optPreset_MouseUp(7, Qt::LeftButton, NoShift);
    EXPECT_EQ(TunedHz(), 7123000);
    EXPECT_EQ(SubBand(0).ActivePreset, -1) << "no preset chosen: the sub-band keeps none";
    // The file marks preset 5 as active, yet the sub-band's ActivePreset is -1: the record's flag
    // alone does not make it the last preset, and the click leaves the flag as it was.
    EXPECT_TRUE(Preset(5).Active);

    main->optPreset_MouseUp(3, Qt::LeftButton, NoShift);
    EXPECT_EQ(TunedHz(), 7090000);
    EXPECT_EQ(PublicVars.DemodMode, 1);
    EXPECT_EQ(PublicVars.FilterMode, 2);
    EXPECT_EQ(SubBand(0).ActivePreset, 3);
    // Exactly one flag may be set afterwards, so applying preset 3 must also clear the one the
    // file gave preset 5.
    for (int i = 0; i < PresetsPerSubBandSlots; ++i) EXPECT_EQ(Preset(i).Active, i == 3) << i;
    EXPECT_TRUE(main->optPreset[3]->isChecked());
    EXPECT_EQ(ForeColour(*main->optPreset[3]), 0xFFFF00);
    EXPECT_EQ(ForeColour(*main->optPreset[5]), PublicVars.SDRColourSchemes.SDRLabelColour);
    EXPECT_EQ(main->lblPresetDesc->text(), QStringLiteral("Evening net"));

    // An unused preset brings preset 3 back and stays unused.
    Tune(7123000);
    // The receiver was tuned away first, so a return to 7090000 can come only from applying preset
    // 3 again.
    main->optPreset_MouseUp(7, Qt::LeftButton, NoShift);
    EXPECT_EQ(TunedHz(), 7090000);
    EXPECT_EQ(SubBand(0).ActivePreset, 3);
    EXPECT_TRUE(main->optPreset[3]->isChecked());
    EXPECT_LT(Preset(7).Settings.FreqCurrent, 1);
    EXPECT_FALSE(Preset(7).Active);

    // In another sub-band the last preset does not stand in.
    main->optSubBand[1]->setChecked(true);
    // Tuned after the sub-band is picked, so that whatever the pick itself did to the frequency
    // cannot be mistaken for an effect of the click.
    Tune(7030000);
    const int32_t active = SubBand(1).ActivePreset;
    // Slot 4 is unused in sub-band 1 as well. Preset 3 was the last one applied, but in sub-band
    // 0, so it must not be fetched from there.
    main->optPreset_MouseUp(4, Qt::LeftButton, NoShift);
    EXPECT_EQ(TunedHz(), 7030000);
    EXPECT_EQ(SubBand(1).ActivePreset, active);
}

TEST_F(PresetButtons, ShiftAndARightClickStoreTheReceiverIntoThePreset) {
    // The description groups its digits as the default locale does, with commas for en_US and
    // points for de_DE; the caption is plain kHz and the same for both.
    const struct {
        const char* locale;
        const char* description;
    } cases[] = {{"en_US", "7,100,000 Hz"}, {"de_DE", "7.100.000 Hz"}};
    // A default-constructed QLocale holds the default of this moment, which is kept here to be put
    // back at the end.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // Both passes store the same frequency and caption, so without emptying the record the
        // second pass could succeed on what the first one left.
        Preset(7) = PresetRecord{};
        main->optMode[2]->setChecked(true);
        Tune(7100000);
        // Through the button itself: the release carries the button and the Shift key.
        QTest::mouseClick(main->optPreset[7], Qt::RightButton, Qt::ShiftModifier);
        const PresetRecord& stored = Preset(7);
        EXPECT_EQ(stored.Caption, QStringLiteral("7100"));
        EXPECT_EQ(stored.Description, QLatin1String(c.description));
        // The stamp has the form of the file's own When values, such as 2024-05-06 07:08:09; the
        // time itself depends on the run, so just the form is checked.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                        .match(stored.When)
                        .hasMatch())
            << stored.When.toStdString();
        EXPECT_EQ(stored.Settings.FreqCurrent, 7100000);
        EXPECT_EQ(stored.Settings.DemodMode, 2);
        EXPECT_TRUE(stored.Settings.Changed);
        EXPECT_EQ(main->optPreset[7]->text(), QStringLiteral("7100"));
        EXPECT_EQ(main->optPreset[7]->toolTip(), QLatin1String(c.description));
        EXPECT_EQ(main->lblPresetDesc->text(), QLatin1String(c.description));
        EXPECT_EQ(SubBand(0).ActivePreset, 7);
        EXPECT_EQ(TunedHz(), 7100000);
    }
    // The default locale belongs to the whole process and would otherwise change how later tests
    // format numbers. The checks above are all EXPECT, which do not leave the test early, so this
    // line is reached after a failed one too.
    QLocale::setDefault(before);
    EXPECT_TRUE(dialogs.menusShown.empty());
}

// Storing reads the receiver: what the panel shows stays as it was, also where the IF filter
// tracks the audio band and its shared edges are worked out from the audio edges.
TEST_F(PresetButtons, StoringAPresetChangesNothingShown) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        main->optMode[size_t(mode)]->setChecked(true);
        main->optIFFilter[2]->setChecked(true);  // Track
        // Joins the four edge labels into one text, so that a single comparison covers them all
        // and a failure prints them side by side.
        const auto shown = [&] {
            QStringList texts;
            for (const QLabel* label : {main->lblIFHi, main->lblIFLo, main->lblFilterHi, main->lblFilterLo}) {
                texts << label->text();
            }
            return texts.join(u'|').toStdString();
        };
        const std::string before = shown();
        // A copy on purpose: a reference would follow the table, and the comparison after the
        // click would then compare it with itself.
        const auto handSet = PublicVars.IFFilterTable[1];  // the edges an IF filter by hand is made from
        QTest::mouseClick(main->optPreset[7], Qt::RightButton, Qt::ShiftModifier);
        EXPECT_EQ(shown(), before);
        for (size_t m = 0; m < handSet.size(); ++m) {
            EXPECT_EQ(PublicVars.IFFilterTable[1][m].Lo, handSet[m].Lo) << m;
            EXPECT_EQ(PublicVars.IFFilterTable[1][m].Hi, handSet[m].Hi) << m;
        }
    }
}

// Storing needs the shift value to be exactly Shift. Any other combination tried here, Shift with
// Ctrl included, leads to the menu.
TEST_F(PresetButtons, ARightClickWithoutShiftAloneOpensTheMenuWithEditGreyedForAnUnusedPreset) {
    // The cast keeps all elements of the braced list the same type; with a plain int among them
    // the loop's list type could not be deduced.
    for (const int16_t shift : {NoShift, Ctrl, Alt, int16_t(Shift | Ctrl)}) {
        for (const int16_t preset : {3, 7}) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << " preset " << preset);
            // The recorder of shown menus adds up over clicks, so it is emptied to make entry 0
            // the menu of this click.
            dialogs.menusShown.clear();
            dialogs.menusGreyed.clear();
            main->optPreset_MouseUp(preset, Qt::RightButton, shift);
            ASSERT_EQ(dialogs.menusShown.size(), 1u);
            EXPECT_EQ(dialogs.menusShown[0], QStringList({"Save to Preset", "Edit Preset"}));
            // The greyed entries are listed by position: 1 is "Edit Preset", which has nothing to
            // edit in the unused slot 7.
            EXPECT_EQ(dialogs.menusGreyed[0], preset == 3 ? QList<int>{} : QList<int>{1});
            // The right click already makes the preset the sub-band's active one, before anything
            // is picked from the menu and even when the slot is unused.
            EXPECT_EQ(SubBand(0).ActivePreset, preset);
            EXPECT_LT(Preset(7).Settings.FreqCurrent, 1);
        }
    }
    // No menu answer was queued, so the menus closed without a choice and no dialog may follow.
    EXPECT_TRUE(dialogs.modalShown.empty());
}

TEST_F(PresetButtons, SaveToPresetShowsTheReceiverAndStoresItWhenConfirmed) {
    main->optMode[1]->setChecked(true);
    main->optFilter[2]->setChecked(true);
    // The same frequency is written in three ways: 9000 Hz is "9 000" in the dialog's box, "9" as
    // the stored caption and "09" on the button, which pads to two digits.
    const struct {
        int32_t hz;
        const char* box;
        const char* caption;
        const char* button;
    } cases[] = {{7100000, "7 100 000", "7100", "7100"}, {9000, "9 000", "9", "09"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        Tune(c.hz);
        // Answers the menu by position: 0 picks "Save to Preset", 1 would pick "Edit Preset".
        dialogs.menuAnswers = {0};
        // Runs while the dialog is open, that is, inside the optPreset_MouseUp call below. The
        // cast to a reference throws if a different dialog was opened, so the wrong window cannot
        // pass unnoticed.
        dialogs.modalStep = [&](QDialog& shown) {
            auto& dialog = dynamic_cast<frmEditUserPreset&>(shown);
            // The fourth button, P4.
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RovuvOZI - Save Current Settings to Preset 4"));
            // Shown counting from 1, while the handler and the records count from 0: preset 3 is
            // number 4.
            EXPECT_EQ(dialog.lblPresetIndex->text(), QStringLiteral("4"));
            EXPECT_EQ(dialog.txtPresetValues[1]->text(), QLatin1String(c.box));
            EXPECT_TRUE(dialog.optDemodulationValue[1]->isChecked());
            EXPECT_TRUE(dialog.optFilteringValues[2]->isChecked());
            EXPECT_EQ(dialog.cmdSave->text(), QStringLiteral("&Save"));
            dialog.cmdSave->click();
        };
        main->optPreset_MouseUp(3, Qt::RightButton, NoShift);
        ASSERT_EQ(dialogs.modalShown.back(), QStringLiteral("frmEditUserPreset"));
        const PresetRecord& saved = Preset(3);
        EXPECT_EQ(saved.Caption, QLatin1String(c.caption));
        EXPECT_EQ(saved.Settings.FreqCurrent, c.hz);
        // Saving selects the button and the sub-band's preset but leaves the record's own Active
        // flag unset, unlike an edit, after which it is set.
        EXPECT_FALSE(saved.Active);
        EXPECT_TRUE(saved.Settings.Changed);
        // The dialog starts from the preset's own description and not from a made one, so the text
        // from the file survives the save.
        EXPECT_EQ(saved.Description, QStringLiteral("Evening net"));
        EXPECT_EQ(main->optPreset[3]->text(), QLatin1String(c.button));
        EXPECT_TRUE(main->optPreset[3]->isChecked());
        EXPECT_EQ(TunedHz(), c.hz);
    }
}

TEST_F(PresetButtons, EditPresetRetunesToTheEditedFrequencyAndKeepsTheTimeStamp) {
    // Set apart from the preset's 7090000, so the box in the dialog shows whether it was filled
    // from the record or from the receiver.
    Tune(7123000);
    dialogs.menuAnswers = {1};
    dialogs.modalStep = [&](QDialog& shown) {
        auto& dialog = dynamic_cast<frmEditUserPreset&>(shown);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RovuvOZI - Edit Preset 4"));
        EXPECT_EQ(dialog.cmdSave->text(), QStringLiteral("&Update"));
        EXPECT_EQ(dialog.txtPresetValues[1]->text(), QStringLiteral("7 090 000"));
        dialog.txtPresetValues[1]->setText(QStringLiteral("7 050 000"));
        dialog.txtPresetValues[0]->setText(QStringLiteral("Late net"));
        dialog.cmdSave->click();
    };
    main->optPreset_MouseUp(3, Qt::RightButton, NoShift);
    const PresetRecord& edited = Preset(3);
    EXPECT_EQ(main->lblPresetDesc->text(), QStringLiteral("Late net"));
    EXPECT_EQ(edited.Settings.FreqCurrent, 7050000);
    EXPECT_EQ(edited.Caption, QStringLiteral("7050"));
    // An edit changes the record but not the moment it was stored, so the stamp is still the
    // file's.
    EXPECT_EQ(edited.When, QStringLiteral("2024-05-06 07:08:09"));
    EXPECT_TRUE(edited.Active);
    EXPECT_EQ(main->optPreset[3]->text(), QStringLiteral("7050"));
    EXPECT_EQ(TunedHz(), 7050000);

    // Cancelled: the record and the receiver stay.
    dialogs.menuAnswers = {1};
    dialogs.modalStep = [](QDialog& shown) {
        auto& dialog = dynamic_cast<frmEditUserPreset&>(shown);
        // A new frequency is typed before cancelling, so that there is something to discard.
        dialog.txtPresetValues[1]->setText(QStringLiteral("7 000 000"));
        dialog.cmdCancel->click();
    };
    main->optPreset_MouseUp(3, Qt::RightButton, NoShift);
    EXPECT_EQ(Preset(3).Settings.FreqCurrent, 7050000);
    EXPECT_EQ(TunedHz(), 7050000);
}

// A caption the file gives is the button's and stays through every store; one the program made
// (the slot's "P<n>", the kHz) follows the frequency.
TEST_F(PresetButtons, ANamedPresetKeepsItsNameWhereAMadeCaptionFollowsTheFrequency) {
    main->optSubBand[1]->setChecked(true);
    // The return type is spelled out because a lambda would otherwise return a copy of the record,
    // and the checks should look at the live one.
    const auto preset = [&](int i) -> PresetRecord& { return SubBand(1).Presets[size_t(i)]; };
    EXPECT_EQ(main->optPreset[0]->text(), QStringLiteral("7020"));
    EXPECT_EQ(main->optPreset[2]->text(), QStringLiteral("PA1"));
    // The file's caption "P6" is the name slot 5 has by default, counting from 1. It therefore
    // counts as made by the program, and the button shows the kHz of 7025000 instead.
    EXPECT_EQ(main->optPreset[5]->text(), QStringLiteral("7025"));

    const auto edit = [&](int i, const char* box) {
        dialogs.menuAnswers = {1};
        // The box text is captured by value because this step stays in the dialogs seam after edit
        // has returned, when a reference to the parameter would dangle.
        dialogs.modalStep = [box](QDialog& shown) {
            auto& dialog = dynamic_cast<frmEditUserPreset&>(shown);
            dialog.txtPresetValues[1]->setText(QLatin1String(box));
            dialog.cmdSave->click();
        };
        main->optPreset_MouseUp(int16_t(i), Qt::RightButton, NoShift);
    };
    const auto save = [&](int i) {
        dialogs.menuAnswers = {0};
        dialogs.modalStep = [](QDialog& shown) { dynamic_cast<frmEditUserPreset&>(shown).cmdSave->click(); };
        main->optPreset_MouseUp(int16_t(i), Qt::RightButton, NoShift);
    };
    // With Shift the handler stores at once, so no menu answer or dialog step is prepared.
    const auto store = [&](int i) { main->optPreset_MouseUp(int16_t(i), Qt::RightButton, Shift); };
    // The rows run in order on the same two presets and build on each other. Preset 5 first loses
    // its slot caption to "7045", which makes the later rows start from a kHz caption. Storing
    // rounds to the nearest kHz: 7052400 gives "7052" and 7061600 gives "7062".
    const struct {
        const char* what;
        int preset;
        std::function<void()> run;
        int32_t hz;
        const char* caption;
    } cases[] = {
        {"Update", 2, [&] { edit(2, "7 040 000"); }, 7040000, "PA1"},
        {"Save to Preset", 2, [&] { Tune(7123000); save(2); }, 7123000, "PA1"},
        {"Shift + right click", 2, [&] { Tune(7100000); store(2); }, 7100000, "PA1"},
        {"Update, slot caption", 5, [&] { edit(5, "7 045 000"); }, 7045000, "7045"},
        {"Save to Preset, kHz caption", 5, [&] { Tune(7052400); save(5); }, 7052400, "7052"},
        {"Shift + right click, kHz caption", 5, [&] { Tune(7061600); store(5); }, 7061600, "7062"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        EXPECT_EQ(preset(c.preset).Settings.FreqCurrent, c.hz);
        EXPECT_EQ(preset(c.preset).Caption, QLatin1String(c.caption));
        EXPECT_EQ(main->optPreset[size_t(c.preset)]->text(), QLatin1String(c.caption));
    }
    // Picked again, the buttons show the same.
    main->optSubBand[0]->setChecked(true);
    // Sub-band 0 is picked in between because checking a radio button that is already checked
    // emits no signal, and the captions would not be built again.
    main->optSubBand[1]->setChecked(true);
    EXPECT_EQ(main->optPreset[2]->text(), QStringLiteral("PA1"));
    EXPECT_EQ(main->optPreset[5]->text(), QStringLiteral("7061"));
}

// Nine buttons to a row leave each caption little room: a caption is drawn smaller until it fits
// beside the mark, whole, and only one that does not fit even then is cut, with "…".
TEST_F(PresetButtons, EveryCaptionFitsItsButton) {
    const struct {
        const char* caption;
        bool whole;
    } cases[] = {{"P18", true}, {"14230", true}, {"Evening", true}, {"49m", true}, {"Wednesday evening net", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The same caption goes to a sub-band and to a preset, since both kinds of button must fit
        // their text.
        SubBand(0).Caption = QString::fromUtf8(c.caption);
        Preset(3).Caption = QString::fromUtf8(c.caption);
        // Selecting the current band again makes the window rebuild its button texts and fonts
        // from the changed records.
        main->SelectBandPlan(modBandPlan::CurrentMainBandIndex);
        for (QRadioButton* button : {main->optSubBand[0], main->optPreset[3]}) {
            SCOPED_TRACE(button->objectName().toStdString());
            QStyleOptionButton option;
            option.initFrom(button);
            // initFrom takes over the size, state and font but not the text, which has to be set
            // separately.
            option.text = button->text();
            // Asks the style for the rectangle left beside the radio mark, so the check follows
            // the style in use instead of a fixed margin.
            const QRect room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
            // Measured with the button's present font, the one the window chose after shrinking,
            // and with the text as shown, cut or not.
            EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), room.width());
            // The lower limit of the shrinking: below 8 pixels a caption is cut rather than made
            // smaller.
            EXPECT_GE(QFontInfo(button->font()).pixelSize(), 8);
            if (c.whole) {
                EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
            } else {
                EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
            }
        }
    }
}

TEST_F(PresetButtons, AFilterChosenInTheDialogIsTheFilterThatPlays) {
    main->optPreset_MouseUp(3, Qt::LeftButton, NoShift);  // reads its block
    // The expected edges are read from the program's own filter table, so the test does not depend
    // on their values.
    const auto& table = PublicVars.AFFilterTable;
    const struct {
        const char* what;
        int menuItem;
    } cases[] = {{"Edit Preset", 1}, {"Save to Preset", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored as a 4.0 kHz preset, with that filter's edges.
        BandSettings& stored = Preset(3).Settings;
        stored.FilterMode = 4;
        stored.FilterHi = table[4].DefHi;
        stored.FilterLo = table[4].DefLo;
        // The receiver is put on filter 4 too, so that filter 2 afterwards can come only from the
        // dialog.
        main->optFilter[4]->setChecked(true);
        dialogs.menuAnswers = {c.menuItem};
        dialogs.modalStep = [](QDialog& shown) {
            auto& dialog = dynamic_cast<frmEditUserPreset&>(shown);
            dialog.optFilteringValues[2]->setChecked(true);
            dialog.cmdSave->click();
        };
        main->optPreset_MouseUp(3, Qt::RightButton, NoShift);
        EXPECT_TRUE(main->optFilter[2]->isChecked());
        EXPECT_EQ(PublicVars.FilterHi, table[2].DefHi);
        EXPECT_EQ(PublicVars.FilterLo, table[2].DefLo);
        QCoreApplication::processEvents();  // the filters the dialog's choice asked for
        // Checks the filter the receiver really runs, not just the settings. It is rebuilt from
        // the event loop, which is why the events are processed first.
        EXPECT_EQ(Rx().Filters.AFFilter->FHigh, table[2].DefHi);
        // Applied again, it plays the same.
        main->optFilter[4]->setChecked(true);
        // Filter 4 is selected before this click, so the preset has to bring filter 2 back from
        // what was stored.
        main->optPreset_MouseUp(3, Qt::LeftButton, NoShift);
        QCoreApplication::processEvents();
        EXPECT_EQ(Rx().Filters.AFFilter->FHigh, table[2].DefHi);
    }
}

TEST_F(PresetButtons, CtrlShowsAndHidesTheDescriptionWindowWhichHoveringFills) {
    frmPresetDesc& window = *main->PresetDescWindow;
    main->show();
    QTest::keyClick(main->optPreset[3], Qt::Key_Control, Qt::ControlModifier);
    // The flag holds the user's choice and isVisible the present state; the two part ways when the
    // pointer leaves the buttons.
    EXPECT_TRUE(main->PresetDescVisible);
    EXPECT_TRUE(window.isVisible());

    main->optPreset_MouseMove(3);
    EXPECT_EQ(window.lblCaption->text(), QStringLiteral("Evening net"));
    // The mode without its button's access key; the filter buttons read as the filter table made them.
    EXPECT_EQ(window.lblPresetDesc->text(),
              QStringLiteral("Frequency=7090\r\nModulation=USB\r\nFilter=%1\r\nDate=2024/05/06\r\nTime=07:08")
                  .arg(main->optFilter[2]->text()));
    // A preset captioned with a name shows its frequency all the same.
    Preset(3).Caption = QStringLiteral("PB1");
    main->optPreset_MouseMove(3);
    EXPECT_TRUE(window.lblPresetDesc->text().startsWith(QStringLiteral("Frequency=7090\r\n")));
    // Hovering writes the description with a trailing space, whereas applying a preset writes it
    // without one.
    EXPECT_EQ(main->lblPresetDesc->text(), QStringLiteral("Evening net "));
    EXPECT_TRUE(main->lblPresetDesc->isVisibleTo(main));
    // The point just under the button's lower left corner, in screen coordinates, because the
    // description is a window of its own.
    const QPoint below = main->optPreset[3]->mapToGlobal(QPoint(0, main->optPreset[3]->height()));
    EXPECT_EQ(window.pos(), below);

    // A stamp in another form, a mode without a button (set once the block was read).
    main->optPreset_MouseMove(5);
    Preset(5).When = QStringLiteral("06.05.2024 7:08");
    Preset(5).Settings.DemodMode = 9;
    main->optPreset_MouseMove(5);
    // What cannot be translated is shown as it stands: the stamp appears whole on both lines and
    // the mode as its number. The file gives preset 5 no FilterMode, which reads as filter 0.
    EXPECT_EQ(window.lblPresetDesc->text(),
              QStringLiteral("Frequency=7060\r\nModulation=9\r\nFilter=%1\r\nDate=06.05.2024 7:08\r\nTime=06.05.2024 7:08")
                  .arg(main->optFilter[0]->text()));

    // Leaving the buttons hides it for now.
    for (const auto& leave : std::initializer_list<std::function<void()>>{
             [&] { main->picSubBands_MouseMove(); }, [&] { main->frPresets_MouseMove(0, 0); },
             [&] { main->DarkenControls(); }}) {
        main->optPreset_MouseMove(3);
        // Has to hold before leaving is tried: a window already hidden would satisfy the next
        // check without the handler doing anything.
        ASSERT_TRUE(window.isVisible());
        leave();
        EXPECT_FALSE(window.isVisible());
        // The choice stays on while the window is hidden, so the next hover brings it back.
        EXPECT_TRUE(main->PresetDescVisible);
    }
    main->optPreset_MouseMove(3);

    // Ctrl in the window hides it, and hovering does not bring it back.
    QTest::keyClick(&window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(main->PresetDescVisible);
    main->optPreset_MouseMove(3);
    EXPECT_FALSE(window.isVisible());

    QTest::keyClick(main->optPreset[3], Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(window.isVisible());
    // Another key pressed while Ctrl is held must not toggle the window; it reacts to the Ctrl key
    // itself, not to the modifier.
    QTest::keyClick(main->optPreset[3], Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(main->optPreset[3], Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PresetButtons, TakingTheFocusAppliesThePresetAsALeftClick) {
    main->show();
    main->activateWindow();
    // Activation is up to the window system and takes time, and a widget gets the keyboard focus
    // only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    Tune(7123000);
    // A real click rather than a direct call of the handler, so that the button takes the focus as
    // it does for the user.
    QTest::mouseClick(main->optPreset[3], Qt::LeftButton);
    EXPECT_TRUE(main->optPreset[3]->hasFocus());
    EXPECT_EQ(TunedHz(), 7090000);
    EXPECT_TRUE(Preset(3).Active);
    // A right press leaves the focus where it was.
    Tune(7123000);
    // With no answer queued the menu closes without a choice, and the receiver must stay at
    // 7123000 instead of jumping to preset 5.
    QTest::mouseClick(main->optPreset[5], Qt::RightButton);
    EXPECT_TRUE(main->optPreset[3]->hasFocus());
    EXPECT_EQ(TunedHz(), 7123000);
    EXPECT_EQ(dialogs.menusShown.size(), 1u);
}

// The window with no receiver set up: the tracking tick has nothing to follow.
using NoReceiver = MainWindowFixture;

TEST_F(NoReceiver, TheTrackingTickDoesNothing) {
    // The precondition of the test: with a VFO present the tick would have something to follow,
    // and the check below would prove nothing.
    ASSERT_FALSE(PublicVars.VFO);
    EXPECT_NO_THROW(main->tmrSubBands_Timer());
}

}  // namespace
