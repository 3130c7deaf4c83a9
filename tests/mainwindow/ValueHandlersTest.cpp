// The value handlers of the filter-edge, IF and BFO labels against the shared state, a main
// window that counts its filter rebuilds, the real display object and real labels.

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/ValueHandlers.h"
#include "platform/VBError.h"
#include "tuning/modSetupRX.h"
#include "support/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

namespace {

class ValueHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
        PublicVars.IFCentre = 12000;
        PublicVars.SpectrumAnalyser = display;
        window.onShowTuning = MouseOverS::ShowTuning;  // as the main window shows it
        previousWindow = SetMainWindow(&window);
        for (CtlArrayIndex index : {lblFilterHiIndex, lblFilterLoIndex, lblIFHiIndex, lblIFLoIndex, lblBFOIndex,
                                    lblIFShiftIndex}) {
            Record(index).Label = &labels[index];
            Record(index).Format = QStringLiteral("#0");
        }
        MouseOverS::InstallValueHandlers();
    }
    void TearDown() override {
        SetMainWindow(previousWindow);
        modWheelMouse::ResetForTest();
        modSetupRX::ResetForTest();
        ResetPublicVarsForTest();
    }

    static WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }
    // As the wheel, the keys and the oscillator drivers apply a value.
    static void Set(int16_t index, float value) {
        Record(index).Value = value;
        modWheelMouse::RunHandler(index);
    }

    std::shared_ptr<clsSpectrumAnalyser> display = std::make_shared<clsSpectrumAnalyser>();
    FakeMainWindow window;
    MainWindowService* previousWindow = nullptr;
    std::array<QLabel, modWheelMouse::ctlArrayCount> labels;
};

// The BFO offset, the oscillator, its phase step and the span position for a label value, by
// receiver: real input on either LO side (a high-side LO inverts the IF, so the oscillator moves
// the other way), and an I/Q receiver with oscillator control, whose LO side puts the tuned
// frequency in the lower (high side) or upper half; an offset past the span's middle crosses over.
// The label's value always moves the span position by as much, as the marker and read-out show,
// and the filters are rebuilt for the new half and oscillator, also where the offset crosses over.
TEST_F(ValueHandlers, TheBFOLabelSetsOffsetOscillatorAndReceiveOffset) {
    class Rebuilding : public FakeMainWindow {
    public:
        void RequestFilters() override {
            FakeMainWindow::RequestFilters();
            rebuiltFor = Tuning::IF();
        }
        TunedIF rebuiltFor;  // the tuning in force when the rebuild was asked for
    } rebuilding;
    rebuilding.onShowTuning = MouseOverS::ShowTuning;
    SetMainWindow(&rebuilding);
    struct Case {
        const char* name;
        float label;
        bool hiSideLo, iq;
        int32_t bfo, nco, phaseInc, rit;
        bool upper;
        const char* caption;
    };
    const Case cases[] = {
        {"real, high side", 500, true, false, -500, 11500, 257250645, 12500, false, "-500"},
        {"real, low side", 500, false, false, 500, 12500, 279620267, 12500, false, "500"},
        {"centre", 0, true, false, 0, 12000, 268435456, 12000, false, "0"},
        {"quarter of a kHz", 250, true, false, -250, 11750, 262843051, 12250, false, "-250"},
        {"half a hertz rounds to even", 2.5f, true, false, -2, 11998, 268390717, 12002, false, "-2"},
        {"I/Q, low side: upper half", 500, false, true, 500, 12500, 279620267, 36500, true, "500"},
        {"I/Q, high side: lower half", 500, true, true, 500, 11500, 257250645, 12500, false, "500"},
        {"I/Q, high side, past the middle", 13000, true, true, -11000, 1000, 22369621, 25000, true, "-11000"},
    };
    modSetupRX::VFOControl = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicVars.HiSideLo = c.hiSideLo;
        PublicVars.IQMode = c.iq;
        display->IQMode(c.iq);
        PublicVars.RITSetting = c.upper ? 12000 : 36000;  // the other half
        Set(lblBFOIndex, c.label);
        EXPECT_EQ(PublicVars.BFOOffset, c.bfo);
        EXPECT_EQ(PublicVars.NCOFrequency, c.nco);
        EXPECT_EQ(PublicVars.NCOPhaseInc, c.phaseInc);
        EXPECT_EQ(PublicVars.RITSetting, c.rit);
        EXPECT_EQ(Tuning::Upper(), c.upper);
        EXPECT_EQ(rebuilding.rebuiltFor.Upper, c.upper);
        EXPECT_EQ(rebuilding.rebuiltFor.Carrier, c.nco);
        EXPECT_EQ(labels[lblBFOIndex].text(), QLatin1String(c.caption));
        // The IF shift follows the offset.
        EXPECT_EQ(Record(lblIFShiftIndex).Value, float(c.bfo));
        EXPECT_EQ(labels[lblIFShiftIndex].text(), QString::number(c.bfo));
    }
}

// The IF shift moves the oscillator and asks for new filters; its phase step is the BFO's to set.
TEST_F(ValueHandlers, TheIFShiftMovesTheOscillatorOnly) {
    PublicVars.PowerOn = true;
    PublicVars.NCOPhaseInc = 4711;
    Set(lblIFShiftIndex, -300.5f);
    EXPECT_EQ(PublicVars.NCOFrequency, 11700);
    EXPECT_EQ(PublicVars.NCOPhaseInc, 4711);
    EXPECT_EQ(window.filterRequests, 1);
    EXPECT_EQ(labels[lblIFShiftIndex].text(), QStringLiteral("-301"));
}

// The BFO asks for one rebuild, with the receiver on or off, and designs no filter itself.
TEST_F(ValueHandlers, TheBFOAsksForOneRebuild) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "receiver on" : "receiver off");
        PublicVars.PowerOn = on;
        window.filterRequests = 0;
        Set(lblBFOIndex, on ? 100 : 200);
        EXPECT_EQ(window.filterRequests, 1);
    }
}

// Without a main window the rebuild fails and is skipped; the rest of the BFO's steps still run.
TEST_F(ValueHandlers, TheBFOGoesOnWhenTheRebuildFails) {
    SetMainWindow(nullptr);
    PublicVars.HiSideLo = true;
    Set(lblBFOIndex, 300);
    EXPECT_EQ(PublicVars.NCOFrequency, 11700);
    EXPECT_EQ(PublicVars.RITSetting, 12300);
}

// The filter edges in Track and Manual mode: the audio band carries the IF table entry with it
// only in Track, its low edge not in the sidebands (around a carrier the IF band reaches the high
// edge to both sides); the IF edges write the entry in every mode.
TEST_F(ValueHandlers, FilterEdgesWriteTheIFTableAsTheModesSay) {
    struct Case {
        const char* name;
        int16_t record;
        int32_t ifMode, demod;
        int32_t filterHi, filterLo, entryHi, entryLo, ifHi, ifLo;
    };
    constexpr int32_t Man = 1, Track = 2;
    using namespace DemodModes;
    // Before each case: FilterHi 3000, FilterLo 100, the entry 4000 / 200, IFFilterHi 5000,
    // IFFilterLo 300; the record's value is 2500.5, which rounds to 2500.
    const Case cases[] = {
        {"audio high, Track", lblFilterHiIndex, Track, AM, 2500, 100, 2500, 100, 2500, 2500},
        {"audio high, Track, USB", lblFilterHiIndex, Track, USB, 2500, 100, 2500, 200, 2500, 300},
        {"audio high, Manual", lblFilterHiIndex, Man, AM, 2500, 100, 4000, 200, 5000, 300},
        {"audio low, Track, AM", lblFilterLoIndex, Track, AM, 3000, 2500, 3000, 2500, 3000, 3000},
        {"audio low, Track, USB", lblFilterLoIndex, Track, USB, 3000, 2500, 3000, 200, 3000, 300},
        {"audio low, Track, LSB", lblFilterLoIndex, Track, LSB, 3000, 2500, 3000, 200, 3000, 300},
        {"audio low, Manual", lblFilterLoIndex, Man, AM, 3000, 2500, 4000, 200, 5000, 300},
        {"IF high, Manual", lblIFHiIndex, Man, USB, 3000, 100, 2500, 200, 2500, 300},
        {"IF low, Track", lblIFLoIndex, Track, SAM, 3000, 100, 4000, 2500, 5000, 2500},
    };
    PublicVars.PowerOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedState& v = PublicVars;
        v.IFFilterMode = c.ifMode;
        v.DemodMode = c.demod;
        v.FilterHi = 3000;
        v.FilterLo = 100;
        VariableFilter& entry = v.IFFilterTable[c.ifMode][c.demod];
        entry.Hi = 4000;
        entry.Lo = 200;
        v.IFFilterHi = 5000;
        v.IFFilterLo = 300;
        window.filterRequests = 0;
        Set(c.record, 2500.5f);
        EXPECT_EQ(v.FilterHi, c.filterHi);
        EXPECT_EQ(v.FilterLo, c.filterLo);
        EXPECT_EQ(entry.Hi, c.entryHi);
        EXPECT_EQ(entry.Lo, c.entryLo);
        EXPECT_EQ(v.IFFilterHi, c.ifHi);
        EXPECT_EQ(v.IFFilterLo, c.ifLo);
        EXPECT_EQ(window.filterRequests, 1);
    }
    EXPECT_EQ(labels[lblIFHiIndex].text(), QStringLiteral("2500"));  // the edge in force
}

// An IF filter or demodulation mode outside the table is refused before any edge changes.
TEST_F(ValueHandlers, AnIFModeOutsideTheTableIsRefused) {
    PublicVars.IFFilterMode = 3;
    EXPECT_THROW(Set(lblIFHiIndex, 1000), SubscriptError);
    PublicVars.IFFilterMode = 2;
    PublicVars.DemodMode = 9;
    EXPECT_THROW(Set(lblIFLoIndex, 1000), SubscriptError);
    EXPECT_EQ(PublicVars.IFFilterHi, 0);
    EXPECT_EQ(PublicVars.IFFilterLo, 0);
    EXPECT_EQ(window.filterRequests, 0);
}

// The BFO set again while its first value is shown (a wheel notch handled in a wait there) is
// set once the first is shown, never dropped.
TEST_F(ValueHandlers, TheBFOEnteredAgainWhileShownIsSetOnceTheFirstIsShown) {
    class Reentering : public FakeMainWindow {
    public:
        void RequestFilters() override {
            FakeMainWindow::RequestFilters();
            if (filterRequests > 1) return;
            modWheelMouse::ctlArray[lblBFOIndex].Value = 900;
            MouseOverS::lblBFO_Wheel();
            EXPECT_EQ(PublicVars.RITSetting, 12100);
        }
    } reentering;
    reentering.onShowTuning = MouseOverS::ShowTuning;
    SetMainWindow(&reentering);
    PublicVars.PowerOn = true;
    PublicVars.HiSideLo = true;
    Set(lblBFOIndex, 100);
    EXPECT_EQ(reentering.filterRequests, 2);
    EXPECT_EQ(PublicVars.BFOOffset, -900);
    EXPECT_EQ(PublicVars.RITSetting, 12900);
}

}  // namespace
