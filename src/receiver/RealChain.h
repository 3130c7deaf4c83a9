#pragma once
// The receive chain of single-channel receivers. For each captured block of 2048 samples at
// 48000 Hz of the real IF (centred on PublicVars.IFCentre, 12000 Hz) it blanks impulses,
// applies the IF notch and filter, shifts the wanted signal down as PublicVars.DemodMode asks
// (the quarter-rate mixer, the chain's own oscillator, for AM, AM1 and FM the Hilbert pair, or
// for SAM a carrier recovered from the signal), demodulates, and runs the audio stages. The audio comes back in
// the first input. USB is the upper sideband for either injection side (PublicVars.HiSideLo).
//
// SAM carrier recovery: a 4096-point spectrum of the windowed block is searched over the IF
// filter's band; a new estimate is taken only when six successive raw estimates agree (a
// quarter second of blocks), and only then are the carrier filters redesigned. The reference is
// the IF through the carrier band-pass pair, scaled to unit magnitude sample by sample.
//
// The level stage is BlockLevelAGC: level, AGC and the 16384 limiter before the audio stage; it
// leaves the volume gain to AudioLC, so that the volume acts once, as in the I/Q chain.
//
// Errors: outside development mode a failing step is skipped; in it an error stops the sound
// card, is reported ("Error in DoDSP, ErrNo=...") and the sound card starts again. The block's
// audio then stays as the input left it. The path's DSPBusy is set while the chain runs and
// cleared on every exit.

#include "dsp/clsFFTReal.h"
#include "dsp/clsNCO.h"
#include "receiver/BlockGeometry.h"

#include <array>
#include <cstdint>

namespace frmMainDSP {

constexpr int32_t SAMFFTPoints = 4096;
constexpr int32_t CarrierHistoryLength = 6;  // 23.4375 blocks a second / 4, rounded

struct ReceivePath;

// The real-input chain's state.
struct RealChainState {
    // Work arrays: one block each, with the FFT filters' working room behind it.
    alignas(64) ChainArray IFBlock{};       // the block, blanked, notched, filtered in place
    alignas(64) ChainArray SpectrumCopy{};  // IFBlock before the IF filter, for the display
    alignas(64) ChainArray MixI{};          // what the demodulators get
    alignas(64) ChainArray MixQ{};
    alignas(64) ChainArray CarrierRefI{};   // SAM: the IF, carrier band-passed in phase
    alignas(64) ChainArray CarrierRefQ{};   // and in quadrature, at unit magnitude

    clsNCO MixerNCO;  // the chain's oscillator, set up at the first block

    // SAM carrier recovery.
    clsFFTReal SAMFFT;
    alignas(64) std::array<float, SAMFFTPoints> SAMFFTIn{};
    alignas(64) std::array<float, SAMFFTPoints> SAMSpectrumRe{};
    alignas(64) std::array<float, SAMFFTPoints> SAMSpectrumIm{};
    alignas(64) std::array<float, SAMFFTPoints / 2> SAMMagnitude{};
    float SAMCarrier = 0;      // Hz, this block's estimate
    float SAMLastCarrier = 0;  // Hz, the previous block's
    std::array<float, CarrierHistoryLength> CarrierHistory{};  // raw estimates, newest first
    // The SAM lock lamp (the main window's shpSAMLock shows it): six agreeing estimates. Set
    // only on SAM blocks.
    bool SAMLockVisible = false;
};

// Channel1: the block's IF samples in, its audio out (2048). Channel2: not used. numsamples:
// the block length (2048; used up to 2048) for the audio stage's notch search.
void DoDSP(ReceivePath& rx, int16_t* Channel1, int16_t* Channel2, int32_t numsamples);

}  // namespace frmMainDSP
