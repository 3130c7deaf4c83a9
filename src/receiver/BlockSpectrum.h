#pragma once
// What the spectrum searches of the receive path share (the real chain's carrier search and the
// audio stage's tone tracker): the Hann window of one block, and the strongest bin of a band.

#include <cstdint>
#include <optional>

namespace frmMainDSP {

// The Hann window of one block, made on first use and kept.
const float* BlockHannWindow();

// Where the strongest bin of a band lies: start is the band's first bin, index the library's
// 1-based index of the strongest bin within the band.
struct BandPeak {
    int64_t start;
    int32_t index;
};

// The strongest of the magnitudes from lowHz to highHz, the edges counted in whole-Hz bins of
// wholeHzPerBin and cut to the first `bins`; nothing when that band is empty.
std::optional<BandPeak> StrongestBin(const float* magnitudes, int64_t bins, int32_t lowHz, int32_t highHz,
                                     int32_t wholeHzPerBin);

}  // namespace frmMainDSP
