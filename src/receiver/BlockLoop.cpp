#include "receiver/BlockLoop.h"

#include "app/BusyGuard.h"
#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SpectrumAnalyserService.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/WavFileService.h"
#include "dsp/clsFFTFilter.h"
#include "platform/Clock.h"
#include "receiver/ChainSteps.h"
#include "receiver/ReceivePath.h"
#include "receiver/RequireObject.h"
#include "receiver/RozadAV8.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace frmMainDSP {

void PassThroughChain(ReceivePath&, int16_t*, int16_t*, int32_t) {}

namespace {

constexpr int32_t MuteAttenuation = -40000;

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

RozadAV8& Card(const ReceivePath& rx) {
    if (rx.SoundCard == nullptr) throw NoObjectError("frmMain.SoundCard");
    return *rx.SoundCard;
}

bool RecordingPlays() {
    const int32_t mode = PlayerMode();
    return mode == WavPlayerMode::Playing || mode == WavPlayerMode::PlayingRecording;
}

// A paused playback keeps the output: its silent blocks, not the live receiver.
bool PlaybackHoldsOutput() {
    WavFileService* wavFile = Recorder();
    return RecordingPlays() || (wavFile != nullptr && wavFile->PlaybackPaused());
}

void AdvanceRing(int32_t& index) { index = (index + 1) % StatsRingLength; }

constexpr int64_t TicksPerMs = Clock::TicksPerSecond / 1000;
constexpr auto SpacingTicks = int64_t(PlayedBlockSpacing * Clock::TicksPerSecond);

// Arms the next wake-up owed: at once, or a spacing after the last one was due.
void ArmPlayedBlockTick(BlockLoopState& loop) {
    if (!loop.PostBlockTimer || loop.PlayedBlocksOwed <= 0) return;
    const int64_t now = CurrentClock().NowTicks();
    const int64_t due = loop.LastTickDue ? std::max(now, *loop.LastTickDue + SpacingTicks) : now;
    loop.NextTickDue = due;
    loop.PostBlockTimer->start(int((due - now + TicksPerMs - 1) / TicksPerMs));
}

// A tick: its wake-up taken, the next one owed armed. A tick more than half a spacing late (the
// desktop thread was held) spaces the next from now, so that those still owed do not come in a burst.
void TakePlayedBlockTick(BlockLoopState& loop) {
    const int64_t now = CurrentClock().NowTicks();
    loop.LastTickDue = now - loop.NextTickDue > SpacingTicks / 2 ? now : loop.NextTickDue;
    loop.PlayedBlocksOwed = std::max(loop.PlayedBlocksOwed - 1, 0);
    ArmPlayedBlockTick(loop);
}

// The handler's steps: the real-input handler always skips a failing step, the I/Q handler
// outside development mode only.
ErrorPolicy::Steps HandlerSteps(Kind kind) {
    return kind == Kind::IQ ? ErrorPolicy::Steps("frmMain.ProcessBlockIQ")
                            : ErrorPolicy::Steps("frmMain.ProcessBlockReal", ErrorPolicy::Skip::Always);
}

// The recording in place of the live chain: it holds demodulated audio, so only the audio
// filter, the audio notch, a signal-meter entry and the level stage run on it.
void PlaybackPath(ReceivePath& rx, const ErrorPolicy::Steps& steps, int16_t* first) {
    float* audio = rx.AudioBuf.data();
    float* squares = rx.LMSBlock.data();
    Int16ToFloat_S_2(first, audio, BlockSize);
    // A playback started anew (Play, a seek, another file) holds nothing of the place played
    // before: each filter on its way forgets the last samples it has.
    steps.Run([&] {
        BlockLoopState& loop = rx.Loop;
        const int64_t starts = WavFile().PlaybackStarts();
        if (starts == loop.PlaybackStartsFiltered) return;
        loop.PlaybackStartsFiltered = starts;
        loop.PlaybackUpsampling.Clear();
        const FilterSet& f = rx.Filters;
        for (clsFFTFilter* filter : {f.AFFilter.get(), f.NotchFilter.get(), f.NotchFilter2.get()}) {
            if (filter != nullptr) filter->ClearOverlap();
        }
    });
    // Brought back to the recorded level in floating point, where no sample can clip, and rid of
    // the images the zero-stuffing made.
    steps.Run([&] { rx.Loop.PlaybackUpsampling.Filter(audio, WavFile().PlaybackGain()); });
    steps.Run([&] { RequireObject(rx.Filters.AFFilter, "AFFilter").Filter_FFT_S_1(audio); });
    if (steps.Holds([&] { return RequireObject(rx.Filters.NotchFilter, "NotchFilter").Active && PublicVars.NotchType == 0; })) {
        steps.Run([&] { rx.FilterNotch(audio); });
    }
    PowerSpectrum_S_2(audio, audio, squares, BlockSize);
    ShiftVectorRight_S_1(rx.Levels.RmsRing.data(), RmsRingLength);
    rx.Levels.RmsRing[0] = Sum_S_1(squares, BlockSize) / BlockSize;
    BlockLevelAGC(rx, audio, audio);
    FloatToInt16_S_2(audio, first, BlockSize);
}

void ProcessBlock(ReceivePath& rx, Kind kind, int16_t* first, int16_t* second) {
    BlockLoopState& loop = rx.Loop;
    // Dropped when entered again: a block notification inside a block; the block loop counts
    // it and the ring keeps the data.
    BusyGuard busy(kind == Kind::IQ ? loop.IQBlockBusy : loop.RealBlockBusy);
    if (!busy) {
        ++loop.DroppedBlocks;
        return;
    }
    const ErrorPolicy::Steps steps = HandlerSteps(kind);
    const bool iq = kind == Kind::IQ;
    // A played file waits for the sound card: while its output ring is full (playback started
    // late or stalled) the file is not read on, so none of it is let go.
    const bool fromFile = steps.Holds(PlaybackHoldsOutput);
    if (fromFile && rx.SoundCard != nullptr && rx.SoundCard->OutputFull()) return;

    steps.Run([] { RequireObject(PublicVars.DSPProfiler, "DSPProfiler").StartTiming(); });
    if (fromFile) steps.Run([&] { WavFile().GetNextSamples(first, BlockSize); });

    // The sound card's block as it arrives (the chain and the Q delay change it in place), in the
    // half the chain demodulates it in.
    rx.Tap.Clear();
    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == DisplaySource::SoundCard; })) {
        rx.Tap.Keep({DisplaySource::SoundCard, iq, Tuning::IF().Upper}, first, second);
    }

    // Q one sample late against I, carried on across blocks.
    if (iq && PublicVars.PhaseBitCorrection) {
        std::copy_n(second, BlockSize, loop.PhaseBitScratch.data());
        second[0] = loop.LastQSample;
        loop.LastQSample = loop.PhaseBitScratch[BlockSize - 1];
        std::copy_n(loop.PhaseBitScratch.data(), BlockSize - 1, second + 1);
    }

    if (PublicVars.PerfStatsOn) {
        loop.InPeakRing[size_t(loop.InPeakIndex)] = MaxValue_16(first, BlockSize);
        AdvanceRing(loop.InPeakIndex);
    }

    if (steps.Holds(PlaybackHoldsOutput)) {
        PlaybackPath(rx, steps, first);
    } else {
        steps.Run([&] { (iq ? loop.IQChain : loop.RealChain)(rx, first, second, BlockSize); });
    }

    if (PublicVars.PerfStatsOn) {
        loop.OutPeakRing[size_t(loop.OutPeakIndex)] = MaxValue_16(first, BlockSize);
        AdvanceRing(loop.OutPeakIndex);
    }

    // Muting attenuates the sound card only; the chains set the attenuation for every block,
    // so the mute ends with the first block after both flags are off.
    if (PublicVars.MuteAf) steps.Run([&] { Card(rx).OutputAttenuation(MuteAttenuation); });
    if (PublicVars.DRM.MuteAFOnDRM && PublicVars.DemodMode == DemodModes::DRM) {
        steps.Run([&] { Card(rx).OutputAttenuation(MuteAttenuation); });
    }
    // The recording takes the audio as it goes out, before the sound card's attenuation.
    if (steps.Holds([] { return PlayerMode() == WavPlayerMode::Recording; })) {
        steps.Run([&] { WavFile().AddSamples(first, BlockSize); });
    }
    steps.Run([&] {
        const std::span<const int16_t> audio(first, BlockSize);
        Card(rx).Output(audio, audio, BlockSize, fromFile ? RozadAV8::BlockSource::File : RozadAV8::BlockSource::Live);
    });
    steps.Run([&] {
        WavFileService* wavFile = Recorder();
        if (wavFile == nullptr || !wavFile->DataEnded()) loop.PlaybackEndBlock = -1;
        else if (loop.PlaybackEndBlock < 0) loop.PlaybackEndBlock = Card(rx).OutputBlocks();
    });

    if (steps.Holds([] { return Display().Active && PublicVars.ScopeSource == DisplaySource::AudioOut; })) {
        rx.Tap.Point({DisplaySource::AudioOut, iq, false}, first, iq ? first : second);
    }
    LoadDisplay(rx.Tap, iq, steps);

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
            loop.BlockTimeRing[size_t(loop.BlockTimeIndex)] = VB::CLng(duration);
            AdvanceRing(loop.BlockTimeIndex);
        });
    }
}

}  // namespace

void SoundCard_DataReady(ReceivePath& rx, std::span<int16_t> Channel1, std::span<int16_t> Channel2, int32_t) {
    int16_t* left = Channel1.data();
    int16_t* right = Channel2.data();
    // The two paths start from opposite orders; "L<->R" reverses both.
    if (PublicVars.IQMode) {
        if (PublicVars.FlipIQ) ProcessBlockIQ(rx, left, right, BlockSize);
        else ProcessBlockIQ(rx, right, left, BlockSize);
    } else {
        if (PublicVars.FlipIQ) ProcessBlockReal(rx, right, left, BlockSize);
        else ProcessBlockReal(rx, left, right, BlockSize);
    }
}

void SoundCard_DataOut(ReceivePath& rx, std::span<const int16_t>, int32_t, int32_t) {
    // A file's end is heard before the player ends it (and its owner may switch the sound off).
    BlockLoopState& loop = rx.Loop;
    if (loop.PlaybackEndBlock >= 0 && rx.SoundCard != nullptr && rx.SoundCard->HeardBlocks() >= loop.PlaybackEndBlock) {
        loop.PlaybackEndBlock = -1;
        if (WavFileService* wavFile = Recorder(); wavFile != nullptr) wavFile->FinishPlayback();
    }
    if (!loop.PostBlockTimer) return;
    // While wake-ups are owed the timer is armed: one stopped from outside cancelled them.
    if (!loop.PostBlockTimer->isActive()) loop.PlayedBlocksOwed = 0;
    loop.PlayedBlocksOwed = std::min(loop.PlayedBlocksOwed + 1, MostPlayedBlocksOwed);
    if (!loop.PostBlockTimer->isActive()) ArmPlayedBlockTick(loop);
}

int32_t PlaybackDelay(const ReceivePath& rx) {
    const WavFileService* wavFile = Recorder();
    int32_t delay = rx.Loop.PlaybackUpsampling.Delay(wavFile != nullptr ? wavFile->PlaybackGain() : 1);
    if (const clsFFTFilter* filter = rx.Filters.AFFilter.get(); filter != nullptr) delay += filter->Delay();
    const clsFFTFilter* notch = rx.Filters.NotchFilter.get();
    if (notch != nullptr && notch->Active && PublicVars.NotchType == 0) delay += rx.NotchDelay();
    return delay;
}

void ProcessBlockReal(ReceivePath& rx, int16_t* first, int16_t* second, int32_t) {
    ProcessBlock(rx, Kind::Real, first, second);
}

void ProcessBlockIQ(ReceivePath& rx, int16_t* first, int16_t* second, int32_t) {
    ProcessBlock(rx, Kind::IQ, first, second);
}

void SetBlockGeometry(RozadAV8& card) {
    card.FSampling(SampleRate);
    card.NoChannelsIn(2);
    card.NoChannelsOut(1);
    card.NoBlocksInBuffer(4);
    card.SamplesPerEvent(BlockSize);
    card.BitsPerSample(16);
    card.Inp2OutpBufferRatio(2);
}

void ConnectSoundCard(ReceivePath& rx, RozadAV8& card, QTimer& tmrPerfStats, std::function<void()> playedBlockWork) {
    rx.SoundCard = &card;
    tmrPerfStats.setSingleShot(true);
    // The wake-ups' spacing is a block period to the millisecond.
    tmrPerfStats.setTimerType(Qt::PreciseTimer);
    rx.Loop.PostBlockTimer = &tmrPerfStats;
    QObject::connect(&tmrPerfStats, &QTimer::timeout, &rx.Loop.TickReceiver, [&rx, work = std::move(playedBlockWork)] {
        TakePlayedBlockTick(rx.Loop);
        if (work) work();
    });
    QObject::connect(&card, &RozadAV8::DataReady, &card,
                     [&rx](std::span<int16_t> first, std::span<int16_t> second, int32_t count) {
                         SoundCard_DataReady(rx, first, second, count);
                     });
    QObject::connect(&card, &RozadAV8::DataOut, &card,
                     [&rx](std::span<const int16_t> buffer, int32_t offset, int32_t bytes) {
                         SoundCard_DataOut(rx, buffer, offset, bytes);
                     });
    // Back after a lost server, as at a switch-on: the filters' tails of the stream before the
    // loss, however long ago, are not played on into the new one.
    QObject::connect(&card, &RozadAV8::SoundBack, &card, [&rx] { rx.ForgetPastBlocks(); });
    QObject::connect(&card, &QObject::destroyed, [&rx, &card] {
        if (rx.SoundCard == &card) rx.SoundCard = nullptr;
    });
}

}  // namespace frmMainDSP
