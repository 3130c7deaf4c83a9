#pragma once
// The demodulators of both receive chains. Each turns one block (2048 samples) of the chain's
// prepared signal into audio, in place on the caller's arrays. Arrays handed to an FFT filter
// must hold 4096 elements (the filter's working room). The BC history and the FM phase carry
// from block to block, across mode changes and from one chain to the other.
//
// Errors: a filter object that has not been made raises NoObjectError; the calling chain's
// error policy deals with it.

#include "receiver/BlockGeometry.h"

#include <array>
#include <cstdint>

namespace frmMainDSP {

struct ReceivePath;

// Demodulator state.
struct DemodulatorState {
    alignas(64) ChainArray SAMScratch{};              // DemodSAM: I' - Q'
    std::array<float, 6> BCHistory{};                 // DemodBC: the last six squares, newest first
    alignas(64) ChainArray FMPhase{};                 // DemodFM: the phase of every sample
    alignas(64) std::array<float, 2049> FMMagnitude{};  // DemodFM: the conversion's magnitudes, unused
    float FMLastPhase = 0;                            // DemodFM: phase of the previous block's last sample
};

// Phasing SSB: SSBFilterI filters I, SSBFilterQ (quadrature) filters Q, both in place; Out is
// I' + Q' when Upper, I' - Q' otherwise. Which sideband that is depends on the caller's mixing.
void DemodSSB(ReceivePath& rx, float* I, float* Q, float* Out, bool Upper);
// Both sidebands: Out = (I' + Q') + (I' - Q'), with I and Q filtered as in DemodSSB.
void DemodSAM(ReceivePath& rx, float* I, float* Q, float* Out);
// Envelope: Out = |(I, Q)|, then the audio filter (AFFilter) on Out.
void DemodAM(ReceivePath& rx, const float* I, const float* Q, float* Out);
// In (the IF as the chain's IF filter left it) squared in place, then for each of the first
// count samples the root of the sum of the last six squares over 6, then the audio filter on
// Out. Out may be In; count is used up to 2048.
void DemodBC(ReceivePath& rx, float* In, float* Out, int32_t count);
// Phase discriminator: 256 x |phase step| per sample, the step taken into (-pi, pi], then the
// audio filter on Out.
void DemodFM(ReceivePath& rx, const float* I, const float* Q, float* Out);

// The SAM carrier reference: the carrier band-pass pair (in phase and in quadrature) scaled to
// unit magnitude, sample by sample; a sample of no magnitude becomes 0. One block. Limiting the
// real signal instead folds the limiter's harmonics back next to a carrier near a quarter of the
// sampling rate (the third of 12010 Hz lies at 11970 Hz, inside the carrier band) and distorts
// the audio; the analytic pair's magnitude is its envelope, so the division leaves the carrier.
void NormaliseCarrier(float* I, float* Q);

}  // namespace frmMainDSP
