#pragma once
// The receive path: everything the receive chains, the demodulators, the level and audio stages
// and the block loop keep from one block to the next. Start-up makes one and fills it with its
// DSP objects, the main window takes it, hands it to the block loop with its sound card and
// releases it at unload; tests make as many as they need, each starting as a fresh program's
// would.
//
// The path owns its DSP objects: the nineteen fast-convolution filters, the two start-up Hilbert
// transformers, the real FFT of the audio peak search, the two LMS filters and the noise blanker;
// and its AGC and level state. The window and the dialogs change it through its setters, which
// derive their figures once. The settings the front panel writes and the chains read stay in
// PublicVars; what the front panel shows of the path it reads through ReceiveReadings.

#include "dsp/FilterRoster.h"
#include "receiver/AGC.h"
#include "receiver/AudioStage.h"
#include "receiver/BlockGeometry.h"
#include "receiver/BlockLoop.h"
#include "receiver/Demodulators.h"
#include "receiver/DisplayTap.h"
#include "receiver/IFFilterStage.h"
#include "receiver/IQChain.h"
#include "receiver/RealChain.h"

#include <memory>
#include <span>

class RozadAV8;
class clHilbert;
class clsFFTReal;
class clsLMSFilter_S;
class clsNoiseBlanker;

namespace frmMainDSP {

struct ReceivePath {
    // The block arrays the stages share: the demodulated audio (the chains' output block), the
    // chain oscillator's two outputs, and the audio decimated by 4 (the playback path's scratch).
    alignas(64) ChainArray AudioBuf{};
    alignas(64) ChainArray NCOBufA{};
    alignas(64) ChainArray NCOBufB{};
    alignas(64) ChainArray LMSBlock{};

    AGCState Levels;
    DemodulatorState Demod;
    AudioStageState Audio;
    RealChainState Real;
    IQChainState IQ;
    IFFilterStageState IFStage;
    BlockLoopState Loop;
    DisplayTap Tap;  // the block the display source shows, loaded by the block loop

    // The DSP objects, each null until start-up makes it (a missing one is the chains' "object
    // not set" error, skipped by their error policy). The LMS filters and the blanker save their
    // settings when the window's unload releases them.
    FilterSet Filters;
    std::shared_ptr<clHilbert> Hilbert1;
    std::shared_ptr<clHilbert> Hilbert2;
    std::shared_ptr<clsFFTReal> FFTReal;
    std::shared_ptr<clsLMSFilter_S> LMSNoiseReducer;
    std::shared_ptr<clsLMSFilter_S> LMSNotchFilter;
    std::shared_ptr<clsNoiseBlanker> NoiseBlanker;

    // A block is inside a receive chain: filters change only while it is clear.
    bool DSPBusy = false;

    // The AGC's decay in seconds and its attack in milliseconds, with the blocks, the ramp and
    // the samples derived from them (see AGC.h).
    void SetAGCDecay(float seconds) { frmMainDSP::SetAGCDecay(Levels, seconds); }
    void SetAGCAttack(int32_t ms) { frmMainDSP::SetAGCAttack(Levels, ms); }
    // The filters a demodulation mode uses on, as the mode table gives them (DemodModes::Table):
    // the audio filter and the image (Hilbert) pair for every mode that demodulates (all but DRM),
    // the SSB pair for the side bands. A missing filter is the "object not set" error, the ones
    // before it set.
    void SetMode(int32_t mode);
    // The notch filter on or off; a missing one is the "object not set" error (so for the
    // setters below).
    void SetNotch(bool on);
    // The notch on a block in place: NotchFilter, then its twin NotchFilter2 once the post-block
    // work has designed that over the same band (it marks it active then). One Hamming-windowed
    // section takes a tone at its centre down by about 50 to 55 dB only, and what is left of it
    // is brought back up to full level by the AGC (or the limiter, at a high volume) once the
    // tone has left the gain's history; the two in series take it down by about 100 dB at
    // 100 Hz wide and 110 dB from 150 Hz on, to about the noise of a 16-bit input or below.
    void FilterNotch(float* block);
    // The samples the notch delays a block by.
    int32_t NotchDelay() const;
    // The audio pass band lo..hi Hz, held inside the mode's limits (hi no lower than lo): the Dyn
    // filter's band lies a tenth of its width inside it (designed when the Dyn filter next moves
    // or the filters are rebuilt).
    void SetPassband(int32_t mode, int32_t lo, int32_t hi);
    // The Dyn filter and the IF filter on or off.
    void SetDynFilter(bool on);
    void SetIFFilter(bool on);
    // The sound card's phase correction, radians: the Q path's Hilbert filter takes it at its
    // next design.
    void SetPhaseCorrection(double radians);
    // The SAM lock lamp out, as a mode change leaves it until the carrier has held again.
    void ClearSAMLock() { Real.SAMLockVisible = false; }
    // Makes the real FFT of the audio peak search, sized for the notch's spectrum.
    void CreateFFTReal();
    // A switch-on starts a new stream: the filters and delay lines forget the samples they hold
    // of the last one, so that nothing of it is heard again (the levels and the AGC carry on).
    void ForgetPastBlocks();

    // The sound card whose output attenuation the output level sets and which an error report
    // stops; set by ConnectSoundCard, and while it is null the attenuation goes nowhere.
    RozadAV8* SoundCard = nullptr;
};

// What the post-block work and the front panel show of a receive path.
class ReceiveReadings {
public:
    explicit ReceiveReadings(const ReceivePath& rx) : rx_(rx) {}

    // The statistics rings: block peaks as they arrive and as they leave, handler times in µs.
    std::span<const int16_t, StatsRingLength> InPeaks() const { return Ring(rx_.Loop.InPeakRing); }
    std::span<const int16_t, StatsRingLength> OutPeaks() const { return Ring(rx_.Loop.OutPeakRing); }
    std::span<const int32_t, StatsRingLength> BlockTimes() const { return Ring(rx_.Loop.BlockTimeRing); }
    // The SAM lock lamp: the carrier estimate has held for six blocks.
    bool SAMLock() const { return rx_.Real.SAMLockVisible; }
    // The last block's peak as the limiter measured it.
    float AudioPeak() const { return rx_.Audio.AudioPeak; }
    // The S-meter's level: the mean of the last six block RMS values, in sample units.
    float SMeterLevel() const;
    // The noise floor: the RMS of the last 234 blocks (about 10 s), in sample units.
    float EnergyFloor() const;
    // The AGC's gain on the last block.
    float AGCGain() const { return rx_.Levels.AGCGain; }
    // The strongest tone of the audio band, Hz, as the audio stage last found it.
    int32_t TrackedPeak() const { return rx_.Audio.TrackedPeak; }
    // A block is inside a receive chain.
    bool Busy() const { return rx_.DSPBusy; }
    // The notch filter exists and is on.
    bool NotchOn() const { return rx_.Filters.NotchFilter != nullptr && rx_.Filters.NotchFilter->Active; }
    // Blocks that arrived while the block handler was in hand.
    int64_t DroppedBlocks() const { return rx_.Loop.DroppedBlocks; }
    // The AGC's decay and attack as set, and the figures derived from them.
    float AGCDecaySeconds() const { return rx_.Levels.AGCDecaySeconds; }
    int32_t AGCDecayBlocks() const { return rx_.Levels.AGCDecayBlocks; }
    int32_t AGCAttackMs() const { return rx_.Levels.AGCAttackMs; }
    int32_t AGCAttackSamples() const { return rx_.Levels.AGCAttackSamples; }

private:
    template <typename T>
    static std::span<const T, StatsRingLength> Ring(const StatsRing<T>& ring)
    {
        return std::span<const T, StatsRingLength>(ring.data(), StatsRingLength);
    }

    const ReceivePath& rx_;
};

}  // namespace frmMainDSP
