// Everything the user sets in the configuration dialog comes back after a restart: the user sets
// each control in sight, presses OK, the program closes, and a program started from the file the
// close wrote, in a process state as new as a new process's, shows the same controls when the
// dialog opens and runs the receiver with them.

#include "MainWindowLoadFixture.h"

#include "app/HiLiteBorder.h"
#include "app/PublicVars.h"
#include "app/Shape.h"
#include "config/frmConfig.h"
#include "cy27ee16/clsCY27EE16.h"
#include "display/clsSpectrumAnalyser.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsDDSSerialIF.h"
#include "receiver/RozadAV8.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <set>
#include <string>

namespace {

using Snapshot = std::map<std::string, std::string>;

// How the user sets a control: a box is clicked (each round turns it over); an option group's
// option, a list's row, a slider's position, a text typed over the box's, a swatch's colour
// chosen with its button, the recordings folder chosen with its button.
enum class Kind { Box, Options, List, Slider, Text, Swatch, Folder };
// One row of the table drives everything done with a control: Set gives it the value of the round,
// Shown reads it back as text, and the first test checks that the dialog holds no control the
// table lacks.
struct Setting {
    // The widget's object name as findChild looks it up, or for an option group the part before
    // "_<i>". It is also the key of the control's entry in a snapshot.
    const char* name;
    // Decides which widget class Set and Shown cast to. These are static_casts, so a kind that
    // does not match the widget's real class goes unnoticed by the compiler and at run time.
    Kind kind;
    // Indexed by round, 0 or 1. Lists and options give an index, sliders a position and swatches a
    // colour number, all in plain decimal, because the same text is later compared with what
    // std::to_string makes of the control. A box leaves both null, since a click needs no value.
    std::array<const char*, 2> values;  // what the user gives in each round
    // When it is null the control itself is acted on. Otherwise the button is the widget that must
    // be visible and enabled, and the control is only read.
    const char* button = nullptr;       // the button that sets a swatch or the folder
};
// In the order a user goes through the pages: a model picked first fills the pages below it.
const Setting Settings[] = {
    {"cboSDRModel", Kind::List, {"0", "1"}},
    {"cboHamLibModel", Kind::List, {"3", "7"}},
    {"chkUseSPL", Kind::Box, {}},
    {"chkKBDSupport", Kind::Box, {}},
    {"chkAutoTrackPresets", Kind::Box, {}},
    {"chkScrollWheelEnableOverScope", Kind::Box, {}},
    {"chkEnableEncoder", Kind::Box, {}},
    {"chkShaftAutoRate", Kind::Box, {}},
    {"chkAutoStartSDR", Kind::Box, {}},
    {"FormCaptionOffOnPwrOn", Kind::Box, {}},
    {"txtSaveRecordingsPath", Kind::Folder, {"Recordings", "Heard"}, "cmdSavePath"},
    {"cboRunPriority", Kind::List, {"3", "1"}},
    {"cboPlayDevices", Kind::List, {"1", "0"}},
    {"cboCapDevices", Kind::List, {"1", "0"}},
    {"sldPhaseAngle", Kind::Slider, {"525", "-1250"}},
    {"sldAmpBalance", Kind::Slider, {"2500", "-300"}},
    {"chkADCDelayBitCorrection", Kind::Box, {}},
    {"txtIFFrequency", Kind::Text, {"0 021 000", "0 455 000"}},
    {"chkLoLO", Kind::Box, {}},
    {"cboVFOMult", Kind::List, {"2", "1"}},
    {"cboPLLMultiplier", Kind::List, {"3", "1"}},
    {"txtXtalFrequency", Kind::Text, {"28304000", "12000000"}},
    {"txtDDSClkin", Kind::Text, {"180 000 000", "125 000 000"}},
    {"chkAutoDDSRefresh", Kind::Box, {}},
    {"optIF", Kind::Options, {"3", "1"}},
    {"sldCY27EE16XtalCap", Kind::Slider, {"200", "17"}},
    {"cboComPort", Kind::List, {"2", "4"}},
    {"txtBitPeriod", Kind::Text, {"0.000007000", "0.000003000"}},
    {"txtPortAddress", Kind::Text, {"&H278", "&H3BC"}},
    {"txtParallelPortBitPeriod", Kind::Text, {"0.000008000", "0.000002000"}},
    {"chkInvertingIF", Kind::Box, {}},
    {"cboIOUPDBitNo", Kind::List, {"5", "6"}},
    {"cboSCLCKBitNo", Kind::List, {"7", "3"}},
    {"cboSDATABitNo", Kind::List, {"4", "0"}},
    {"chkDreamRunOnDRM", Kind::Box, {}},
    {"chkMuteAFOnDRM", Kind::Box, {}},
    {"chkCloseSoundCardOnDRM", Kind::Box, {}},
    {"chkDreamCloseOnModeChange", Kind::Box, {}},
    {"chkDreamCloseOnExit", Kind::Box, {}},
    {"optDreamWindow", Kind::Options, {"2", "1"}},
    {"txtPathToDream", Kind::Text, {"/opt/dream/dream", "/usr/local/bin/dream"}},
    {"txtDreamProgArgs", Kind::Text, {"-p --sigsrate 48000", "-t"}},
    {"txtSpectrumDisplaySmoothingCount", Kind::Text, {"12", "5"}},
    {"optSpectrumSmoothMethod", Kind::Options, {"1", "0"}},
    {"chkSpectrumDisplayHideToolTip", Kind::Box, {}},
    {"shpSDRBackGroundColour", Kind::Swatch, {"1056816", "4210752"}, "cmdSDrBackGroundColour"},
    {"shpSDRLabelColour", Kind::Swatch, {"16711935", "65280"}, "cmdSDrLabelColour"},
    {"shpSDRTuningColour", Kind::Swatch, {"65535", "255"}, "cmdSDRTuningColour"},
    {"shpNormalScrollLabelColour", Kind::Swatch, {"8421376", "8388736"}, "cmdNormalScrollLabelColour"},
    {"shpFocusScrollLabelColour", Kind::Swatch, {"32896", "12632256"}, "cmdFocusScrollLabelColour"},
    {"chkScollLabelHiliteBorder", Kind::Box, {}},
    {"shpSDRFrameNormalColour", Kind::Swatch, {"3158064", "6316128"}, "cmdSDRFrameNormalColour"},
    {"shpSDRFrameFocusColour", Kind::Swatch, {"10526880", "14737632"}, "cmdSDRFrameFocusColour"},
    {"shpScopeBackColour", Kind::Swatch, {"2105376", "1052688"}, "cmdScopeColour"},
    {"shpScopeGraticuleColour", Kind::Swatch, {"4227072", "16448"}, "cmdScopeGraticule"},
    {"shpScopeXTextColour", Kind::Swatch, {"16777215", "8421504"}, "cmdScopeXTextColour"},
    {"shpScopeYTextColour", Kind::Swatch, {"12566463", "7895160"}, "cmdScopeYTextColour"},
    {"shpScopeY1Colour", Kind::Swatch, {"49344", "12607488"}, "cmdScopeY1Colour"},
    {"shpScopeY2Colour", Kind::Swatch, {"16744448", "33023"}, "cmdScopeY2Colour"},
    {"shpScopeFilterCurveColour", Kind::Swatch, {"8454016", "4194368"}, "cmdScopeFilterCurveColour"},
    {"shpScopeNotchFilterColour", Kind::Swatch, {"16744576", "8404992"}, "cmdScopeNotchFilterColour"},
};
// Controls of the dialog that hold no setting of the user's: the clock box, always greyed, and
// the display's own control swatches, never shown.
const std::set<QString> NotSettings{"chkShowClock", "shpControlNormalColour", "shpControlFocusedColour"};


// A snapshot's lines in the form "<name>=<value>", for a message.
std::string Lines(const Snapshot& snapshot) {
    // The map keeps its names sorted, so two printed snapshots line up whatever the order of the
    // table.
    std::string text;
    for (const auto& [name, value] : snapshot) text += name + "=" + value + "\n";
    return text;
}

// Puts the settings table to work on the real dialog. Set acts on one control, Shown turns the
// dialog into a snapshot of text, and Live does the same for the running receiver, so the state
// before and after a restart can be compared as plain strings.
class ConfigRestart : public MainWindowLoad {
protected:
    frmConfig& Dialog() {
        // The dialog is opened by its button and then looked up under the current main window.
        // After a restart main is another window, so a reference from before it must not be kept;
        // call this again instead.
        main->cmdConfig->click();
        auto* dialog = main->findChild<frmConfig*>();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // The group's options "<name>_<i>" from 0.
    static std::vector<QRadioButton*> Options(const frmConfig& dialog, const char* name) {
        std::vector<QRadioButton*> options;
        // The size reached so far is the next number to look for, so an option's place in the
        // vector equals its suffix. The search ends at the first number not found: a gap in the
        // numbering would hide the options behind it.
        while (auto* option = dialog.findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(options.size()))) {
            options.push_back(option);
        }
        return options;
    }
    static QWidget* Control(const frmConfig& dialog, const Setting& setting) {
        // No single widget carries a group's name, so option 0 stands for the group when Set looks
        // for its page and tests whether it is in sight.
        if (setting.kind == Kind::Options) {
            const auto options = Options(dialog, setting.name);
            return options.empty() ? nullptr : options[0];
        }
        return dialog.findChild<QWidget*>(QLatin1String(setting.name));
    }
    // Gives the control's state in the same text form that Set returns, so the two can be compared
    // directly: a ticked box is "1", the fourth entry of a list is "3".
    static std::string Shown(const frmConfig& dialog, const Setting& setting) {
        QWidget* control = Control(dialog, setting);
        // Keeps the casts below from working on a null pointer. The word ends up in the snapshot,
        // and Set reports the absent control as a failure.
        if (control == nullptr) return "missing";
        switch (setting.kind) {
        case Kind::Box: return static_cast<QCheckBox*>(control)->isChecked() ? "1" : "0";
        case Kind::Options: {
            const auto options = Options(dialog, setting.name);
            // The index of the checked option is the group's value, for example "2" when the
            // option with suffix 2 is on. A group with no option checked reads "none", which
            // matches no value in the table.
            for (size_t i = 0; i < options.size(); ++i) {
                if (options[i]->isChecked()) return std::to_string(i);
            }
            return "none";
        }
        // A list with nothing selected reads "-1".
        case Kind::List: return std::to_string(static_cast<QComboBox*>(control)->currentIndex());
        case Kind::Slider: return std::to_string(static_cast<QSlider*>(control)->value());
        // Both kinds sit in a line edit; they differ only in how Set fills them.
        case Kind::Text:
        case Kind::Folder: return static_cast<QLineEdit*>(control)->text().toStdString();
        // The colour as a decimal number, the form in which the table lists the swatches.
        case Kind::Swatch: return std::to_string(static_cast<Shape*>(control)->FillColor());
        }
        // Reached only by a kind the switch does not name; every enumerator above returns.
        return "?";
    }
    // Takes in every row, also the controls that Set could not touch, so a greyed or hidden
    // control must come back unchanged as well.
    static Snapshot Shown(const frmConfig& dialog) {
        Snapshot shown;
        for (const Setting& setting : Settings) shown[setting.name] = Shown(dialog, setting);
        return shown;
    }
    // As a user: the control's page brought up by its tab, then the control set when it is in
    // sight and enabled. Returns what the control is to show, or nothing when it cannot be set.
    std::optional<std::string> Set(frmConfig& dialog, const Setting& setting, int round) {
        // A name the dialog does not know fails the test here but does not stop it: the remaining
        // controls are still set.
        QWidget* control = Control(dialog, setting);
        EXPECT_NE(control, nullptr) << setting.name;
        if (control == nullptr) return std::nullopt;
        // The page frames and the tabs share one numbering. The tab has to be switched first,
        // because isVisible below is false for a widget whose page is hidden, and the control
        // would then be passed over.
        for (size_t page = 0; page < dialog.frConfigs.size(); ++page) {
            if (dialog.frConfigs[page]->isAncestorOf(control)) dialog.TabStrip1->setCurrentIndex(int(page));
        }
        QWidget* acted = setting.button != nullptr ? dialog.findChild<QWidget*>(QLatin1String(setting.button)) : control;
        // A control the user could not reach with the chosen model is left out of the wanted
        // values. It is still compared across the restart, through the full snapshot.
        if (acted == nullptr || !acted->isVisible() || !acted->isEnabled()) return std::nullopt;
        const QString value = QString::fromLatin1(setting.values[size_t(round)]);
        switch (setting.kind) {
        case Kind::Box: {
            auto* box = static_cast<QCheckBox*>(control);
            // A click turns the box over, so the outcome depends on where it stood and is read
            // back rather than taken from the table. A box that starts off gives "1" in round 0
            // and, if nothing else changes it, "0" in round 1, so both states go through a
            // restart.
            box->click();
            return box->isChecked() ? "1" : "0";
        }
        case Kind::Options: {
            // at() throws when the group has fewer options than the table expects, so value "3"
            // needs at least four options, numbered from 0.
            QRadioButton* option = Options(dialog, setting.name).at(size_t(value.toInt()));
            // The test further up looked only at option 0; the option wanted here can be greyed on
            // its own.
            if (!option->isEnabled()) return std::nullopt;
            option->click();
            break;
        }
        case Kind::List: static_cast<QComboBox*>(control)->setCurrentIndex(value.toInt()); break;
        // A slider limits the value to its range while the table's text is returned as it stands,
        // so a position out of range shows up as a mismatch once OK is pressed.
        case Kind::Slider: static_cast<QSlider*>(control)->setValue(value.toInt()); break;
        case Kind::Text: {
            auto* box = static_cast<QLineEdit*>(control);
            // With the old text selected the first key replaces it; otherwise the new characters
            // would be added to what is there. The typed text must also be exactly what the box
            // shows afterwards, spaces and trailing zeros included.
            box->selectAll();
            QTest::keyClicks(box, value);
            break;
        }
        case Kind::Swatch:
            // The answer has to be waiting before the click, since it is the click that asks for
            // the colour.
            dialogs.colourAnswers.push_back(value.toInt());
            static_cast<QPushButton*>(acted)->click();
            break;
        case Kind::Folder: {
            // The folder lies under the temporary directory, whose path differs from run to run,
            // so the full path is returned in place of the table's short name.
            const QString folder = recordings.filePath(value);
            dialogs.folderAnswers.push_back(folder);
            static_cast<QPushButton*>(acted)->click();
            return folder.toStdString();
        }
        }
        // Lists, options, sliders, texts and swatches are expected to show the table's text
        // unchanged.
        return value.toStdString();
    }
    // What the receiver runs with, from the objects and the shared state the dialog applies to.
    Snapshot Live() const {
        // Reads the objects at work and not the dialog's widgets, so a setting that is shown
        // correctly but never reached the receiver is still found.
        const SharedState& v = PublicVars;
        const clsVFO& vfo = SharedVFO();
        // The cast to a reference throws if the shared analyser is of another class, which ends
        // the test instead of reading wrong memory.
        const auto& display = dynamic_cast<const clsSpectrumAnalyser&>(*v.SpectrumAnalyser);
        // Bools become "1" or "0", and floating values get six decimals: a period of 0.000007
        // gives "0.000007", while a difference below the sixth decimal can go unseen in this
        // comparison.
        const auto s = [](auto value) { return std::to_string(value); };
        const auto q = [](const QString& text) { return text.toStdString(); };
        const SDRColourScheme& c = v.SDRColourSchemes;
        // The keys are only labels for messages and for matching one Live snapshot with another.
        // They need not agree with the names in the settings table, but each must be unique, as a
        // map keeps just one entry per key.
        return {{"KBDSupport", s(v.KBDSupport)},
                {"AutoTrackPresets", s(v.AutoTrackPresets)},
                {"ScrollWheelEnableOverScope", s(v.ScrollWheelEnableOverScope)},
                {"EnableShaftEncoder", s(v.EnableShaftEncoder)},
                {"ShaftAutoRate", s(v.ShaftAutoRate)},
                {"AutoStartSDR", s(v.AutoStartSDR)},
                {"FormCaptionOffOnPwrOn", s(v.FormCaptionOffOnPwrOn)},
                {"SaveRecordingsPath", q(v.SaveRecordingsPath)},
                {"RunPriority", s(v.RunPriority)},
                {"PhaseBitCorrection", s(v.PhaseBitCorrection)},
                {"SoundcardCorrection", s(v.SoundcardCorrection)},
                {"SoundcardCorrectionAmpBalance", s(v.SoundcardCorrectionAmpBalance)},
                {"playback device", s(main->SoundCard().CurrentPlaybackDevice())},
                {"capture device", s(main->SoundCard().CurrentCaptureDevice())},
                {"SDRModelNo", s(v.SDRModelNo)},
                {"IFFrequency", s(vfo.IFFrequency())},
                {"HiSideLo", s(vfo.HiSideLo())},
                {"OscMultiplier", s(vfo.OscMultiplier())},
                {"PLLMultiplier", s(vfo.PLLMultiplier())},
                {"AutoUpdate", s(vfo.AutoUpdate())},
                {"DDSInterfaceType", s(vfo.DDSInterfaceType())},
                {"serial port", s(v.DDSSerialIF->PortNo())},
                {"serial period", s(v.DDSSerialIF->WaitTime())},
                {"parallel address", s(v.DDSParallelIF->PortAddress())},
                {"parallel period", s(v.DDSParallelIF->WaitTime())},
                {"parallel inverting", s(v.DDSParallelIF->Inverting())},
                {"IOUPDBitNo", s(v.DDSParallelIF->IOUPDBitNo())},
                {"SCLCKBitNo", s(v.DDSParallelIF->SCLCKBitNo())},
                {"SDATABitNo", s(v.DDSParallelIF->SDATABitNo())},
                {"XtalCap", s(v.CY27EE16->XtalCap())},
                {"RunDreamOnDRM", s(v.DRM.RunDreamOnDRM)},
                {"MuteAFOnDRM", s(v.DRM.MuteAFOnDRM)},
                {"CloseSoundcardOnDRM", s(v.DRM.CloseSoundcardOnDRM)},
                {"DreamCloseOnModeChange", s(v.DRM.DreamCloseOnModeChange)},
                {"DreamCloseOnExit", s(v.DRM.DreamCloseOnExit)},
                {"DreamWindowStyle", s(v.DRM.DreamWindowStyle)},
                {"PathToDream", q(v.DRM.PathToDream)},
                {"DreamProgArgs", q(v.DRM.DreamProgArgs)},
                {"HiLiteBorder", s(MouseOverS::HiLiteBorder)},
                {"HideFreqToolTip", s(display.HideFreqToolTip())},
                {"DefaultSmoothCount", s(display.DefaultSmoothCount)},
                {"SpectrumSmoothMethod", s(display.SpectrumSmoothMethod())},
                {"SDRBackgroundColour", s(c.SDRBackgroundColour)},
                {"SDRLabelColour", s(c.SDRLabelColour)},
                {"SDRTuningColour", s(c.SDRTuningColour)},
                {"ScrollableLabelNormalColour", s(c.ScrollableLabelNormalColour)},
                {"ScrollableLabelFocusColour", s(c.ScrollableLabelFocusColour)},
                {"SDRFrameNormalColour", s(c.SDRFrameNormalColour)},
                {"SDRFrameFocusColour", s(c.SDRFrameFocusColour)},
                {"ScopeBackColour", s(display.ScopeBackColour())},
                {"GraticuleColour", s(display.GraticuleColour())},
                {"Y1BaseColour", s(display.Y1BaseColour())},
                {"Y2BaseColour", s(display.Y2BaseColour())},
                {"FilterCurveColour", s(display.FilterCurveColour())},
                {"NotchFilterColour", s(display.NotchFilterColour())},
                {"XTextColour", s(display.XTextColour())},
                {"YTextColour", s(display.YTextColour())}};
    }

    // Belongs to the fixture and so outlives the restarts within a test; the directory is removed
    // when the fixture is destroyed.
    QTemporaryDir recordings;
};

// Goes through the names in before and looks each up in after. A name found only in after is not
// reported, which is why the caller also compares the sizes.
void ExpectSame(const Snapshot& after, const Snapshot& before, const char* what) {
    for (const auto& [name, value] : before) {
        const auto found = after.find(name);
        // An expectation and not an assertion, so one run lists all the settings that were lost
        // and not just the first.
        EXPECT_EQ(found != after.end() ? found->second : "missing", value) << name << " " << what << " after the restart";
    }
}

// The test's list holds every control of the dialog that holds a state: one added without a
// place here would go unchecked.
TEST_F(ConfigRestart, EveryControlTheUserSetsComesBackAfterARestartAndIsInForce) {
    // Both rounds start from a known file. Model 0 is also what round 0 picks, so the change to
    // another model comes in round 1.
    Load("[frmMain]\r\nSDRModelNo=0\r\nAutoStartSDR=False\r\n");
    {
        // The check of the list has its own dialog and scope, so its reference cannot be used once
        // the rounds begin.
        frmConfig& dialog = Dialog();
        std::set<QString> listed(NotSettings);
        for (const Setting& setting : Settings) listed.insert(QLatin1String(setting.name));
        // Cuts the name at the first underscore, so "optIF_3" is looked up as "optIF", the name
        // its group has in the table. A name without an underscore stays whole.
        const auto name = [](const QObject* control) { return control->objectName().section(u'_', 0, 0); };
        for (const QObject* control : dialog.findChildren<QWidget*>()) {
            // The classes whose widgets carry a value. A line edit directly inside a combo box is
            // left out, because it is the editing part of that list and the list itself is already
            // counted.
            const bool holdsState = qobject_cast<const QCheckBox*>(control) != nullptr ||
                                    qobject_cast<const QRadioButton*>(control) != nullptr ||
                                    qobject_cast<const QComboBox*>(control) != nullptr ||
                                    qobject_cast<const QSlider*>(control) != nullptr ||
                                    qobject_cast<const Shape*>(control) != nullptr ||
                                    (qobject_cast<const QLineEdit*>(control) != nullptr &&
                                     qobject_cast<const QComboBox*>(control->parent()) == nullptr);
            if (holdsState) {
                EXPECT_TRUE(listed.contains(name(control))) << name(control).toStdString() << " is not listed";
            }
        }
        // Leaves through Cancel, so the rounds start without anything having been applied from
        // this dialog.
        dialog.cmdCancel_Click();
    }

    // Two rounds with different values: a setting that is not stored and falls back to its default
    // could match one round by chance, but hardly both. Round 1 begins in the program that round 0
    // restarted.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        frmConfig& dialog = Dialog();
        Snapshot wanted;
        for (const Setting& setting : Settings) {
            // Follows the table's order, which matters because picking the model fills other
            // pages. Only controls that could be set get an entry.
            if (const auto shown = Set(dialog, setting, round)) wanted[setting.name] = *shown;
        }
        dialog.cmdOK->click();
        // The dialog is opened again after OK, so this records what it shows from the program's
        // state. The snapshot is the reference for the restart.
        const Snapshot before = Shown(Dialog());
        // Finds values that OK did not take over, and also a control whose value was changed by
        // one set after it. The lookup with at() cannot miss, since Shown enters every row of the
        // table.
        for (const auto& [name, value] : wanted) EXPECT_EQ(before.at(name), value) << name << " as set";
        // Must be taken before the restart, while the receiver still runs with what the dialog
        // applied.
        const Snapshot live = Live();

        Restart();
        // An assertion, because Live and Dialog both go through main and could not run without it.
        ASSERT_NE(main, nullptr);
        // Compared before the dialog is opened, so the values can only come from the start itself
        // and not from anything the opening of the dialog does.
        ExpectSame(Live(), live, "in the receiver");
        const Snapshot after = Shown(Dialog());
        ExpectSame(after, before, "shown");
        // Closes the gap left by ExpectSame: with every old name found and the sizes equal, no
        // extra name can have appeared.
        EXPECT_EQ(after.size(), before.size()) << Lines(after);
    }
}

// The serial page behind the FT232R adapter, which keeps its bit delay under the serial page's
// "SerialWaitTime": a period the user sets is the one kept, and in force on the adapter at the
// next start; a page left alone changes nothing stored.
TEST_F(ConfigRestart, AKeyTheSerialPageSharesWithTheAdapterInUseKeepsWhatTheUserSetLast) {
    struct Case {
        const char* typed;  // nullptr: the page is left alone
        // The period expected after the restart, in the unit WaitTime returns.
        double kept;
    };
    // Left alone, the stored 0.00002 must survive OK and the restart. Typed over, 0.000007 must
    // replace it.
    for (const Case& c : {Case{nullptr, 2e-5}, Case{"0.000007000", 7e-6}}) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "left alone");
        // Each case writes its own file, so the second does not start from what the first one
        // kept.
        Load("[frmMain]\r\nSDRModelNo=19\r\nAutoStartSDR=False\r\n"
             "[RXModel.Elektor 2007-05 IQ SDR]\r\nSerialWaitTime=0.00002\r\n");
        // Makes sure that the stored period reached the adapter. Without this, the final check of
        // the untouched page would say nothing about OK having kept it.
        ASSERT_DOUBLE_EQ(PublicVars.FT232IF->WaitTime(), 2e-5);
        frmConfig& dialog = Dialog();
        // The page shows the adapter's stored period with nine decimals. If it showed some other
        // value, OK could write that back over the key although the user typed nothing.
        EXPECT_EQ(dialog.txtBitPeriod->text(), QStringLiteral("0.000020000"));
        // The text is put in directly, without key events, so the serial page need not be the one
        // in front.
        if (c.typed != nullptr) dialog.txtBitPeriod->setText(QLatin1String(c.typed));
        dialog.cmdOK->click();

        Restart();
        ASSERT_NE(main, nullptr);
        // Both objects are checked because they take their period from the same key: the adapter
        // in use and the plain serial interface must agree after the start.
        EXPECT_DOUBLE_EQ(PublicVars.FT232IF->WaitTime(), c.kept);
        EXPECT_DOUBLE_EQ(PublicVars.DDSSerialIF->WaitTime(), c.kept);
        // The program is closed first and the process state renewed after it, so the next case
        // loads its file as a first start would.
        Close();
        NewProcess();
    }
}

}  // namespace
