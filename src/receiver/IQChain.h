#pragma once
// The receive chain of I/Q receivers. For each captured block of 2048 frames at 48000 Hz it
// corrects the sound card's I/Q phase and amplitude error, blanks impulses, keeps one half of
// the I/Q span (PublicVars.RITSetting 24000 and above: the upper half) with the quadrature
// pair HilbertFilter0/HilbertFilter1, so that one real signal remains with the tuned station at
// PublicVars.NCOFrequency, applies the IF notch and filter, mixes and demodulates it for
// PublicVars.DemodMode and runs the audio stages. The audio comes back in the first input.
//
// The inputs arrive as the block loop orders them: by default the first is the right channel
// (Q) and the second the left (I). The phase and amplitude correction acts on these two
// channels, whichever half is demodulated: the second input gets SoundcardCorrection times the
// first added and is then scaled by 1 - SoundcardCorrectionAmpBalance.
//
// Errors: outside development mode a failing step is skipped; in it the error passes to the
// caller. The path's DSPBusy is set while the chain runs and cleared on every exit. The half
// and the carrier are the tuned IF's (app/TunedIF.h): the half follows PublicVars.RITSetting,
// which the tuning places together with the oscillator (app/ReceiveOffset.h).

#include "dsp/clsNCO.h"
#include "receiver/BlockDelayLine.h"
#include "receiver/BlockGeometry.h"

#include <cstdint>

namespace frmMainDSP {

struct ReceivePath;

// The I/Q chain's state.
struct IQChainState {
    // Work arrays: one block each, with the FFT filters' working room behind it.
    alignas(64) ChainArray IQBufI{};
    alignas(64) ChainArray IQBufQ{};
    alignas(64) ChainArray CorrBuf{};  // the correction's scaled copy of the first input
    alignas(64) ChainArray SumBuf{};   // I + Q before the IF filters, for the display
    alignas(64) ChainArray DiffBuf{};  // I - Q, for the display
    alignas(64) ChainArray AnalyticI{};    // the mixing modes: the IF's analytic pair, in phase
    alignas(64) ChainArray AnalyticQ{};    // and in quadrature
    alignas(64) ChainArray MixProduct{};   // one product of the complex mix
    alignas(64) ChainArray SAMCarrierI{};  // SAM: the hard-limited IF, band-passed in phase
    alignas(64) ChainArray SAMCarrierQ{};  // and in quadrature
    BlockDelayLine SAMDelay;  // SAM: the IF delayed as the carrier band-pass delays the carrier

    clsNCO NCOIQ;  // the chain's oscillator, set up at the first block
};

// Channel1, Channel2: the block's two inputs, 2048 samples each; Channel1 receives the audio.
// numsamples: the block length (2048; used up to 2048) for the AM and FM copies, the mixer
// products and the audio stage's notch search.
void DoDSPIQ(ReceivePath& rx, int16_t* Channel1, int16_t* Channel2, int32_t numsamples);

}  // namespace frmMainDSP
