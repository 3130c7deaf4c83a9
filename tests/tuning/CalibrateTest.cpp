// The clock calibration dialog on real drivers and the real VFO: the clock worked out from the
// driver's last tuning word, the buttons, and the window as a person sees it.

#include "support/PlainTextLabels.h"
#include "RecordingHandler.h"

#include "app/App.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "hwif/clsDDSParallelIF.h"
#include "platform/SettingsStore.h"
#include "support/FakeParallelPort.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsVFO.h"
#include "tuning/frmCalibrate.h"
#include "tuning/modSetupRX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Drives the calibration dialog against real drivers and checks the clock it works out, what its
// buttons do to the driver, and its layout. A driver's word is oscillator / clock * 2^32, so the
// dialog turns this round: clock = 2^32 * oscillator / word, with the oscillator taken from the
// official frequency typed in and the word from the last one sent. The VFO must therefore be tuned
// through an initialised driver before a dialog is opened on it. The fixture does this for 10 MHz,
// and tests retune or change the driver as they need. Tuned frequencies are in tenths of a hertz;
// clocks, the IF and the official frequency are in Hz.
constexpr double TwoTo32 = 4294967296.0;

// Turns a grouped text such as "360 096 000" back into a number, so that it can be compared with a
// tolerance.
double Shown(const QLabel* label) { return VB::Val(label->text()); }

// An AD9951 at its model clock behind a 45 MHz IF, tuned to 10 MHz.
struct Calibrate : ::testing::Test {
    // The driver is initialised and handed to the VFO before the first tuning, since an
    // uninitialised driver refuses the request and would hold no word to calibrate from.
    Calibrate() {
        driver->IFHandler(handler);
        driver->RxName(QStringLiteral("RXModel.Calibrate"));
        driver->Initialise();
        driver->Parent(&vfo);
        vfo.OscType(driver);
        vfo.RxMaxFreq(30000000);
        vfo.IFFrequency(45000000);
        Tune(true);
    }
    // This body runs before the members are destroyed, so the shared receiver state is reset while
    // the temporary settings and fake dialogs still exist.
    ~Calibrate() override {
        modSetupRX::ResetForTest();
        RXDefinitions::ResetForTest();
        ResetPublicVarsForTest();
    }

    // Puts the oscillator at 10 + 45 = 55 MHz on the high side, or at a magnitude of 35 MHz on the
    // low side. The log is cleared afterwards so that a later check for an empty log covers what
    // the dialog did, not the tuning.
    void Tune(bool hiSide) {
        vfo.HiSideLo(hiSide);
        vfo.TunedFrequency(100000000);
        handler->log.clear();
    }

    // Members are built in this order and destroyed in reverse: the settings and dialogs are in
    // place before the driver and the VFO exist, and outlast them.
    TemporarySettings settings;
    FakeUserDialogs dialogs;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<clsAD9951> driver = std::make_shared<clsAD9951>();
    clsVFO vfo;
};

}  // namespace

TEST_F(Calibrate, EveryLabelShowsPlainText) {
    const frmCalibrate dialog(vfo);
    EXPECT_EQ(LabelsRenderingMarkup(dialog), "");
}

TEST_F(Calibrate, OpeningShowsTheTunedFrequencyAndTheClockItsWordImplies) {
    const frmCalibrate dialog(vfo);
    EXPECT_EQ(dialog.txtOfficialFreq->text(), "10 000 000");
    EXPECT_EQ(dialog.lblCurrentTunedFreq->text(), "10 000 000");
    EXPECT_EQ(dialog.lblDDSClkInCurrent->text(), "360 096 000");
    // The word is a whole number near 656 million, so rounding it shifts the implied clock by up
    // to about 0.27 Hz; the label's own rounding adds at most half a hertz.
    EXPECT_NEAR(Shown(dialog.lblDDSClkinNew), 360096000, 1);
    EXPECT_TRUE(dialog.cmdTry->isEnabled());
    EXPECT_TRUE(dialog.cmdApply->isEnabled());
    EXPECT_TRUE(dialogs.shown.empty());
}

// The oscillator frequency of the official frequency and the word last sent give the clock;
// an entry that gives no frequency leaves the new clock as it was.
TEST_F(Calibrate, TheNewClockFollowsFromTheOfficialFrequencyAndTheLastWord) {
    struct Case {
        const char* what;
        bool hiSide;
        const char* text;
        std::optional<double> oscHz;  // none: the new clock as it was
        bool zeroMessage;
    };
    // The word stays the one sent for 10 MHz while the official frequency varies. For 7064000 on
    // the high side the oscillator is 52064000, so the clock is 360096000 * 52064 / 55000, about
    // 340.87 MHz. On the low side 5 - 45 = -40 counts as 40 MHz, and 45 - 45 = 0 gives no clock.
    const Case cases[] = {
        {"high side", true, "10000000", 55000000, false},
        {"blanks and a unit ignored", true, "7 064 000 Hz", 52064000, false},
        {"low side", false, "10000000", 35000000, false},
        {"low side below the IF: the oscillator's magnitude", false, "5000000", 40000000, false},
        {"low side at the IF: no oscillator frequency", false, "45000000", std::nullopt, false},
        {"emptied", true, "", std::nullopt, true},
        {"no number", true, "Hz", std::nullopt, true},
        {"no 32-bit frequency", true, "99999999999", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tuning comes before the dialog is built, because the dialog shows its first clock on
        // opening; that text is what an unusable entry must leave standing.
        Tune(c.hiSide);
        dialogs.shown.clear();
        frmCalibrate dialog(vfo);
        const QString before = dialog.lblDDSClkinNew->text();
        dialog.txtOfficialFreq->setText(QString::fromUtf8(c.text));
        const double word = driver->CurrentTuningWord();
        EXPECT_EQ(dialog.lblDDSClkinNew->text(),
                  c.oscHz ? VB::Format(TwoTo32 * *c.oscHz / word, "#0 000 000") : before);
        // An empty or non-numeric entry is reported once, while one too large for 32 bits, or one
        // that puts the oscillator at 0, is passed over without a message.
        ASSERT_EQ(dialogs.shown.size(), c.zeroMessage ? 1u : 0u);
        if (c.zeroMessage) {
            EXPECT_EQ(dialogs.shown[0].prompt, "Official Frequency must not be ZERO");
            EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::OKOnly);
        }
    }
}

// Only the driver's clock changes: nothing is sent, retuned or saved.
TEST_F(Calibrate, TryApplyAndCancelSetTheDriversClockOnly) {
    const int32_t word = driver->CurrentTuningWord();
    const int32_t oscOut = vfo.OscOut();
    // The official 10000100 Hz plus the 45 MHz IF makes 55000100 Hz, which lifts the clock by
    // about 655 Hz. It is rounded half up, as the driver's clock reads back in whole hertz.
    const double tried = std::floor(TwoTo32 * 55000100 / word + 0.5);
    const auto escape = [](frmCalibrate& d) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &key);
    };
    struct Case {
        const char* what;
        std::function<void(frmCalibrate&)> act;
        double clock;
        bool applied;
        bool open;
    };
    // Try sets the clock and keeps the window open; Cancel, Escape and closing the window each put
    // back the clock from before the Try. Apply sets the clock and closes.
    const Case cases[] = {
        {"try", [](frmCalibrate& d) { d.cmdTry->click(); }, tried, false, true},
        {"try, then cancel",
         [](frmCalibrate& d) {
             d.cmdTry->click();
             d.cmdCancel->click();
         },
         360096000, false, false},
        {"apply", [](frmCalibrate& d) { d.cmdApply->click(); }, tried, true, false},
        {"try, then Escape",
         [&](frmCalibrate& d) {
             d.cmdTry->click();
             escape(d);
         },
         360096000, false, false},
        {"try, then the window closed",
         [](frmCalibrate& d) {
             d.cmdTry->click();
             d.close();
         },
         360096000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one driver, and "try" and "apply" leave it on the new clock, so each
        // case starts again from the model clock.
        driver->ClkIn(360096000);
        frmCalibrate dialog(vfo);
        // The flag starts as the opposite of what is expected, so the check after closing passes
        // only if the dialog has written it.
        dialog.ApplyChanges = !c.applied;
        dialog.show();
        dialog.txtOfficialFreq->setText("10 000 100");
        c.act(dialog);
        EXPECT_EQ(driver->ClkIn(), c.clock);
        EXPECT_EQ(dialog.isVisible(), c.open);
        if (!c.open) {
            EXPECT_EQ(dialog.ApplyChanges, c.applied);
        }
    }
    // Flushing first brings any pending write to disk, so a missing file shows that nothing was
    // saved.
    FlushSettings();
    EXPECT_FALSE(QFile::exists(settings.FilePath()));
    EXPECT_TRUE(handler->log.empty());
    EXPECT_EQ(driver->CurrentTuningWord(), word);
    EXPECT_EQ(vfo.OscOut(), oscOut);
}

// Without a word that tells the clock, or before a clock was worked out, neither button sets one.
TEST_F(Calibrate, TheButtonsWaitForAUsableClock) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<DDSChip>()> driver;
        int32_t tuned;  // 0.1 Hz
        int32_t ifHz;
        std::optional<int32_t> word;  // the driver's word as the dialog finds it
    };
    // The AD9850 case needs its raised MaxFreq: the normal limit of 499999999 would clamp the
    // request and give a usable word. At exactly half the clock the word would be 2147483648, one
    // more than 32 bits signed can hold, and 2 stands in its place. The last case keeps a real
    // driver but has no tuned frequency to calibrate against.
    const Case cases[] = {
        {"a driver that never sends a word",
         [this] {
             auto hamlib = std::make_shared<clsHamlib>();
             hamlib->IFHandler(handler);
             return hamlib;
         },
         100000000, 0, 0},
        {"a word that did not fit: 50 MHz on a 100 MHz clock, MaxFreq written past its cap",
         [this] {
             auto ad9850 = std::make_shared<clsAD9850>();
             ad9850->IFHandler(handler);
             ad9850->MaxFreq(600000000);
             return ad9850;
         },
         500000000, 0, 2},
        {"a word, but tuned to 0 Hz", [this] { return driver; }, 0, 45000000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<DDSChip> chip = c.driver();
        // The chip is initialised before the VFO tunes it, and tuning comes last, after the IF and
        // range that it depends on.
        chip->Initialise();
        const double clock = chip->ClkIn();
        vfo.OscType(chip);
        vfo.IFFrequency(c.ifHz);
        vfo.RxMaxFreq(60000000);
        vfo.TunedFrequency(c.tuned);
        if (c.word) {
            // Confirms that the case has really produced its unusable word; otherwise the disabled
            // buttons would prove nothing about it.
            ASSERT_EQ(chip->CurrentTuningWord(), *c.word);
        }
        frmCalibrate dialog(vfo);
        dialog.show();
        EXPECT_EQ(dialog.lblDDSClkinNew->text(), "");
        EXPECT_FALSE(dialog.cmdTry->isEnabled());
        EXPECT_FALSE(dialog.cmdApply->isEnabled());
        // A click on a disabled button does nothing in Qt, so the clock stays and the window
        // remains open.
        dialog.cmdApply->click();
        EXPECT_EQ(chip->ClkIn(), clock);
        EXPECT_TRUE(dialog.isVisible());
    }
}

// An I/Q receiver's oscillator runs at four times the tuned side's frequency: its clock comes
// out right only with the multipliers and the calibration offset counted in.
TEST_F(Calibrate, AnIQModelFromItsSettingsFileOffersItsOwnClock) {
    PublicVars.IFCentre = 12000;
    PublicVars.VFO = std::make_shared<clsVFO>();
    const auto ad9850 = std::make_shared<clsAD9850>();
    // The choices hold this test's own driver and a handler on a fake port, so the set-up from the
    // file touches no hardware and the chosen driver can be compared by pointer below.
    modSetupRX::DriverChoices = {{9850, ad9850}};
    modSetupRX::HandlerChoices = {
        {1, {std::make_shared<clsDDSParallelIF>(std::make_unique<FakeParallelPort>()), "DDSInterface.Parallel"}}};
    // The file has to be written before InitialiseRX, which takes the model and its values from
    // it.
    settings.WriteFile("[RXModel.IQ,AD9850 DDS]\r\nTunedFrequency=70640000\r\nCalibOffset=150\r\n");
    int32_t model = 2;
    modSetupRX::InitialiseRX(model);
    clsVFO& iq = SharedVFO();
    iq.TunedFrequency(70640000);
    // If these preconditions failed, the clock check below would test something else. Leaving the
    // multiplier of 4 out of the calculation would give a clock of about 25 MHz instead of 100
    // MHz.
    ASSERT_EQ(iq.OscMultiplier(), 4);
    ASSERT_EQ(iq.OscType(), ad9850);

    const frmCalibrate dialog(iq);
    EXPECT_EQ(dialog.txtOfficialFreq->text(), "7 064 000");
    EXPECT_NEAR(Shown(dialog.lblDDSClkinNew), 100000000, 2);
}

TEST_F(Calibrate, TheWindowIsAFixedToolWindowCentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    frmCalibrate dialog(vfo, &owner);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), App::Title() + " - Calibrate DDS CLKIN");
    EXPECT_TRUE(dialog.isModal());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The mask picks out the window type, which shares its bits with other types and so has to be
    // compared whole; the hints are separate bits and can be tested with a plain AND.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // Centres are whole pixels, so odd sizes can put them slightly apart; two pixels in total are
    // allowed.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(dialog.cmdApply->isDefault());

    struct Control {
        const QWidget* widget;
        const char* name;
        const char* text;
        const char* toolTip;
    };
    const Control controls[] = {
        {dialog.lblOfficialFreq, "lblOfficialFreq", "Official Freq", ""},
        {dialog.txtOfficialFreq, "txtOfficialFreq", "10 000 000", "Published Frequency in Hz"},
        {dialog.lblCurrentTunedFreq, "lblCurrentTunedFreq", "10 000 000", "Currently Tuned Frequency"},
        {dialog.lblDDSClkInCurrent, "lblDDSClkInCurrent", "360 096 000", ""},
        {dialog.lblDDSClkinNew, "lblDDSClkinNew", "360 096 000", ""},
        {dialog.cmdTry, "cmdTry", "&Try It", ""},
        {dialog.cmdApply, "cmdApply", "&Apply", ""},
        {dialog.cmdCancel, "cmdCancel", "&Cancel", ""},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), c.name);
        // Labels, line edits and buttons all have a "text" property, so one table can check the
        // three kinds. The ampersand in a button's text marks its shortcut key.
        EXPECT_EQ(c.widget->property("text").toString(), c.text);
        EXPECT_EQ(c.widget->toolTip(), c.toolTip);
        EXPECT_EQ(c.widget->font().family(), "Tahoma");
        EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), 8.25);
    }

    // Every control whole inside the window and clear of the others; the picture is left beside
    // the others of build/screenshots/ for a person to look at, never in the working folder.
    const QList<QWidget*> children = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children) {
        SCOPED_TRACE(child->objectName().toStdString() + " " + child->property("text").toString().toStdString());
        EXPECT_TRUE(dialog.rect().contains(child->geometry()));
        // A control narrower than its minimum size hint would cut off its text, in whatever font
        // the machine supplies.
        EXPECT_GE(child->width(), child->minimumSizeHint().width());
        for (const QWidget* other : children) {
            if (other != child) {
                EXPECT_FALSE(child->geometry().intersects(other->geometry()));
            }
        }
    }
    const QDir folder{QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")};
    // mkpath creates missing parent folders and also succeeds when the folder is already there, so
    // repeated runs pass.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(dialog.grab().save(folder.filePath(QStringLiteral("frmCalibrate.png"))));
}
