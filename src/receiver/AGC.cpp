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
void StoreLevel(double energy)
{
    int32_t& e = PublicVars.EnergyIndex;
    int32_t& r = PublicVars.RmsIndex;
    if (e < 0 || e >= EnergyRingLength) e = 0;
    if (r < 0 || r >= RmsRingLength) r = 0;
    PublicVars.EnergyRing[e] = static_cast<float>(energy);
    PublicVars.RmsRing[r] = static_cast<float>(std::sqrt(energy / BlockSize));
    r = (r + 1) % RmsRingLength;
    e = (e + 1) % EnergyRingLength;
}

// The AGC on state.BlockPeak, scaling samples.
void ApplyAGC(AGCGainState& state, float* samples)
{
    if (PublicVars.AGCDecayBlocks < 1) PublicVars.AGCDecayBlocks = 1;
    const int32_t n = std::min(PublicVars.AGCDecayBlocks, MaxDecayBlocks);
    const int32_t a = std::clamp(PublicVars.AGCAttackSamples, 0, BlockSize);
    float* history = PublicVars.AGCPeakHistory.data();

    if (state.BlockPeak != 0) {
        ShiftVectorRight_S_1(history, n - 1);
        history[0] = state.BlockPeak;
    }
    Mpy_S_3(PublicVars.AGCDecayRamp.data(), history, PublicVars.AGCWeighted.data(), n);
    const float heaviest = MaxValueAbs_S(PublicVars.AGCWeighted.data(), n);
    // An all-zero history has no gain to give; keep the last one rather than divide by zero.
    state.NewGain = heaviest > 0 ? AGCTargetPeak / heaviest : state.LastGain;

    if (PublicVars.AGCOn) {
        VectorRamp_S_1(state.LastGain, state.NewGain, state.GainRamp.data(), a);
        Mpy_S_2(state.GainRamp.data(), samples, a);
        Mpy_S_1(state.NewGain, samples + a, BlockSize - a);
    }
    state.LastGain = state.NewGain;
    PublicVars.AGCGain = state.NewGain;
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
    StoreLevel(Sum_S_1(squares, BlockSize));
}

void DoAGC(ReceivePath& rx, float* Samples)
{
    AGCGainState& state = rx.Levels.AGC;
    state.BlockPeak = MaxValueAbs_S(Samples, BlockSize);
    ApplyAGC(state, Samples);
}

void BlockLevelAGC(ReceivePath& rx, const float* SamplesIn, float* SamplesOut, VolumeGain gain)
{
    AGCGainState& state = rx.Levels.Level;
    StoreLevel(SumSqrs_S_1(SamplesIn, BlockSize));
    state.BlockPeak = MaxValueAbs_S(SamplesIn, BlockSize);
    ApplyAGC(state, SamplesOut);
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

float AGCDecayControl(int32_t value)
{
    const float seconds = static_cast<float>(value) / 10.0f;
    PublicVars.AGCDecaySeconds = seconds;
    PublicVars.AGCDecayBlocks = VB::CLng(std::clamp(seconds * BlocksPerSecond, 1.0, double(MaxDecayBlocks)));
    VectorRamp_S_1(1.0f, 0.0f, PublicVars.AGCDecayRamp.data(), PublicVars.AGCDecayBlocks);
    return seconds;
}

int32_t AGCAttackControl(int32_t value)
{
    const int32_t ms = VB::CLng(value / 10.0);
    PublicVars.AGCAttackMs = ms;
    PublicVars.AGCAttackSamples =
        VB::CLng(std::clamp(ms / 1000.0 * BlockSize / BlockPeriod, 0.0, double(BlockSize)));
    return ms;
}

}  // namespace frmMainDSP
