// A band plan's settings block in use: applied to the receiver (the switches and choices set
// first, then shown on their controls without running a click's handler, which may refuse a
// value in some state; the values set through the labels' setters, which show them), captured
// back from the live receiver, and kept up to date by the 300 ms tracking tick.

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
#include "mainwindow/ValueHandlers.h"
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

// Whether `index` is one of the options.
template <size_t Count>
bool Among(const std::array<QRadioButton*, Count>&, int32_t index) {
    return index >= 0 && size_t(index) < Count;
}

clsLMSFilter_S& Filter(const std::shared_ptr<clsLMSFilter_S>& filter, const char* name) {
    if (!filter) throw NoObjectError(name);
    return *filter;
}

// A preset stays active while the receiver is within this many Hz of it.
constexpr double PresetReleaseHz = 500;

}  // namespace

void frmMain::ApplyPreset(BandSettings& block) {
    // A block applied while this one waits (a tuning on a slow port) is applied after it, from a
    // copy: what the apply keeps within the receiver's reach goes back into this block only.
    const BusyGuard busy(applyPresetBusy_, [this, copy = block]() mutable { ApplyPreset(copy); });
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
    steps.Run([&] { SetLowSideLO(block.LowSideLO); });
    steps.Run([&] {
        if (Among(optMode, block.DemodMode)) SetDemodMode(int16_t(block.DemodMode));
    });
    // A mode outside the presets selects none: the edges below come from the blocks' own values.
    steps.Run([&] {
        if (!Among(optFilter, block.FilterMode)) return;
        SelectQuietly(optFilter, block.FilterMode);
        SetAudioPreset(int16_t(block.FilterMode));
    });
    // Music mode is left and taken again, so that its low edge is the one it keeps.
    steps.Run([&] {
        if (v.MusicModeActive) SetMusicMode(false);
        if (block.MusicModeActive) SetMusicMode(true);
    });
    steps.Run([&] {
        if (v.DynFilterActive != block.DynFilterActive) SetDynFilter(block.DynFilterActive);
    });
    steps.Run([&] {
        const bool preset = block.FilterMode >= 0 && size_t(block.FilterMode) < optFilter.size();
        const VariableFilter* row = preset ? &v.AFFilterTable.at(size_t(v.FilterMode)) : nullptr;
        const auto edge = [&](int32_t stored, int32_t presetDefault, int32_t inForce) {
            return stored >= 0 ? stored : row != nullptr ? presetDefault : inForce;
        };
        MouseOverS::SetFilterEdges(edge(block.FilterLo, row ? row->DefLo : 0, v.FilterLo),
                                   edge(block.FilterHi, row ? row->DefHi : 0, v.FilterHi));
    });
    steps.Run([&] { RestoreIFFilter(block.IFFilterActive, block.IFFilterMode); });
    steps.Run([&] {
        const VariableFilter& entry = v.IFFilterTable.at(size_t(v.IFFilterMode)).at(size_t(v.DemodMode));
        const int32_t hi = block.IFFilterHi >= 0 ? block.IFFilterHi : entry.Hi;
        const int32_t lo = block.IFFilterLo >= 0 ? block.IFFilterLo : entry.Lo;
        MouseOverS::SetIFEdge(true, hi);
        MouseOverS::SetIFEdge(false, lo);
    });
    steps.Run([&] { RestoreNotch(block); });
    steps.Run([&] { MouseOverS::SetNotchCentre(float(block.NotchFilterCenter), receivePath_.get()); });
    steps.Run([&] {
        if (block.NotchFilterWidth >= 0) MouseOverS::SetNotchWidth(float(block.NotchFilterWidth));
    });
    steps.Run([&] { ApplyAGC(block); });
    steps.Run([&] { MouseOverS::SetAGCDecayTime(Record(lblAGCAttackIndex).Value, receivePath_.get()); });
    steps.Run([&] { MouseOverS::SetAGCAttackTime(Record(lblAGCDecayIndex).Value, receivePath_.get()); });
    steps.Run([&] { SetOutputLevel(block.OutputAttenuation); });
    steps.Run([&] {
        v.NBOn = block.AFNRActive;
        SetQuietly(*chkNB, v.NBOn);
        const WheelControl& level = Record(lblNBIndex);
        SetNBLevel(float((level.Max - level.Min) * 2.5 * block.NBLevel));
    });
    steps.Run([&] { ApplyNoiseReducer(block); });
    steps.Run([&] { ApplyLMSNotch(block); });
    steps.Run([&] { ShowUserControls(*this); });
    steps.Run([&] { Recorder().NewLogRecord(vfo.TunedFrequency()); });
}

void frmMain::ApplyAGC(BandSettings& block) {
    SharedState& v = PublicVars;
    // No speed in the block: the one in force before the user speed while the AGC is on; with it
    // off the speed stays. Either way the labels and the AGC take the speed's row.
    if (block.AGCMode < 0) {
        if (savedAGCMode_ == 0) savedAGCMode_ = 1;
        SetAGCSpeed(int16_t(v.AGCOn ? savedAGCMode_ : v.AGCMode));
        return;
    }
    if (v.AGCMode < UserAGCMode) savedAGCMode_ = v.AGCMode;
    VariableAGC& user = v.AGCTable.at(size_t(UserAGCMode));
    user.Attack = VB::CLng(block.AGCAttack);
    user.Decay = VB::CLng(block.AGCDecay);
    SetAGCSpeed(int16_t(block.AGCMode));
    // Only the maximum is held: the block keeps what the receiver can take.
    WheelControl& attack = Record(lblAGCAttackIndex);
    block.AGCAttack = std::min(block.AGCAttack, attack.Max);
    WheelControl& decay = Record(lblAGCDecayIndex);
    block.AGCDecay = std::min(block.AGCDecay, decay.Max);
    // The block's times are the user speed's. A fixed speed keeps the times its setting loaded,
    // which the labels show: the block's (10 and 10 in a block without AGC keys) would be 1 s and
    // 1 ms on "Normal".
    if (v.AGCMode == UserAGCMode) {
        attack.Value = block.AGCAttack;
        decay.Value = block.AGCDecay;
    }
    SetAGCOn(block.AGCOn);
}

void frmMain::RestoreAGCTimes(const BandSettings& block) {
    if (block.AGCMode < 0 || block.AGCMode >= UserAGCMode) return;
    VariableAGC& row = PublicVars.AGCTable.at(size_t(block.AGCMode));
    row.Attack = VB::CLng(std::min(block.AGCAttack, Record(lblAGCAttackIndex).Max));
    row.Decay = VB::CLng(std::min(block.AGCDecay, Record(lblAGCDecayIndex).Max));
    SetAGCSpeed(int16_t(block.AGCMode));
}

void frmMain::ApplyNoiseReducer(const BandSettings& block) {
    PublicVars.NROn = block.LMSNRActive;
    SetQuietly(*chkNoiseReducer, block.LMSNRActive);
    SetNRStrength(int16_t(block.LMSNROpt));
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
    SetLMSNotchOn(block.LMSNotchActive);
    clsLMSFilter_S& notch = Filter(Path().LMSNotchFilter, "LMSNotchFilter");
    notch.Algorithm(block.LMSNotchAlgorithm);
    notch.DelayLineLen(block.LMSNotchDelayLineLen);
    notch.FilterTaps(block.LMSNotchFilterTaps);
    notch.LeakageFactor(block.LMSNotchLeakageFactor);
    notch.Mu(block.LMSNotchMu);
    notch.NormaliseGain(block.LMSNotchNormaliseGain);
    // Kept for the block, which the close captures from the filter.
    notch.Opt(block.LMSNotchOpt);
    // The LMS panel's labels and boxes write into the filter it shows, so the notch's values never
    // go through their handlers: an open panel shows its own filter again, a closed one the
    // notch as the filter kept it.
    if (!frLMSAdjust->isHidden()) {
        LoadLMSLabels(LMSAdjustFilter());
        return;
    }
    for (const auto& [index, value] : {std::pair{lblLMSDelayLineLenIndex, float(notch.DelayLineLen())},
                                       std::pair{lblLMSFilterTapsIndex, float(notch.FilterTaps())},
                                       std::pair{lblLMSLeakageFactorIndex, float(notch.LeakageFactor() * 100000)},
                                       std::pair{lblLMSMuIndex, float(notch.Mu() * 100000)}}) {
        Record(index).Value = value;
        modWheelMouse::WriteValue(Record(index));
    }
    SetQuietly(*chkLMSNormaliseGain, notch.NormaliseGain());
    SetQuietly(*chkLMSAlgorithmB, notch.Algorithm() == 1);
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
    // A band plan's block holds the one centre in use; the receiver keeps the other place's too.
    block.NotchFilterCenterOther = VB::CLng(IdleNotchCentre());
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
