// A band plan in use on the window the real start-up loads: a settings block applied and captured
// back, the tracking tick, and the band and sub-band selectors over real band-plan files.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/modWheelMouse.h"
#include "bandplan/BandPlanKeys.h"
#include "platform/IniFile.h"
#include "bandplan/frmPresetDesc.h"
#include "bandplan/frmSplash1.h"
#include "bandplan/modBandPlan.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "mainwindow/ControlKinds.h"
#include "receiver/AGC.h"
#include "receiver/ReceivePath.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <variant>
#include <vector>

namespace {

constexpr int32_t UnusedPresetColour = 0xC0C000;

// Sub-band 0 unused so far; 1 with an active preset at 7100999 Hz; 2 with no frequency at all.
const QByteArray Amateur = R"([MainBand]
Caption=Forty
ActiveSubBand=0
NumSubBands=2
[SubBand.0]
Caption=CW
Description=CW segment
FreqMin=7000000
FreqMax=7040000
FreqCurrent=7010000
DemodMode=2
TuneStep=3000
AGCMode=-1
[SubBand.1]
Caption=SSB
Description=Phone
FreqMin=7040000
FreqMax=7200000
FreqCurrent=7150000
TuneStep=100000
ActivePreset=0
AGCMode=-1
[SubBand.2]
Caption=Spare
FreqMin=-1
FreqMax=-1
FreqCurrent=-1
[Preset.1.0]
Caption=Net
Description=Evening net
Active=True
FreqCurrent=7100999
DemodMode=1
AGCMode=-1
)";

class BandPlanInUse : public MainWindowLoad {
protected:
    void SetUp() override {
        MainWindowLoad::SetUp();
        WriteBandPlan("Amateur.bpl", Amateur);
        Load(OscillatorModel);
        main->tmrSubBands.stop();  // the ticks are the tests'
        vfo = &SharedVFO();
    }
    MainBandRecord& Band() { return modBandPlan::MainBands[0]; }
    SubBandRecord& SubBand(int i) { return Band().SubBands[size_t(i)]; }

    // Every field set, none at its default, all within the controls' ranges.
    static BandSettings FixtureBlock() {
        BandSettings b;
        b.FreqCurrent = 7012345;
        b.RITCurrent = 12150;
        b.BFOCurrent = 150;  // a high-side LO: the oscillator 150 Hz above the IF centre
        b.LowSideLO = false;
        b.TuneStep = 500;
        b.FilterMode = 1;
        b.FilterHi = 2600;
        b.FilterLo = 300;
        b.MusicModeActive = false;
        b.DynFilterActive = true;
        b.IFFilterActive = true;
        b.IFFilterMode = 1;
        b.IFFilterHi = 2800;
        b.IFFilterLo = 250;
        b.AGCAttack = 30;
        b.AGCDecay = 12;
        b.AGCOn = true;
        b.AGCMode = 4;
        b.NotchActive = true;
        b.NotchMode = 0;
        b.NotchType = 0;
        b.NotchFilterCenter = 1200;
        b.NotchFilterWidth = 150;
        b.NotchMirror = true;
        b.DemodMode = 1;
        b.OutputAttenuation = -12;
        b.AFNRActive = true;
        b.NBLevel = 0.2f;
        b.LMSNRActive = true;
        b.LMSNRAlgorithm = 1;
        b.LMSNRFilterTaps = 40;
        b.LMSNRDelayLineLen = 20;
        b.LMSNRMu = 0.0005;
        b.LMSNRLeakageFactor = 0.00002;
        b.LMSNROpt = 1;
        b.LMSNRNormaliseGain = true;
        b.LMSNRStrength = 1;  // the strength the option selects
        b.LMSNotchActive = true;
        b.LMSNotchAlgorithm = 1;
        b.LMSNotchFilterTaps = 48;
        b.LMSNotchDelayLineLen = 30;
        b.LMSNotchMu = 0.0003;
        b.LMSNotchLeakageFactor = 0.00003;
        b.LMSNotchNormaliseGain = true;
        return b;
    }

    clsVFO* vfo = nullptr;
};

TEST_F(BandPlanInUse, AFixtureBlockDrivesTheFrontPanelAndACaptureGivesItBack) {
    BandSettings block = FixtureBlock();
    const clsNoiseBlanker blankerBefore = *Rx().NoiseBlanker;
    const double stepBefore = vfo->TuneStep();
    main->ApplyPreset(block);

    const SharedState& v = PublicVars;
    const clsLMSFilter_S& reducer = *Rx().LMSNoiseReducer;
    const clsLMSFilter_S& notch = *Rx().LMSNotchFilter;
    const auto value = [](int16_t record) { return double(modWheelMouse::ctlArray[record].Value); };
    const struct {
        const char* what;
        double actual;
        double expected;
    } results[] = {
        {"tuned dHz", double(vfo->TunedFrequency()), 70123450},
        {"BFOOffset", double(v.BFOOffset), 150},
        {"NCOFrequency", double(v.NCOFrequency), 12150},
        // The inverted IF puts the oscillator's 150 Hz above its centre 150 Hz below the tuning.
        {"RITSetting", double(v.RITSetting), 11850},
        {"HiSideLo", double(v.HiSideLo), 1},
        {"chkTuneLo", double(main->chkTuneLo->isChecked()), 0},
        {"DemodMode", double(v.DemodMode), 1},
        {"optMode", double(main->optMode[1]->isChecked()), 1},
        {"FilterMode", double(v.FilterMode), 1},
        {"optFilter", double(main->optFilter[1]->isChecked()), 1},
        {"FilterHi", double(v.FilterHi), 2600},
        {"FilterLo", double(v.FilterLo), 300},
        {"DynFilterActive", double(v.DynFilterActive), 1},
        {"IFFilterActive", double(v.IFFilterActive), 1},
        {"IFFilterMode", double(v.IFFilterMode), 1},
        {"IFFilterHi", double(v.IFFilterHi), 2800},
        {"IFFilterLo", double(v.IFFilterLo), 250},
        {"NotchActive", double(v.NotchActive), 1},
        {"NotchMirror", double(v.NotchMirror), 1},
        {"record 11", value(lblNotchCIndex), 1200},
        {"record 12", value(lblNotchWIndex), 150},
        {"AGCOn", double(v.AGCOn), 1},
        {"AGCMode", double(v.AGCMode), 4},
        {"user attack", double(v.AGCTable[4].Attack), 30},
        {"user decay", double(v.AGCTable[4].Decay), 12},
        {"record 10", value(lblOutVolIndex), -12},
        {"reducer Active", double(reducer.Active()), 1},
        {"reducer Algorithm", double(reducer.Algorithm()), 1},
        {"reducer Mu", reducer.Mu(), 0.0005},
        {"reducer Strength", double(reducer.Strength()), 1},
        {"sldNoiseReducer", double(main->sldNoiseReducer->value()), 50},
        {"notch FilterTaps", double(notch.FilterTaps()), 48},
        {"notch DelayLineLen", double(notch.DelayLineLen()), 30},
        {"record 26", value(lblLMSMuIndex), 30},
        {"chkLMSAlgorithmB", double(main->chkLMSAlgorithmB->isChecked()), 1},
        {"chkLMSNormaliseGain", double(main->chkLMSNormaliseGain->isChecked()), 1},
        {"ApplyingPreset", double(v.ApplyingPreset), 0},
    };
    for (const auto& r : results) EXPECT_NEAR(r.actual, r.expected, 1e-6) << r.what;
    EXPECT_EQ(main->frNoiseReducer->title(), QStringLiteral("NR(b)"));
    // Not applied: the blanker and the tuning step.
    EXPECT_EQ(Rx().NoiseBlanker->Active(), blankerBefore.Active());
    EXPECT_EQ(Rx().NoiseBlanker->Threshold(), blankerBefore.Threshold());
    EXPECT_EQ(vfo->TuneStep(), stepBefore);

    // The step and the strengths are not captured: they keep their values.
    BandSettings captured;
    captured.TuneStep = block.TuneStep;
    captured.LMSNRStrength = block.LMSNRStrength;
    main->CapturePreset(captured);
    EXPECT_TRUE(captured.Changed);
    // What a capture reads from elsewhere: the blanker, the notch's free option and the NR level,
    // which goes through its record's scale.
    BandSettings expected = block;
    expected.Changed = true;
    expected.NBLevel = captured.NBLevel;
    expected.AFNRActive = captured.AFNRActive;  // chkNB has no action; NBOn is read back
    expected.LMSNROpt = captured.LMSNROpt;      // the option selects a strength; Opt is read back
    expected.LMSNotchOpt = captured.LMSNotchOpt;
    expected.NoiseBlankerActive = captured.NoiseBlankerActive;
    expected.NoiseBlankerAlgorithm = captured.NoiseBlankerAlgorithm;
    expected.NoiseBlankerThreshold = captured.NoiseBlankerThreshold;
    expected.NoiseBlankingOpt = captured.NoiseBlankingOpt;
#define SAME(field) EXPECT_EQ(captured.field, expected.field) << #field;
    SAME(Changed) SAME(FreqCurrent) SAME(RITCurrent) SAME(BFOCurrent) SAME(LowSideLO) SAME(TuneStep)
    SAME(FilterMode) SAME(FilterHi) SAME(FilterLo) SAME(MusicModeActive) SAME(DynFilterActive)
    SAME(IFFilterActive) SAME(IFFilterMode) SAME(IFFilterLo) SAME(IFFilterHi) SAME(AGCAttack) SAME(AGCDecay)
    SAME(AGCOn) SAME(AGCMode) SAME(NotchActive) SAME(NotchMode) SAME(NotchType) SAME(NotchFilterCenter)
    SAME(NotchFilterWidth) SAME(NotchMirror) SAME(DemodMode) SAME(OutputAttenuation) SAME(AFNRActive)
    SAME(NBLevel) SAME(LMSNRActive) SAME(LMSNRAlgorithm) SAME(LMSNRFilterTaps) SAME(LMSNRDelayLineLen)
    SAME(LMSNRMu) SAME(LMSNRLeakageFactor) SAME(LMSNROpt) SAME(LMSNRNormaliseGain) SAME(LMSNRStrength)
    SAME(LMSNotchActive) SAME(LMSNotchAlgorithm) SAME(LMSNotchFilterTaps) SAME(LMSNotchDelayLineLen)
    SAME(LMSNotchMu) SAME(LMSNotchLeakageFactor) SAME(LMSNotchOpt) SAME(LMSNotchNormaliseGain)
    SAME(LMSNotchStrength) SAME(NoiseBlankerActive) SAME(NoiseBlankerThreshold) SAME(NoiseBlankingOpt)
    SAME(NoiseBlankerAlgorithm)
#undef SAME
}

TEST_F(BandPlanInUse, EdgeCasesOfAnApply) {
    const SharedState& v = PublicVars;
    // Negative edges: the preset's default audio edges, the IF table's current edges.
    BandSettings block = FixtureBlock();
    block.FilterHi = block.FilterLo = -1;
    block.IFFilterHi = -1;
    main->ApplyPreset(block);
    EXPECT_EQ(v.FilterHi, v.AFFilterTable[1].DefHi);
    EXPECT_EQ(v.FilterLo, v.AFFilterTable[1].DefLo);
    EXPECT_EQ(v.IFFilterHi, v.IFFilterTable[1][1].Hi);

    // An attack above the label's maximum is held there, in the receiver and in the block.
    const float maximum = modWheelMouse::ctlArray[lblAGCAttackIndex].Max;
    block = FixtureBlock();
    block.AGCAttack = maximum + 50;
    main->ApplyPreset(block);
    EXPECT_EQ(block.AGCAttack, maximum);
    EXPECT_EQ(modWheelMouse::ctlArray[lblAGCAttackIndex].Value, maximum);

    // No frequency: the receiver stays tuned; the rest applies.
    vfo->TunedFrequency(70300000);
    block = FixtureBlock();
    block.FreqCurrent = -1;
    block.DemodMode = 2;
    main->ApplyPreset(block);
    EXPECT_EQ(vfo->TunedFrequency(), 70300000);
    EXPECT_EQ(v.DemodMode, 2);

    // A filter mode outside the presets selects none and reads nothing outside the table.
    block = FixtureBlock();
    block.FilterMode = 7;
    main->ApplyPreset(block);
    EXPECT_EQ(v.FilterMode, 1);
    EXPECT_EQ(v.FilterHi, 2600);
}

// A whole-number key's range holds only values the receiver can take: a block with the key at
// either edge is applied and captured back with it. Generated from the key table, so that a range
// wider than the receiver's fails here (a value just beyond is the read's to report: the band-plan
// round trip's rows). An edge that is the type's own is no edge. The audio filter mode is held
// only up to its preset buttons (EdgeCasesOfAnApply): its range is the filter table's rows. Left
// out: what an apply does not set (the blanker, the LMS notch's strength), the tuning (frequency, span position, BFO offset, step), which the model's span and step table
// hold, and a key's "none" (-1), in whose place the apply takes the table's or the current value.
TEST_F(BandPlanInUse, EachRangedKeyIsHeldAtItsEdges) {
    using Long = std::numeric_limits<int32_t>;
    const std::vector<int32_t BandSettings::*> notHeld{
        &BandSettings::NoiseBlankerAlgorithm, &BandSettings::NoiseBlankingOpt, &BandSettings::LMSNotchStrength,
        &BandSettings::FreqCurrent,
        &BandSettings::RITCurrent, &BandSettings::BFOCurrent, &BandSettings::TuneStep};
    for (const BandPlanKeys::Key& key : BandPlanKeys::SettingsKeys()) {
        const auto* target = std::get_if<int32_t BandSettings::*>(&key.Target);
        if (target == nullptr || !key.Source || std::find(notHeld.begin(), notHeld.end(), *target) != notHeld.end()) continue;
        const auto source = std::get<int32_t BandSettings::*>(*key.Source);
        for (const double edge : {key.Low, key.High}) {
            if (!std::isfinite(edge) || edge <= Long::min() || edge >= Long::max() || edge == -1) continue;
            const auto value = int32_t(edge);
            SCOPED_TRACE(testing::Message() << key.Name << "=" << value);
            if (*target == &BandSettings::FilterMode) {
                EXPECT_TRUE(value >= 0 && size_t(value) < PublicVars.AFFilterTable.size());
                continue;
            }
            BandSettings block = FixtureBlock();
            block.*(*target) = value;
            block.*source = value;  // as a read gives it: the noise reducer's strength with its button
            main->ApplyPreset(block);
            EXPECT_EQ(main->ReceiverBlock().*source, value);
        }
    }
}

TEST_F(BandPlanInUse, AnAGCModeOfMinusOneBeforeAnyAGCApplyMeansFast) {
    BandSettings block = FixtureBlock();
    block.AGCMode = -1;
    main->chkAGC->setChecked(true);
    main->ApplyPreset(block);
    EXPECT_EQ(PublicVars.AGCMode, 1);
    EXPECT_TRUE(main->optAGC[1]->isChecked());
}

// The AGC's times as heard: a 30 dB fall is recovered (within 3 dB of the target peak) after
// about the decay time, and a 30 dB rise is brought down (within 3 dB) over about the attack
// time. The receive chain's own AGC on a fresh path, with the figures the labels derived.
struct AGCTimes {
    double decaySeconds;
    double attackMs;
};
AGCTimes MeasureAGC(const frmMainDSP::AGCState& derived) {
    using namespace frmMainDSP;
    const auto rx = std::make_unique<ReceivePath>();
    rx->Levels.AGCDecayBlocks = derived.AGCDecayBlocks;
    rx->Levels.AGCDecayRamp = derived.AGCDecayRamp;
    rx->Levels.AGCAttackSamples = derived.AGCAttackSamples;
    std::vector<float> block(BlockSize);
    const auto run = [&](float level) {
        std::fill(block.begin(), block.end(), level);
        DoAGC(*rx, block.data(), IQInputStep);
        return *std::max_element(block.begin(), block.end());
    };
    const int settle = rx->Levels.AGCDecayBlocks + 5;
    constexpr float loud = 10000, quiet = 316.2f;  // 30 dB apart
    for (int b = 0; b < settle; ++b) run(loud);
    int blocks = 0;
    while (blocks < 2 * settle && run(quiet) < AGCTargetPeak / std::numbers::sqrt2_v<float>) ++blocks;
    for (int b = 0; b < settle; ++b) run(quiet);
    run(loud);
    const auto over = std::count_if(block.begin(), block.end(), [](float x) { return x > AGCTargetPeak * std::numbers::sqrt2_v<float>; });
    return {(blocks + 1) * BlockPeriod, double(over) / (BlockSize / BlockPeriod / 1000)};
}

// Each speed's times as the default table gives them (decay 2.5, 5 and 10 s, attack 5, 10 and
// 20 ms), shown on the labels and measured on a level step: after the load, and after a block
// without AGC keys (speed "Normal", times 10 and 10, which belong to the user speed) is applied.
TEST_F(BandPlanInUse, EachAGCSpeedKeepsItsTimesAfterTheLoadAndAnApply) {
    struct Speed {
        int16_t row;
        double seconds, ms;
    };
    const Speed speeds[] = {{1, 2.5, 5}, {2, 5.0, 10}, {3, 10.0, 20}};
    main->chkAGC->setChecked(true);
    for (const bool applied : {false, true}) {
        for (const Speed& speed : speeds) {
            SCOPED_TRACE(testing::Message() << "speed " << speed.row << (applied ? " after an apply" : " after the load"));
            if (applied) {
                BandSettings block = FixtureBlock();
                block.AGCMode = speed.row;
                block.AGCAttack = block.AGCDecay = 10;
                main->ApplyPreset(block);
            } else {
                main->optAGC[size_t(speed.row)]->click();
            }
            ASSERT_EQ(PublicVars.AGCMode, speed.row);
            EXPECT_DOUBLE_EQ(main->lblAGCAttack->text().toDouble(), speed.seconds);
            EXPECT_DOUBLE_EQ(main->lblAGCDecay->text().toDouble(), speed.ms);
            const AGCTimes measured = MeasureAGC(Rx().Levels);
            EXPECT_NEAR(measured.decaySeconds, speed.seconds, speed.seconds * 0.1);
            EXPECT_NEAR(measured.attackMs, speed.ms, speed.ms * 0.1);
        }
    }
    for (const Speed& speed : speeds) {
        const VariableAGC& row = PublicVars.AGCTable[size_t(speed.row)];
        EXPECT_EQ(std::pair(row.Attack, row.Decay), std::pair(row.DefAttack, row.DefDecay)) << speed.row;
    }
    EXPECT_EQ(std::pair(PublicVars.AGCTable[4].Attack, PublicVars.AGCTable[4].Decay), std::pair(10, 10));
}

// With the AGC off the speed's click changes nothing: the labels' handlers keep its row and show it.
TEST_F(BandPlanInUse, AnAGCModeOfMinusOneWithTheAGCOffKeepsTheSpeedsRow) {
    SharedState& v = PublicVars;
    main->chkAGC->setChecked(true);
    main->optAGC[3]->click();
    main->chkAGC->setChecked(false);
    modWheelMouse::ctlArray[lblAGCAttackIndex].Value = 7;  // left over from elsewhere
    const VariableAGC before = v.AGCTable[3];
    BandSettings block = FixtureBlock();
    block.AGCMode = -1;
    main->ApplyPreset(block);
    EXPECT_EQ(v.AGCTable[3].Attack, before.Attack);
    EXPECT_EQ(v.AGCTable[3].Decay, before.Decay);
    EXPECT_FLOAT_EQ(Rx().Levels.AGCDecaySeconds, before.Attack / 10.0f);
}

// The LMS panel open on the reducer: a block's notch goes into the notch only, and the panel
// still shows the reducer as the block set it.
TEST_F(BandPlanInUse, ABlocksLMSNotchLeavesTheReducerThePanelShows) {
    main->ShowLMSAdjust(1);
    ASSERT_FALSE(main->frLMSAdjust->isHidden());
    BandSettings block = FixtureBlock();
    block.LMSNRNormaliseGain = false;
    block.LMSNRAlgorithm = 0;
    main->ApplyPreset(block);
    const clsLMSFilter_S& reducer = *Rx().LMSNoiseReducer;
    const clsLMSFilter_S& notch = *Rx().LMSNotchFilter;
    EXPECT_EQ(reducer.FilterTaps(), 40);
    EXPECT_EQ(reducer.DelayLineLen(), 20);
    EXPECT_DOUBLE_EQ(reducer.Mu(), 0.0005);
    EXPECT_FALSE(reducer.NormaliseGain());
    EXPECT_EQ(reducer.Algorithm(), 0);
    EXPECT_EQ(notch.FilterTaps(), 48);
    EXPECT_EQ(notch.DelayLineLen(), 30);
    EXPECT_TRUE(notch.NormaliseGain());
    EXPECT_EQ(notch.Algorithm(), 1);
    EXPECT_FLOAT_EQ(modWheelMouse::ctlArray[lblLMSFilterTapsIndex].Value, 40);
    EXPECT_FALSE(main->chkLMSNormaliseGain->isChecked());
    EXPECT_FALSE(main->chkLMSAlgorithmB->isChecked());
}

// A block captured in the upper half of an I/Q span is applied there again.
TEST_F(BandPlanInUse, TheUpperHalfOfAnIQSpanSurvivesARoundTrip) {
    SharedState& v = PublicVars;
    v.IQMode = true;
    SharedSpectrumAnalyser().IQMode(true);
    BandSettings block = FixtureBlock();
    block.RITCurrent = 36000 + 150;  // the offset three quarters up the span
    block.BFOCurrent = 150;
    v.RITSetting = 12000;  // the lower half
    main->ApplyPreset(block);
    EXPECT_TRUE(Tuning::Upper());
    BandSettings captured;
    main->CapturePreset(captured);
    EXPECT_EQ(captured.RITCurrent, block.RITCurrent);
    EXPECT_EQ(captured.BFOCurrent, block.BFOCurrent);
}

TEST_F(BandPlanInUse, ACaptureRoundsTheFrequencyHalvesToEven) {
    for (const auto& [tuned, stored] : {std::pair{70505, 7050}, std::pair{70515, 7052}}) {
        vfo->TunedFrequency(tuned);
        BandSettings block;
        main->CapturePreset(block);
        EXPECT_EQ(block.FreqCurrent, stored) << tuned;
    }
}

TEST_F(BandPlanInUse, ThePresetIsReleasedMoreThan500HzAwayAndTheSubBandFollows) {
    main->optSubBand[1]->setChecked(true);
    PresetRecord& preset = SubBand(1).Presets[0];
    ASSERT_TRUE(preset.Active);
    const int32_t f = preset.Settings.FreqCurrent;

    vfo->TunedFrequency((f + 500) * 10);
    main->tmrSubBands_Timer();
    EXPECT_TRUE(preset.Active);
    EXPECT_TRUE(main->optPreset[0]->isChecked());

    SubBand(1).Settings.Changed = false;
    vfo->TunedFrequency((f + 500) * 10 + 1);
    main->tmrSubBands_Timer();
    EXPECT_FALSE(preset.Active);
    EXPECT_FALSE(main->optPreset[0]->isChecked());
    EXPECT_EQ(ForeColour(*main->optPreset[0]), UnusedPresetColour);
    EXPECT_TRUE(SubBand(1).Settings.Changed);
    EXPECT_EQ(SubBand(1).Settings.FreqCurrent, f + 500);
    EXPECT_EQ(preset.Settings.FreqCurrent, f);
}

TEST_F(BandPlanInUse, TheIFEdgesStoredAreTheOnesTheLabelsShow) {
    // AM with the IF filter tracking the audio band; another filter picked after the apply.
    BandSettings block = FixtureBlock();
    block.DemodMode = 0;
    block.IFFilterMode = 2;
    block.IFFilterHi = 4500;
    block.IFFilterLo = 50;
    main->ApplyPreset(block);
    main->optFilter[2]->setChecked(true);
    const QString shownHi = main->lblIFHi->text(), shownLo = main->lblIFLo->text();

    BandSettings captured;
    main->CapturePreset(captured);
    EXPECT_EQ(QString::number(captured.IFFilterHi), shownHi);
    EXPECT_EQ(QString::number(captured.IFFilterLo), shownLo);
    main->ApplyPreset(captured);
    EXPECT_EQ(main->lblIFHi->text(), shownHi);
    EXPECT_EQ(main->lblIFLo->text(), shownLo);
}

TEST_F(BandPlanInUse, ASubBandFollowsOnlyWithinItsOwnRange) {
    // Sub-band 1 spans 7040000 to 7200000 Hz; its preset is released by tuning away.
    main->optSubBand[1]->setChecked(true);
    SubBand(1).Presets[0].Active = false;
    const struct {
        int32_t hz;
        bool follows;
    } cases[] = {{7039999, false}, {7040000, true}, {7200000, true}, {7200001, false}, {3500000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        SubBand(1).Settings.Changed = false;
        SubBand(1).Settings.FreqCurrent = 7150000;
        vfo->TunedFrequency(c.hz * 10);
        main->tmrSubBands_Timer();
        EXPECT_EQ(SubBand(1).Settings.Changed, c.follows);
        EXPECT_EQ(SubBand(1).Settings.FreqCurrent, c.follows ? c.hz : 7150000);
    }
}

TEST_F(BandPlanInUse, WhileHeldBackATickCapturesNothing) {
    main->optSubBand[1]->setChecked(true);
    const auto held = [&](const char* why, const std::function<void(bool)>& hold) {
        SCOPED_TRACE(why);
        hold(true);
        SubBand(1).Settings.Changed = false;
        SubBand(1).Presets[0].Active = false;
        main->tmrSubBands_Timer();
        EXPECT_FALSE(SubBand(1).Settings.Changed);
        hold(false);
    };
    held("no active preset", [&](bool on) { SubBand(1).ActivePreset = on ? -1 : 0; });
    held("an apply", [](bool on) { PublicVars.ApplyingPreset = on; });
    held("a band-plan load", [](bool on) { modBandPlan::LoadingBandPlan = on; });
    held("a decoder start", [](bool on) { PublicVars.DRM.DreamStarting = on; });
    main->tmrSubBands_Timer();
    EXPECT_TRUE(SubBand(1).Settings.Changed);
}

// A value no block can hold (a notch centre beyond a Long, as a band plan once gave it) is
// traced and skipped: the tick never ends the program.
TEST_F(BandPlanInUse, ATickThatCannotCaptureAValueGoesOn) {
    main->optSubBand[1]->setChecked(true);
    SubBand(1).Presets[0].Active = false;
    SubBand(1).Settings.Changed = false;
    modWheelMouse::ctlArray[lblNotchCIndex].Value = 3e9f;
    EXPECT_NO_THROW(main->tmrSubBands_Timer());
    EXPECT_TRUE(SubBand(1).Settings.Changed) << "what comes before the centre is captured";
}

TEST_F(BandPlanInUse, SelectingBandPlansAndSubBands) {
    // The load read the first plan under the splash; a second plan shows it once.
    ASSERT_NE(main->BandPlanSplash, nullptr);
    EXPECT_EQ(main->BandPlanSplash->lblBandPlan->text(), QStringLiteral("Amateur"));
    main->cboBandSelect->setCurrentIndex(1);
    EXPECT_EQ(main->BandPlanSplash->lblBandPlan->text(), QStringLiteral("Broadcast"));
    main->BandPlanSplash->lblBandPlan->clear();
    main->cboBandSelect->setCurrentIndex(0);
    EXPECT_TRUE(main->BandPlanSplash->lblBandPlan->text().isEmpty());
    EXPECT_FALSE(main->BandPlanSplash->isVisible());

    EXPECT_EQ(main->frPresets->title(), QStringLiteral("Forty"));
    // The spare sub-band has no button but is listed.
    EXPECT_FALSE(main->optSubBand[2]->isVisibleTo(main));
    EXPECT_EQ(main->cboSubBandSelect->count(), 3);
    EXPECT_EQ(main->cboSubBandSelect->itemText(2), QStringLiteral("Spare"));
    EXPECT_EQ(main->lblSubBand->text(), QStringLiteral(" CW "));

    // Sub-band 1: its active preset is applied, not its block; the step 100000 is in the table.
    main->optSubBand[1]->setChecked(true);
    EXPECT_EQ(vfo->TunedFrequency(), 71009990);
    EXPECT_EQ(PublicVars.DemodMode, 1);
    EXPECT_EQ(main->optPreset[0]->text(), QStringLiteral("Net"));  // the name the file gives it
    EXPECT_EQ(main->optPreset[2]->text(), QStringLiteral("P3"));
    EXPECT_EQ(main->optPreset[2]->toolTip(), QStringLiteral("Unused - Shift + Right Click to set"));
    EXPECT_EQ(vfo->TuneStep(), 100000);
    EXPECT_EQ(main->lblSubBand->text(), QStringLiteral(" SSB "));
    EXPECT_EQ(main->lstSubBandSelect->currentRow(), 1);

    // Sub-band 0: its block, and a step of 3000 dHz selects 2500 (the load's step list wrote
    // its own step into the sub-band).
    SubBand(0).Settings.TuneStep = 3000;
    main->cboSubBandSelect->setCurrentIndex(0);
    EXPECT_EQ(Band().ActiveSubBand, 0);
    EXPECT_EQ(vfo->TunedFrequency(), 70100000);
    EXPECT_EQ(PublicVars.DemodMode, 2);
    EXPECT_EQ(vfo->TuneStep(), 2500);
    EXPECT_EQ(ForeColour(*main->optSubBand[0]), 0xFF);
}

TEST_F(BandPlanInUse, TheLoadLeavesTheTuningStepAlone) {
    main->LoadBusy = true;
    const double before = vfo->TuneStep();
    main->optSubBand[1]->setChecked(true);
    EXPECT_EQ(vfo->TuneStep(), before);
    main->LoadBusy = false;
}

TEST_F(BandPlanInUse, Renaming) {
    // A band plan: nothing for an empty answer; a new caption reselects the plan.
    const QString listed = main->cboBandSelect->itemText(0);
    dialogs.inputAnswers = {QString(), QStringLiteral("Forty metres")};
    main->cboBandSelect_KeyDown(Qt::Key_Insert);
    EXPECT_EQ(Band().Caption, QStringLiteral("Forty"));
    EXPECT_EQ(main->cboBandSelect->itemText(0), listed);
    main->frPresets->setTitle(QString());
    main->cboBandSelect_KeyDown(Qt::Key_Insert);
    EXPECT_EQ(Band().Caption, QStringLiteral("Forty metres"));
    EXPECT_EQ(main->cboBandSelect->itemText(0), QStringLiteral("Forty metres"));
    EXPECT_EQ(main->cboBandSelect->currentIndex(), 0);
    EXPECT_EQ(main->frPresets->title(), QStringLiteral("Forty metres"));
    EXPECT_EQ(dialogs.inputPrompts.back(), QStringLiteral("Enter New Band Plan Name"));

    // A sub-band: the right click makes it current, even when the prompt is cancelled.
    ASSERT_EQ(Band().ActiveSubBand, 0);
    main->optSubBand_MouseDown(1, Qt::RightButton);
    EXPECT_EQ(Band().ActiveSubBand, 1);
    EXPECT_EQ(SubBand(1).Caption, QStringLiteral("SSB"));
    dialogs.inputAnswers = {QStringLiteral("Digi")};
    main->optSubBand_MouseDown(1, Qt::RightButton);
    EXPECT_EQ(SubBand(1).Caption, QStringLiteral("Digi"));
    EXPECT_EQ(main->optSubBand[1]->text(), QStringLiteral("Digi"));
    EXPECT_EQ(main->cboSubBandSelect->itemText(1), QStringLiteral("Digi"));
    EXPECT_EQ(main->lstSubBandSelect->item(1)->text(), QStringLiteral("Digi"));
    EXPECT_EQ(main->lblSubBand->text(), QStringLiteral(" Digi "));
    EXPECT_EQ(dialogs.inputPrompts.back(), QStringLiteral("Enter SubBand Name"));
    main->optSubBand_MouseDown(1, Qt::RightButton);  // cancelled
    EXPECT_EQ(SubBand(1).Caption, QStringLiteral("Digi"));

    // After a restart the list shows the plans' titles, read or not yet read.
    WriteBandPlan("Marine.bpl", "[MainBand]\r\nCaption=Sea\r\n");
    Close();
    modBandPlan::ResetForTest();  // a new run starts without records
    Load(OscillatorModel);
    const QStringList titles = {main->cboBandSelect->itemText(0), main->cboBandSelect->itemText(1),
                                main->cboBandSelect->itemText(2)};
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Forty metres"), QStringLiteral("Broadcast"), QStringLiteral("Sea")}));
    EXPECT_EQ(main->frPresets->title(), QStringLiteral("Forty metres"));
}

TEST_F(BandPlanInUse, TheSubBandDescription) {
    EXPECT_EQ(frmMain::SubBandDescription(SubBand(0)),
              QStringLiteral("Band=CW\r\nFreq Lo=7000000\r\nFreq Hi=7040000"));
    const frmPresetDesc& window = *main->PresetDescWindow;
    main->PresetDescVisible = true;
    main->optSubBand_MouseMove(0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblCaption->text(), QStringLiteral("CW segment"));
    EXPECT_TRUE(window.lblPresetDesc->text().startsWith(QStringLiteral("Band=CW")));
    main->PresetDescVisible = false;
    main->optSubBand_MouseMove(0);
    EXPECT_FALSE(window.isVisible());
}

// A caption is text, never part of the format: a "%2" in it stays, and the numbers land where
// the format puts them.
TEST_F(BandPlanInUse, ASubBandCaptionHoldingPlaceMarkersIsShownAsItStands) {
    const frmPresetDesc& window = *main->PresetDescWindow;
    main->PresetDescVisible = true;
    for (const QString& caption : {QStringLiteral("%2"), QStringLiteral("%1 %3"), QStringLiteral("50% %L2 %99")}) {
        SCOPED_TRACE(caption.toStdString());
        SubBand(0).Caption = caption;
        const std::string expected = "Band=" + caption.toStdString() + "\r\nFreq Lo=7000000\r\nFreq Hi=7040000";
        EXPECT_EQ(frmMain::SubBandDescription(SubBand(0)).toStdString(), expected);
        main->optSubBand_MouseMove(0);
        EXPECT_EQ(window.lblPresetDesc->text().toStdString(), expected);
    }
}

// A model that tunes up to 5 MHz only, on a plan whose sub-bands lie above that.
const QByteArray UpTo5MHz =
    "[frmMain]\r\nSDRModelNo=0\r\n[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=0\r\n"
    "RXMinFreq=1000\r\nRXMaxFreq=5000000\r\nTuneStep=1000\r\n";

const QByteArray OutOfReach = R"([MainBand]
Caption=Broadcast
ActiveSubBand=0
NumSubBands=1
[SubBand.0]
Caption=49m
ActivePreset=0
FreqMin=5900000
FreqMax=6200000
FreqCurrent=6000000
TuneStep=50000
AGCMode=-1
[SubBand.1]
Caption=Spot
ActivePreset=0
FreqMin=-1
FreqMax=-1
FreqCurrent=7000000
TuneStep=50000
AGCMode=-1
)";

class OutOfReachBandPlan : public MainWindowLoad {};

TEST_F(OutOfReachBandPlan, ASubBandTheModelCannotReachIsWrittenBackAsItWas) {
    WriteBandPlan("Amateur.bpl", OutOfReach);
    Load(UpTo5MHz);
    const clsVFO& vfo = SharedVFO();
    // With edges and without: the receiver stays at its limit and neither sub-band follows it.
    for (const int subBand : {0, 1}) {
        SCOPED_TRACE(subBand);
        main->optSubBand[subBand]->setChecked(true);
        ASSERT_EQ(vfo.TunedFrequency(), 50000000);
        main->tmrSubBands_Timer();
        EXPECT_FALSE(modBandPlan::MainBands[0].SubBands[size_t(subBand)].Settings.Changed);
    }
    main->optSubBand[0]->setChecked(true);
    Close();

    IniFile written;
    ASSERT_EQ(written.Load(programFolder.filePath(QStringLiteral("Amateur.bpl"))), IniFile::LoadResult::Loaded);
    for (const char* section : {"SubBand.0", "SubBand.1"}) {
        SCOPED_TRACE(section);
        const QString name = QLatin1String(section);
        EXPECT_EQ(written.Value(name, QStringLiteral("FreqCurrent")),
                  QLatin1String(name.endsWith(u'0') ? "6000000" : "7000000"));
        EXPECT_EQ(written.Value(name, QStringLiteral("TuneStep")), QStringLiteral("50000"));
        EXPECT_EQ(written.Value(name, QStringLiteral("IFFilterLo")), std::nullopt);
    }
}

using BandPlanText = MainWindowLoad;

// A description is shown as the words the band plan holds, markup included: a tool tip taken as
// rich text would load the image (this one a FIFO, which never answers) and enlarge the font.
TEST_F(BandPlanText, DescriptionsHoldingMarkupAreShownAsText) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString marked = QStringLiteral("<font size=7>Big</font><img src=\"%1\">").arg(fifo);
    WriteBandPlan("Amateur.bpl", "[MainBand]\r\nCaption=Forty\r\nNumSubBands=1\r\n"
                                 "[SubBand.0]\r\nCaption=CW\r\nDescription=" + marked.toUtf8() +
                                 "\r\nFreqMin=7000000\r\nFreqMax=7040000\r\nFreqCurrent=7010000\r\n"
                                 "[SubBand.1]\r\nCaption=SSB\r\nDescription=Phone\r\n"
                                 "[Preset.0.0]\r\nCaption=Net\r\nDescription=" + marked.toUtf8() +
                                 "\r\nFreqCurrent=7010000\r\n");
    Load(OscillatorModel);
    const auto shown = [](const QWidget* widget) {
        QTextDocument tip;
        tip.setHtml(widget->toolTip());
        return Qt::mightBeRichText(widget->toolTip()) ? tip.toPlainText() : widget->toolTip();
    };
    EXPECT_EQ(shown(main->optSubBand[0]), marked);
    EXPECT_EQ(shown(main->optPreset[0]), marked);
    EXPECT_EQ(main->optSubBand[1]->toolTip(), QStringLiteral("Phone"));  // plain text stays as it is
    Close();
}

}  // namespace
