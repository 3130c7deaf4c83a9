// A band plan's settings block in use: applied to the receiver (the switches and choices set
// first, then shown on their controls without running a click's handler, which may refuse a
// value in some state; the values through the labels' own handlers), captured back from the
// live receiver, and kept up to date by the 300 ms tracking tick.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "mainwindow/UserControls.h"
#include "receiver/ReceivePath.h"
#include "recorder/clsWavFile.h"
#include "receiver/IQChain.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <cmath>

namespace {

WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }

// Sets a record's value and runs its handler.
void ApplyValue(int16_t index, float value) {
    Record(index).Value = value;
    modWheelMouse::RunHandler(index);
}

// As ApplyValue, and the label shows the value in the record's format.
void ApplyShownValue(int16_t index, float value) {
    ApplyValue(index, value);
    modWheelMouse::WriteValue(Record(index));
}

// Selects option `index` (its click runs when it was not selected); false for an index outside
// the array.
template <size_t Count>
bool Select(const std::array<QRadioButton*, Count>& buttons, int32_t index) {
    if (index < 0 || size_t(index) >= Count) return false;
    buttons[size_t(index)]->setChecked(true);
    return true;
}

clsLMSFilter_S& Filter(const std::shared_ptr<clsLMSFilter_S>& filter, const char* name) {
    if (!filter) throw NoObjectError(name);
    return *filter;
}

// A preset stays active while the receiver is within this many Hz of it.
constexpr double PresetReleaseHz = 500;

}  // namespace

void frmMain::ApplyPreset(BandSettings& block) {
    // Dropped when entered again: by the controls it sets itself (nothing here waits); the outer call applies the block.
    const BusyGuard busy(applyPresetBusy_);
    if (!busy) return;
    const BusyGuard applying(PublicVars.ApplyingPreset);
    const ErrorPolicy::Steps steps("frmMain.ApplyPreset");
    SharedState& v = PublicVars;
    clsVFO& vfo = SharedVFO();

    // A block never tuned (a sub-band not used yet) leaves the receiver where it is.
    appliedFrequencyReached_ = block.FreqCurrent < 1;
    if (block.FreqCurrent >= 1) {
        steps.Run([&] {
            vfo.TunedFrequency(block.FreqCurrent * 10);
            Display7Seg(vfo.FormattedTunedFreq());
            // The VFO holds a frequency beyond the model's limits at the nearest limit.
            appliedFrequencyReached_ = vfo.TunedFrequency() == int64_t(block.FreqCurrent) * 10;
        });
    }
    steps.Run([&] {
        // The block's position is read on the side it was stored on, which the block names and
        // the apply selects below; the offset from that side's centre is what the side keeps.
        const bool hiSideLo = !block.LowSideLO;
        const int32_t position =
            ReceiveOffset::PositionOfStored(block.RITCurrent, block.BFOCurrent, v.IQMode, hiSideLo);
        Tuning::Offset(position - ReceiveOffset::Centre(v.IQMode, hiSideLo));
    });
    imgTuneStepLock->setVisible(vfo.TuneStepLock());
    steps.Run([&] {
        chkTuneLo->setChecked(block.LowSideLO);
        chkTuneLo_Click();
    });
    steps.Run([&] {
        if (Select(optMode, block.DemodMode)) optMode_Click(int16_t(block.DemodMode));
    });
    // A mode outside the presets selects none: the edges below come from the blocks' own values.
    steps.Run([&] {
        if (Select(optFilter, block.FilterMode)) optFilter_Click(int16_t(block.FilterMode));
    });
    steps.Run([&] {
        chkMusic->setChecked(false);
        chkMusic->setChecked(block.MusicModeActive);
    });
    steps.Run([&] { chkDynFilter->setChecked(block.DynFilterActive); });
    steps.Run([&] {
        const bool preset = block.FilterMode >= 0 && size_t(block.FilterMode) < optFilter.size();
        const VariableFilter* row = preset ? &v.AFFilterTable.at(size_t(v.FilterMode)) : nullptr;
        const auto edge = [&](int32_t stored, int32_t presetDefault, int16_t index) {
            return stored >= 0 ? float(stored) : row != nullptr ? float(presetDefault) : Record(index).Value;
        };
        ApplyShownValue(lblFilterHiIndex, edge(block.FilterHi, row ? row->DefHi : 0, lblFilterHiIndex));
        ApplyShownValue(lblFilterLoIndex, edge(block.FilterLo, row ? row->DefLo : 0, lblFilterLoIndex));
    });
    steps.Run([&] { RestoreIFFilter(block.IFFilterActive, block.IFFilterMode); });
    steps.Run([&] {
        const VariableFilter& entry = v.IFFilterTable.at(size_t(v.IFFilterMode)).at(size_t(v.DemodMode));
        ApplyShownValue(lblIFHiIndex, float(block.IFFilterHi >= 0 ? block.IFFilterHi : entry.Hi));
        ApplyShownValue(lblIFLoIndex, float(block.IFFilterLo >= 0 ? block.IFFilterLo : entry.Lo));
    });
    steps.Run([&] { RestoreNotch(block); });
    steps.Run([&] { ApplyShownValue(lblNotchCIndex, float(block.NotchFilterCenter)); });
    steps.Run([&] {
        if (block.NotchFilterWidth >= 0) ApplyShownValue(lblNotchWIndex, float(block.NotchFilterWidth));
    });
    steps.Run([&] { ApplyAGC(block); });
    steps.Run([&] { MouseOverS::lblAGCAttack_Wheel(receivePath_.get()); });
    steps.Run([&] { MouseOverS::lblAGCDecay_Wheel(receivePath_.get()); });
    steps.Run([&] { ApplyValue(lblOutVolIndex, block.OutputAttenuation); });
    steps.Run([&] {
        v.NBOn = block.AFNRActive;
        SetQuietly(*chkNB, v.NBOn);
        const WheelControl& level = Record(lblNBIndex);
        ApplyValue(lblNBIndex, float((level.Max - level.Min) * 2.5 * block.NBLevel));
    });
    steps.Run([&] { ApplyNoiseReducer(block); });
    steps.Run([&] { ApplyLMSNotch(block); });
    steps.Run([&] { ShowUserControls(*this); });
    steps.Run([&] { Recorder().NewLogRecord(vfo.TunedFrequency()); });
}

void frmMain::ApplyAGC(BandSettings& block) {
    SharedState& v = PublicVars;
    if (block.AGCMode < 0) {
        if (savedAGCMode_ == 0) savedAGCMode_ = 1;
        optAGC_Click(int16_t(savedAGCMode_));
        // With the AGC off the click leaves the labels as they were: they take the speed's row, so
        // that their handlers, run next, keep that row instead of writing stale values into it.
        const VariableAGC& row = v.AGCTable.at(size_t(v.AGCMode));
        Record(lblAGCAttackIndex).Value = float(row.Attack);
        Record(lblAGCDecayIndex).Value = float(row.Decay);
        return;
    }
    // A speed is chosen with the AGC on (with it off a click on a speed is undone); the box takes
    // the block's state once the speed and its times are in.
    chkAGC->setChecked(true);
    if (v.AGCMode < UserAGCMode) {
        savedAGCMode_ = v.AGCMode;
        v.AGCMode = UserAGCMode;
    }
    VariableAGC& user = v.AGCTable.at(size_t(UserAGCMode));
    user.Attack = VB::CLng(block.AGCAttack);
    user.Decay = VB::CLng(block.AGCDecay);
    optAGC_Click(int16_t(block.AGCMode));
    // Only the maximum is held: the block keeps what the receiver can take.
    WheelControl& attack = Record(lblAGCAttackIndex);
    block.AGCAttack = std::min(block.AGCAttack, attack.Max);
    WheelControl& decay = Record(lblAGCDecayIndex);
    block.AGCDecay = std::min(block.AGCDecay, decay.Max);
    // The block's times are the user speed's. A fixed speed keeps the times its click loaded:
    // the labels' handlers, run next, store the labels into the speed in force, and the block's
    // times (10 and 10 in a block without AGC keys) would overwrite "Normal" with 1 s and 1 ms.
    if (v.AGCMode == UserAGCMode) {
        attack.Value = block.AGCAttack;
        decay.Value = block.AGCDecay;
    }
    chkAGC->setChecked(block.AGCOn);
}

void frmMain::ApplyNoiseReducer(const BandSettings& block) {
    PublicVars.NROn = block.LMSNRActive;
    SetQuietly(*chkNoiseReducer, block.LMSNRActive);
    optNR_Click(int16_t(block.LMSNROpt));
    SelectQuietly(optNR, block.LMSNROpt);
    sldNoiseReducer->setValue(VB::CLng(block.LMSNRMu * 100000));
    ApplyNoiseReducerSlider();
    clsLMSFilter_S& reducer = Filter(Path().LMSNoiseReducer, "LMSNoiseReducer");
    reducer.Active(block.LMSNRActive);
    reducer.Algorithm(block.LMSNRAlgorithm);
    reducer.DelayLineLen(block.LMSNRDelayLineLen);
    reducer.FilterTaps(block.LMSNRFilterTaps);
    reducer.LeakageFactor(block.LMSNRLeakageFactor);
    reducer.Mu(block.LMSNRMu);
    reducer.NormaliseGain(block.LMSNRNormaliseGain);
    reducer.Strength(block.LMSNRStrength);
    // The slider stops at its end; its tip shows the Mu the reducer kept.
    ShowNoiseReducerMu();
    frNoiseReducer->setTitle(reducer.Algorithm() == 1 ? QStringLiteral("NR(b)") : QStringLiteral("NR(a)"));
}

void frmMain::ApplyLMSNotch(const BandSettings& block) {
    chkLMSNotch->setChecked(block.LMSNotchActive);
    clsLMSFilter_S& notch = Filter(Path().LMSNotchFilter, "LMSNotchFilter");
    notch.Active(block.LMSNotchActive);
    notch.Algorithm(block.LMSNotchAlgorithm);
    // Each record shows what the filter kept of the block's value.
    notch.DelayLineLen(block.LMSNotchDelayLineLen);
    ApplyValue(lblLMSDelayLineLenIndex, float(notch.DelayLineLen()));
    notch.FilterTaps(block.LMSNotchFilterTaps);
    ApplyValue(lblLMSFilterTapsIndex, float(notch.FilterTaps()));
    notch.LeakageFactor(block.LMSNotchLeakageFactor);
    ApplyValue(lblLMSLeakageFactorIndex, float(notch.LeakageFactor() * 100000));
    notch.Mu(block.LMSNotchMu);
    ApplyValue(lblLMSMuIndex, float(notch.Mu() * 100000));
    notch.NormaliseGain(block.LMSNotchNormaliseGain);
    chkLMSNormaliseGain->setChecked(notch.NormaliseGain());
    notch.Algorithm(block.LMSNotchAlgorithm);
    // Kept for the block, which the close captures from the filter.
    notch.Opt(block.LMSNotchOpt);
    chkLMSAlgorithmB->setChecked(notch.Algorithm() == 1);
}

void frmMain::CapturePreset(BandSettings& block) {
    const SharedState& v = PublicVars;
    block.Changed = true;
    block.FreqCurrent = VB::CLng(SharedVFO().TunedFrequency() / 10.0);
    block.RITCurrent = ReceiveOffset::StoredPosition(v.RITSetting, v.IQMode, v.HiSideLo);
    block.BFOCurrent = v.BFOOffset;
    block.LowSideLO = !v.HiSideLo;
    block.FilterHi = v.FilterHi;
    block.FilterLo = v.FilterLo;
    // The IF edges as their labels hold them, which is where the apply puts them back;
    // PublicVars.IFFilterLo may hold the tracked band's reach below the carrier instead.
    block.IFFilterHi = VB::CLng(Record(lblIFHiIndex).Value);
    block.IFFilterLo = VB::CLng(Record(lblIFLoIndex).Value);
    if (v.AGCMode >= 0 && size_t(v.AGCMode) < v.AGCTable.size()) {
        const VariableAGC& row = v.AGCTable[size_t(v.AGCMode)];
        block.AGCAttack = float(row.Attack);
        block.AGCDecay = float(row.Decay);
    }
    block.NotchFilterCenter = VB::CLng(Record(lblNotchCIndex).Value);
    block.NotchFilterWidth = VB::CLng(Record(lblNotchWIndex).Value);
    block.OutputAttenuation = Record(lblOutVolIndex).Value;
    block.NBLevel = v.NBLevel;
    // The switches and choices as the front panel's table keeps them.
    CaptureUserControls(*this, block);
    const frmMainDSP::ReceivePath* rx = receivePath_.get();
    if (const clsLMSFilter_S* reducer = rx != nullptr ? rx->LMSNoiseReducer.get() : nullptr) {
        block.LMSNRAlgorithm = reducer->Algorithm();
        block.LMSNRFilterTaps = reducer->FilterTaps();
        block.LMSNRDelayLineLen = reducer->DelayLineLen();
        block.LMSNRMu = reducer->Mu();
        block.LMSNRLeakageFactor = reducer->LeakageFactor();
        block.LMSNRNormaliseGain = reducer->NormaliseGain();
        block.LMSNROpt = reducer->Opt();
    }
    if (const clsLMSFilter_S* notch = rx != nullptr ? rx->LMSNotchFilter.get() : nullptr) {
        block.LMSNotchAlgorithm = notch->Algorithm();
        block.LMSNotchFilterTaps = notch->FilterTaps();
        block.LMSNotchDelayLineLen = notch->DelayLineLen();
        block.LMSNotchMu = notch->Mu();
        block.LMSNotchLeakageFactor = notch->LeakageFactor();
        block.LMSNotchNormaliseGain = notch->NormaliseGain();
        block.LMSNotchOpt = notch->Opt();
    }
    if (const clsNoiseBlanker* blanker = rx != nullptr ? rx->NoiseBlanker.get() : nullptr) {
        block.NoiseBlankerAlgorithm = blanker->BlankerAlgorithm();
        block.NoiseBlankerThreshold = double(blanker->Threshold());
    }
}

BandSettings frmMain::ReceiverBlock() {
    BandSettings block;
    CapturePreset(block);
    const frmMainDSP::ReceivePath* rx = receivePath_.get();
    if (const clsLMSFilter_S* reducer = rx != nullptr ? rx->LMSNoiseReducer.get() : nullptr) {
        block.LMSNRStrength = reducer->Strength();
    }
    if (const clsLMSFilter_S* notch = rx != nullptr ? rx->LMSNotchFilter.get() : nullptr) {
        block.LMSNotchStrength = notch->Strength();
    }
    return block;
}

void frmMain::tmrSubBands_Timer() {
    // Dropped when entered again: the next tick tracks the sub-band again.
    const BusyGuard busy(subBandsTickBusy_);
    if (!busy) return;
    const SharedState& v = PublicVars;
    // Without a receiver set up there is nothing to follow; the tick must not throw into the loop.
    if (!v.VFO) return;
    const int32_t tuned = SharedVFO().TunedFrequency();
    ErrorPolicy::RunStep("frmMain.tmrSubBands_Timer", [&] { Recorder().NewLogRecord(tuned); });
    if (v.ApplyingPreset || modBandPlan::LoadingBandPlan || v.DRM.DreamStarting) return;
    const int32_t bandIndex = modBandPlan::CurrentMainBandIndex;
    if (bandIndex < 0 || size_t(bandIndex) >= modBandPlan::MainBands.size()) return;
    MainBandRecord& band = modBandPlan::MainBands[size_t(bandIndex)];
    if (band.ActiveSubBand < 0 || band.ActiveSubBand >= SubBandsPerBand) return;
    SubBandRecord& subBand = band.SubBands[size_t(band.ActiveSubBand)];
    const int32_t p = subBand.ActivePreset;
    if (p < 0 || p >= PresetsPerSubBandSlots) return;
    PresetRecord& preset = subBand.Presets[size_t(p)];
    if (preset.Active && std::abs(tuned / 10.0 - preset.Settings.FreqCurrent) > PresetReleaseHz) {
        preset.Active = false;
        ReleasePresetButton(size_t(p));
    }
    // A value no control can hold (from a band plan, say) must not end the program from a timer.
    if (!preset.Active) {
        if (ReceiverInSubBand(subBand, tuned / 10.0)) {
            ErrorPolicy::RunStep("frmMain.tmrSubBands_Timer", [&] { CapturePreset(subBand.Settings); });
        }
    } else if (v.AutoTrackPresets) {
        const int32_t frequency = preset.Settings.FreqCurrent;
        ErrorPolicy::RunStep("frmMain.tmrSubBands_Timer", [&] { CapturePreset(preset.Settings); });
        preset.Settings.FreqCurrent = frequency;
    }
}

bool frmMain::ReceiverInSubBand(const SubBandRecord& subBand, double hz) const {
    if (subBand.FreqMin < 0 && subBand.FreqMax < 0) return appliedFrequencyReached_;
    return (subBand.FreqMin < 0 || hz >= subBand.FreqMin) && (subBand.FreqMax < 0 || hz <= subBand.FreqMax);
}
