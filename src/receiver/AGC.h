#pragma once
// Block level, automatic gain control and output level of the receive chains. Every procedure
// works on one block of 2048 samples (the chains pass AudioBuf).
//
// The AGC aims at a peak of 16383: the gain for a block is 16383 over the largest of the recent
// block peaks, each weighted by its age (AGCDecayRamp over AGCDecayBlocks blocks), so a strong
// block holds the gain down and its hold fades out linearly. The step from the previous block's
// gain to the new one is spread over the first AGCAttackSamples samples. The gain is computed and
// remembered also while the AGC is off, so switching it on starts from it. The figures, the
// history and the level rings are the receive path's (AGCState); its SetAGCDecay and
// SetAGCAttack derive the figures.

#include "receiver/BlockGeometry.h"

#include <array>
#include <cstdint>

namespace frmMainDSP {

struct ReceivePath;

constexpr float AGCTargetPeak = 16383.0f;
// A block whose RMS is within half a step of the sound card's 16 bits holds no more than the
// input's own rounding, which no filter takes out: what a notch leaves of a tone fed without
// noise is that and a trace of the tone. The AGC takes it as silence, as a block of zeros, and
// keeps the gain it has: raised to the target peak, it would bring back the tone the notch took
// out. The RMS, not the peak: the rounding's RMS never exceeds half a step, but its peak,
// filtered to the audio band, comes to within a few dB of it.
constexpr float AGCSilentSteps = 0.5f;
// One step of the 16-bit input as it reaches the I/Q chain's level stage: the Hilbert pair's
// sum adds the two inputs, so it arrives twice over.
constexpr float IQInputStep = 2.0f;
constexpr float LimiterPeak = 16384.0f;  // half the 16-bit range
constexpr int32_t EnergyRingLength = 234;  // about 10 s of blocks
constexpr int32_t RmsRingLength = 6;
constexpr int32_t MaxDecayBlocks = 2048;  // the length of the peak history

// The gain state of one AGC procedure.
struct AGCGainState {
    float BlockPeak = 0;  // peak of the current block
    float NewGain = 0;    // gain computed for it
    float LastGain = 0;   // gain of the previous block, where the attack ramp starts
    alignas(64) std::array<float, BlockSize> GainRamp{};
};

// The level stages' state in the receive path.
struct AGCState {
    AGCGainState AGC;    // DoAGC's
    AGCGainState Level;  // BlockLevelAGC's
    alignas(64) std::array<float, BlockSize> LevelSquares{};  // MeasureBlockLevel's

    // The decay and attack as set, and the figures derived from them.
    float AGCDecaySeconds = 0;
    int32_t AGCDecayBlocks = 0;  // the blocks of history that hold the gain down
    int32_t AGCAttackMs = 0;
    int32_t AGCAttackSamples = 0;  // the samples the step to a new gain is spread over
    alignas(64) std::array<float, MaxDecayBlocks> AGCPeakHistory{};  // block peaks, newest first
    alignas(64) std::array<float, MaxDecayBlocks> AGCDecayRamp{};    // each peak's weight by its age
    alignas(64) std::array<float, MaxDecayBlocks> AGCWeighted{};     // the weighted peaks
    float AGCGain = 0;  // the last block's gain

    // The level rings: the block RMS (the S-meter's) and the block energy (the noise floor's).
    std::array<float, 2048> RmsRing{};
    int32_t RmsIndex = 0;
    std::array<float, 235> EnergyRing{};
    int32_t EnergyIndex = 0;
};

// The block's energy into the energy ring and its RMS into the RMS ring, each at its index,
// which then advances (mod 234 and mod 6). The block is not changed.
void MeasureBlockLevel(ReceivePath& rx, const float* Samples);
// Measures the block's peak, updates the peak history and the gain, and scales the block in
// place when PublicVars.AGCOn (a front-panel setting). AGCDecayBlocks below 1 is set to 1; it is used up to 2048, and
// AGCAttackSamples within 0..2048. InputStep is one step of the 16-bit input as the block holds
// it; a silent block (RMS below AGCSilentSteps of those) leaves the history alone; a history
// whose weighted peaks are all 0 keeps the previous gain.
void DoAGC(ReceivePath& rx, float* Samples, float InputStep);
// Whether a stage applies a positive volume (PublicVars.OutputAttenuation above 0) as a gain on
// its samples. The real-input chain runs BlockLevelAGC and then AudioLC; only the second applies
// the gain, so that the volume acts once, as in the I/Q chain.
enum class VolumeGain { Apply, Leave };

// The level of SamplesIn into the rings, the AGC (with its own gain state) measured on
// SamplesIn and applied to SamplesOut, then OutputLevel on SamplesOut. Every caller passes the
// same array twice: the real-input chain (leaving the volume gain to AudioLC) and the playback
// path, which has no audio stage; both hold the input's steps as they came.
void BlockLevelAGC(ReceivePath& rx, const float* SamplesIn, float* SamplesOut,
                   VolumeGain gain = VolumeGain::Apply);
// Output level and limiter. PublicVars.OutputAttenuation above 0 is a gain on the samples
// (unless `gain` leaves it) and the sound card plays at full level; 0 or below goes to the
// receive path's sound card (while it has none, nowhere) as its attenuation in hundredths of a
// dB. Then a block whose peak is above 16384 is scaled so that its peak is 16384. Returns the
// peak measured before the limiter.
float OutputLevel(ReceivePath& rx, float* Samples, VolumeGain gain = VolumeGain::Apply);

// The decay: AGCDecaySeconds = seconds, AGCDecayBlocks = seconds x 23.4375 rounded (kept
// within 0..2048), and AGCDecayRamp falling from 1 towards 0 over those blocks.
void SetAGCDecay(AGCState& agc, float seconds);
// The attack: AGCAttackMs = ms, AGCAttackSamples = ms / 1000 x 2048 / 0.042666666 rounded, 48 a
// millisecond (kept within 0..2048).
void SetAGCAttack(AGCState& agc, int32_t ms);
// The peak history full of the target peak over the decay blocks: the first gains stay near 1
// and rise as those peaks fade out.
void PrimeAGCHistory(AGCState& agc);

}  // namespace frmMainDSP
