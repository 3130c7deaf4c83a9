/*
 * Builds the block's shared window once, in double precision narrowed to single, and turns a band
 * in Hz into a clipped range of bins for the vector library's peak search.
 */
#include "receiver/BlockSpectrum.h"

#include "app/VB.h"
#include "receiver/BlockGeometry.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <array>

namespace frmMainDSP {

namespace {
constexpr int32_t HannWindow = 3;
}

const float* BlockHannWindow()
{
    alignas(64) static const std::array<float, BlockSize> window = [] {
        std::array<double, BlockSize> coefficients{};
        std::array<float, BlockSize> single{};
        CalcWindowCoeffs_D(BlockSize, coefficients.data(), HannWindow);
        DoubleToSingle_D_2(coefficients.data(), single.data(), BlockSize);
        return single;
    }();
    return window.data();
}

std::optional<BandPeak> StrongestBin(const float* magnitudes, int64_t bins, int32_t lowHz, int32_t highHz,
                                     int32_t wholeHzPerBin)
{
    int64_t start = VB::IntDiv(lowHz, wholeHzPerBin);
    int64_t count = VB::IntDiv(int64_t(highHz) - lowHz, wholeHzPerBin);
    // The bins below 0 leave the count as well, so the upper edge stays put: start -3 with count
    // 10 becomes bins 0 to 6.
    if (start < 0) {
        count += start;
        start = 0;
    }
    count = std::min(count, bins - start);
    if (count <= 0) return std::nullopt;
    return BandPeak{start, MaxIndex_S(magnitudes + start, int32_t(count))};
}

}  // namespace frmMainDSP
