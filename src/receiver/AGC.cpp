#include "receiver/AGC.h"

#include "app/PublicVars.h"
#include "app/VB.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>

namespace frmMainDSP {

namespace {

// Beyond any attenuation the sound card keeps (it stores -10000 for anything below), and
// within the range a whole number holds.
constexpr float FullAttenuation = -1.0e9f;

// Stores the energy at the ring's index, the RMS at its own, and advances both.
void StoreLevel(AGCState& levels, double energy)
{
    int32_t& e = levels.EnergyIndex;
    int32_t& r = levels.RmsIndex;
    if (e < 0 || e >= EnergyRingLength) e = 0;
    if (r < 0 || r >= RmsRingLength) r = 0;
    levels.EnergyRing[e] = static_cast<float>(energy);
    levels.RmsRing[r] = static_cast<float>(std::sqrt(energy / BlockSize));
    r = (r + 1) % RmsRingLength;
    e = (e + 1) % EnergyRingLength;
}

// Whether the block's RMS, of its sum of squares, lies within AGCSilentSteps of the input's steps.
bool Silent(double sumOfSquares, float inputStep)
{
    return std::sqrt(sumOfSquares / BlockSize) < double(AGCSilentSteps) * inputStep;
}

// The AGC on state.BlockPeak, scaling samples; a silent block leaves the history as it is.
void ApplyAGC(AGCState& levels, AGCGainState& state, float* samples, bool silent)
{
    if (levels.AGCDecayBlocks < 1) levels.AGCDecayBlocks = 1;
    const int32_t n = std::min(levels.AGCDecayBlocks, MaxDecayBlocks);
    const int32_t a = std::clamp(levels.AGCAttackSamples, 0, BlockSize);
    float* history = levels.AGCPeakHistory.data();

    if (!silent) {
        ShiftVectorRight_S_1(history, n - 1);
        history[0] = state.BlockPeak;
    }
    Mpy_S_3(levels.AGCDecayRamp.data(), history, levels.AGCWeighted.data(), n);
    const float heaviest = MaxValueAbs_S(levels.AGCWeighted.data(), n);
    // An all-zero history has no gain to give; keep the last one rather than divide by zero.
    state.NewGain = heaviest > 0 ? AGCTargetPeak / heaviest : state.LastGain;

    if (PublicVars.AGCOn) {
        VectorRamp_S_1(state.LastGain, state.NewGain, state.GainRamp.data(), a);
        Mpy_S_2(state.GainRamp.data(), samples, a);
        Mpy_S_1(state.NewGain, samples + a, BlockSize - a);
    }
    state.LastGain = state.NewGain;
    levels.AGCGain = state.NewGain;
}

void SoundCardAttenuation(ReceivePath& rx, int32_t hundredths)
{
    if (rx.SoundCard != nullptr) rx.SoundCard->OutputAttenuation(hundredths);
}

}  // namespace

void MeasureBlockLevel(ReceivePath& rx, const float* Samples)
{
    float* squares = rx.Levels.LevelSquares.data();
    Sqr_S_2(Samples, squares, BlockSize);
    StoreLevel(rx.Levels, Sum_S_1(squares, BlockSize));
}

void DoAGC(ReceivePath& rx, float* Samples, float InputStep)
{
    AGCGainState& state = rx.Levels.AGC;
    state.BlockPeak = MaxValueAbs_S(Samples, BlockSize);
    ApplyAGC(rx.Levels, state, Samples, Silent(SumSqrs_S_1(Samples, BlockSize), InputStep));
}

void BlockLevelAGC(ReceivePath& rx, const float* SamplesIn, float* SamplesOut, VolumeGain gain)
{
    AGCGainState& state = rx.Levels.Level;
    const double energy = SumSqrs_S_1(SamplesIn, BlockSize);
    StoreLevel(rx.Levels, energy);
    state.BlockPeak = MaxValueAbs_S(SamplesIn, BlockSize);
    ApplyAGC(rx.Levels, state, SamplesOut, Silent(energy, 1.0f));
    state.BlockPeak = OutputLevel(rx, SamplesOut, gain);
}

float OutputLevel(ReceivePath& rx, float* Samples, VolumeGain gain)
{
    const float volume = PublicVars.OutputAttenuation;
    if (volume > 0) {
        if (gain == VolumeGain::Apply) Mpy_S_1(volume, Samples, BlockSize);
        SoundCardAttenuation(rx, 0);
    } else {
        // A value beyond any whole number (or not a number) mutes, as the card's floor does.
        SoundCardAttenuation(rx, volume >= FullAttenuation ? VB::CLng(volume) : VB::CLng(FullAttenuation));
    }
    const float peak = MaxValueAbs_S(Samples, BlockSize);
    if (peak > LimiterPeak) Mpy_S_1(LimiterPeak / peak, Samples, BlockSize);
    return peak;
}

void SetAGCDecay(AGCState& agc, float seconds)
{
    agc.AGCDecaySeconds = seconds;
    agc.AGCDecayBlocks = VB::CLng(std::clamp(seconds * BlocksPerSecond, 0.0, double(MaxDecayBlocks)));
    VectorRamp_S_1(1.0f, 0.0f, agc.AGCDecayRamp.data(), agc.AGCDecayBlocks);
}

void SetAGCAttack(AGCState& agc, int32_t ms)
{
    agc.AGCAttackMs = ms;
    agc.AGCAttackSamples = VB::CLng(std::clamp(ms / 1000.0 * BlockSize / BlockPeriod, 0.0, double(BlockSize)));
}

void PrimeAGCHistory(AGCState& agc)
{
    const int32_t blocks = std::clamp(agc.AGCDecayBlocks, 0, MaxDecayBlocks);
    SetMemory_S(agc.AGCPeakHistory.data(), blocks, AGCTargetPeak);
}

}  // namespace frmMainDSP
