#include "receiver/BlockLoop.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "app/VB.h"
#include "app/VFOService.h"
#include "app/WavFileService.h"
#include "dsp/clsFFTFilter.h"
#include "receiver/AGC.h"
#include "receiver/ChainSteps.h"
#include "receiver/IQChain.h"
#include "receiver/RealChain.h"
#include "receiver/RequireObject.h"
#include "receiver/RozadAV8.h"
#include "vectorlib/DorurLib.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace frmMainDSP {

void PassThroughChain(int16_t*, int16_t*, int32_t) {}

namespace {

constexpr ReceiveChain DefaultRealChain = DoDSP;
constexpr ReceiveChain DefaultIQChain = DoDSPIQ;

constexpr int32_t MuteAttenuation = -40000;
constexpr int32_t ScopeSourceSoundCard = 0;
constexpr int32_t ScopeSourceAudioOut = 3;

QPointer<QTimer> scopeRedrawTimer;
QPointer<QTimer> postBlockTimer;

enum class Kind { Real, IQ };

// The recorder, whose absence (no main window yet) reads as closed.
int32_t PlayerMode() {
    WavFileService* wavFile = Recorder();
    return wavFile != nullptr ? wavFile->PlayerMode() : WavPlayerMode::Closed;
}

WavFileService& WavFile() {
    WavFileService* wavFile = Recorder();
    if (wavFile == nullptr) throw NoObjectError("frmMain.WavFile");
    return *wavFile;
}

RozadAV8& Card() {
    if (SoundCard == nullptr) throw NoObjectError("frmMain.SoundCard");
    return *SoundCard;
}

bool RecordingPlays() {
    const int32_t mode = PlayerMode();
    return mode == WavPlayerMode::Playing || mode == WavPlayerMode::PlayingRecording;
}

void AdvanceRing(int32_t& index) { index = (index + 1) % StatsRingLength; }

// The handler's steps: the real-input handler always skips a failing step, the I/Q handler
// outside development mode only.
ErrorPolicy::Steps HandlerSteps(Kind kind) {
    return kind == Kind::IQ ? ErrorPolicy::Steps("frmMain.ProcessBlockIQ")
                            : ErrorPolicy::Steps("frmMain.ProcessBlockReal", ErrorPolicy::Skip::Always);
}

// The recording in place of the live chain: it holds demodulated audio, so only the audio
// filter, the audio notch, a signal-meter entry and the level stage run on it.
void PlaybackPath(const ErrorPolicy::Steps& steps, int16_t* first) {
    float* audio = AudioBuf.data();
    steps.Run([&] { Int16ToFloat_S_2(first, audio, BlockSize); });
    steps.Run([&] { RequireObject(PublicVars.AFFilter, "AFFilter").Filter_FFT_S_1(audio); });
    if (steps.Holds([] { return RequireObject(PublicVars.NotchFilter, "NotchFilter").Active && PublicVars.NotchType == 0; })) {
        steps.Run([&] { RequireObject(PublicVars.NotchFilter, "NotchFilter").Filter_FFT_S_1(audio); });
    }
    steps.Run([&] {
        PowerSpectrum_S_2(audio, audio, LMSBlock.data(), BlockSize);
        ShiftVectorRight_S_1(PublicVars.RmsRing.data(), RmsRingLength);
        PublicVars.RmsRing[0] = Sum_S_1(LMSBlock.data(), BlockSize) / BlockSize;
    });
    steps.Run([&] { BlockLevelAGC(audio, audio); });
    steps.Run([&] { FloatToInt16_S_2(audio, first, BlockSize); });
}

void ProcessBlock(Kind kind, int16_t* first, int16_t* second) {
    BusyGuard busy(kind == Kind::IQ ? IQBlockBusy : RealBlockBusy);
    if (!busy) return;
    const ErrorPolicy::Steps steps = HandlerSteps(kind);
    const bool iq = kind == Kind::IQ;

    steps.Run([] { RequireObject(PublicVars.DSPProfiler, "DSPProfiler").StartTiming(); });
    if (steps.Holds(RecordingPlays)) steps.Run([&] { WavFile().GetNextSamples(first, BlockSize); });

    // The display shows the block as it arrives, the tuned frequency at the centre of its scale.
    if (!iq) steps.Run([] { Display().IQMode(false); });
    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == ScopeSourceSoundCard; })) {
        if (iq) steps.Run([] { Display().IQMode(false); });
        steps.Run([&] { Display().LoadSamples_INT16(first, second); });
        steps.Run([iq] {
            SpectrumAnalyserService& display = Display();
            double centre = RequireObject(PublicVars.VFO, "VFO").TunedFrequency() / 10.0;
            if (iq && !modSetupRX::VFOControl) centre -= PublicVars.BFOOffset;
            display.FOffset = VB::CLng(centre - (display.FEnd - display.FStart) / 2.0);
        });
        steps.Run([iq] { Display().ReverseSpectrum = iq ? PublicVars.IQSelectUpper : PublicVars.HiSideLo; });
    }

    // Q one sample late against I, carried on across blocks.
    if (iq && PublicVars.PhaseBitCorrection) {
        steps.Run([&] {
            std::copy_n(second, BlockSize, PhaseBitScratch.data());
            second[0] = PublicVars.LastQSample;
            PublicVars.LastQSample = PhaseBitScratch[BlockSize - 1];
            std::copy_n(PhaseBitScratch.data(), BlockSize - 1, second + 1);
        });
    }

    if (PublicVars.PerfStatsOn) {
        steps.Run([&] {
            InPeakRing[size_t(InPeakIndex)] = MaxValue_16(first, BlockSize);
            AdvanceRing(InPeakIndex);
        });
    }

    if (steps.Holds(RecordingPlays)) {
        PlaybackPath(steps, first);
    } else {
        steps.Run([&] { (iq ? IQChain : RealChain)(first, second, BlockSize); });
    }

    if (PublicVars.PerfStatsOn) {
        steps.Run([&] {
            OutPeakRing[size_t(OutPeakIndex)] = MaxValue_16(first, BlockSize);
            AdvanceRing(OutPeakIndex);
        });
    }

    // Muting attenuates the sound card only; the chains set the attenuation for every block,
    // so the mute ends with the first block after both flags are off.
    if (PublicVars.MuteAf) steps.Run([] { Card().OutputAttenuation(MuteAttenuation); });
    if (PublicVars.DRM.MuteAFOnDRM && PublicVars.DemodMode == DemodModes::DRM) {
        steps.Run([] { Card().OutputAttenuation(MuteAttenuation); });
    }
    // The recording takes the audio as it goes out, before the sound card's attenuation.
    if (steps.Holds([] { return PlayerMode() == WavPlayerMode::Recording; })) {
        steps.Run([&] { WavFile().AddSamples(first, BlockSize); });
    }
    steps.Run([&] {
        const std::span<const int16_t> audio(first, BlockSize);
        Card().Output(audio, audio, BlockSize);
    });

    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == ScopeSourceAudioOut; })) {
        steps.Run([] { Display().IQMode(false); });
        steps.Run([&] { Display().LoadSamples_INT16(first, iq ? first : second); });
        steps.Run([] { Display().ReverseSpectrum = true; });
    }

    double duration = 0;
    steps.Run([&] {
        Profiler& profiler = RequireObject(PublicVars.DSPProfiler, "DSPProfiler");
        profiler.StopTiming();
        duration = profiler.Duration;
    });
    // Near the end of the budget the desktop gets one pass, so that it stays responsive.
    const float load = BlockLoad(duration);
    if (load > PumpLoad) steps.Run(PumpMessages);
    if (PublicVars.PerfStatsOn) {
        steps.Run([&] {
            BlockTimeRing[size_t(BlockTimeIndex)] = VB::CLng(duration);
            AdvanceRing(BlockTimeIndex);
        });
    }
}

}  // namespace

ReceiveChain RealChain = DefaultRealChain;
ReceiveChain IQChain = DefaultIQChain;

void SoundCard_DataReady(std::span<int16_t> Channel1, std::span<int16_t> Channel2, int32_t) {
    int16_t* left = Channel1.data();
    int16_t* right = Channel2.data();
    // The two paths start from opposite orders; "L<->R" reverses both.
    if (PublicVars.IQMode) {
        if (PublicVars.FlipIQ) ProcessBlockIQ(left, right, BlockSize);
        else ProcessBlockIQ(right, left, BlockSize);
    } else {
        if (PublicVars.FlipIQ) ProcessBlockReal(right, left, BlockSize);
        else ProcessBlockReal(left, right, BlockSize);
    }
}

void SoundCard_DataOut(std::span<const int16_t>, int32_t, int32_t) {
    if (scopeRedrawTimer) scopeRedrawTimer->start(ScopeRedrawDelayMs);
    if (postBlockTimer) postBlockTimer->start(PostBlockDelayMs);
}

void ProcessBlockReal(int16_t* first, int16_t* second, int32_t) { ProcessBlock(Kind::Real, first, second); }

void ProcessBlockIQ(int16_t* first, int16_t* second, int32_t) { ProcessBlock(Kind::IQ, first, second); }

void SetBlockGeometry(RozadAV8& card) {
    card.FSampling(48000);
    card.NoChannelsIn(2);
    card.NoChannelsOut(1);
    card.NoBlocksInBuffer(4);
    card.SamplesPerEvent(BlockSize);
    card.BitsPerSample(16);
    card.Inp2OutpBufferRatio(2);
}

void ConnectSoundCard(RozadAV8& card, QTimer& scopeRedraw, QTimer& tmrPerfStats) {
    SoundCard = &card;
    scopeRedraw.setSingleShot(true);
    tmrPerfStats.setSingleShot(true);
    scopeRedrawTimer = &scopeRedraw;
    postBlockTimer = &tmrPerfStats;
    QObject::connect(&card, &RozadAV8::DataReady, &card, &SoundCard_DataReady);
    QObject::connect(&card, &RozadAV8::DataOut, &card, &SoundCard_DataOut);
    QObject::connect(&card, &QObject::destroyed, [&card] {
        if (SoundCard == &card) SoundCard = nullptr;
    });
}

void ResetBlockLoopForTest() {
    RealBlockBusy = IQBlockBusy = false;
    InPeakRing.fill(0);
    OutPeakRing.fill(0);
    BlockTimeRing.fill(0);
    InPeakIndex = OutPeakIndex = BlockTimeIndex = 0;
    PhaseBitScratch.fill(0);
    RealChain = DefaultRealChain;
    IQChain = DefaultIQChain;
    scopeRedrawTimer = nullptr;
    postBlockTimer = nullptr;
}

}  // namespace frmMainDSP
