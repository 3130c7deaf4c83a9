#pragma once
// The audio stage, the common tail of both receive chains, on the demodulated block (AudioBuf,
// 2048 samples at 48000 Hz; the array must reach index 4095, the FFT filters' working room).
//
// AutoNotchAndIFFilter runs right after demodulation: while the notch or the Dyn filter is on it
// follows the strongest tone of the audio band (TrackedPeak, which the post-block
// work moves the automatic notch and the Dyn filter to), applies the notch when it works on the
// audio, and applies the Dyn filter while that is active. A notch on the IF has taken its tone
// out of the audio before, so then TrackIFPeak, which the chains run on the IF signal just before
// that notch, follows the tone there instead, in the IF image of the audio band. It has no error handling of its own: a
// filter object that has not been made raises NoObjectError to the chain.
//
// AudioLC runs last: the two LMS filters on the audio decimated by 4 (12000 Hz), the result
// brought back to 48000 Hz by zero insertion and the LMS low-pass, then the output level and the
// limiter (OutputLevel). Outside development mode a failing step is skipped; in it an error stops
// the sound card, is reported in a message box ("Error in AudioLC, ErrNo=...") and the sound
// card starts again.

#include "receiver/BlockGeometry.h"

#include <array>
#include <cstdint>

namespace frmMainDSP {

constexpr int32_t LMSDecimation = 4;
constexpr int32_t LMSBlockSize = BlockSize / LMSDecimation;  // 512 samples at 12000 Hz
constexpr int32_t NotchFFTPoints = 4096;
constexpr int32_t NotchBins = NotchFFTPoints / 2;  // the bins a search can reach

struct ReceivePath;

// Audio-stage state.
struct AudioStageState {
    float AudioPeak = 0;  // the last block's peak, as the limiter measured it
    alignas(64) std::array<float, NotchFFTPoints> NotchFFTIn{};  // windowed block, then magnitudes
    alignas(64) ChainArray NotchSpectrumRe{};
    alignas(64) ChainArray NotchSpectrumIm{};
    alignas(64) ChainArray NotchAverage{};  // averaged magnitude spectrum, never cleared
    int32_t NotchPeakIndex = 0;  // strongest averaged bin, counted from the search's start bin
    int32_t TrackedPeak = 0;     // Hz, the strongest tone of the audio band
    // What the post-block tracking keeps between its runs.
    int32_t TrackedPeakPrevious = 0;  // TrackedPeak at the end of the last post-block run
    int32_t DynFilterLastPeak = 0;    // the peak the Dyn filter was last moved to
    int32_t DynFilterShift = 0;       // Hz the Dyn filter moved at the last run
};

// Block and blockLength: the audio block and its length (the chains pass 2048; used up to 2048).
void AutoNotchAndIFFilter(ReceivePath& rx, float* Block, int32_t blockLength);
// Block: the IF signal (2048 samples at 48000 Hz) before the IF notch; searched only while that
// notch is on.
void TrackIFPeak(ReceivePath& rx, const float* Block);
void AudioLC(ReceivePath& rx, float* Samples);

}  // namespace frmMainDSP
