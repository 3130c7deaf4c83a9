// FFT tables and transforms. Complex FFTs of the sizes whose tables were built run on FFTW plans
// made at that time; anything else takes a plain radix-2 transform, so every call is defined.
#include "vectorlib/DorurLib.h"

#include <fftw3.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int32_t MaxPlannedOrder = 24;

// Plans for one size: FFTW needs separate plans for in-place and out-of-place use, and for
// arrays without its SIMD alignment. Plus the twiddles that complete a real FFT of this size.
struct SizePlans {
    fftwf_plan outAligned = nullptr, outUnaligned = nullptr, inAligned = nullptr,
               inUnaligned = nullptr;
    std::vector<float> realCos, realSin;  // cos and sin of 2 pi k / N, k = 0..N/4
};

struct PlanStore {
    std::array<SizePlans, MaxPlannedOrder + 1> sizes{};
    ~PlanStore()
    {
        for (auto& s : sizes)
            for (fftwf_plan p : {s.outAligned, s.outUnaligned, s.inAligned, s.inUnaligned})
                if (p) fftwf_destroy_plan(p);
    }
};

PlanStore& Plans()
{
    static PlanStore store;
    return store;
}

fftwf_plan PlanSplit(int32_t n, bool inPlace, bool aligned)
{
    float* buffers = fftwf_alloc_real(4 * static_cast<size_t>(n) + 1);
    // An odd offset makes the unaligned plan's arrays really unaligned while it measures.
    float* base = aligned ? buffers : buffers + 1;
    float *ri = base, *ii = base + n, *ro = inPlace ? ri : base + 2 * n,
          *io = inPlace ? ii : base + 3 * n;
    fftwf_iodim dim{n, 1, 1};
    const unsigned flags = FFTW_MEASURE | (aligned ? 0u : FFTW_UNALIGNED);
    fftwf_plan plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flags);
    fftwf_free(buffers);
    return plan;
}

void BuildRealTwiddles(int32_t order)
{
    if (order < 2 || order > MaxPlannedOrder) return;
    SizePlans& s = Plans().sizes[order];
    if (!s.realCos.empty()) return;
    const int32_t n = 1 << order;
    s.realCos.resize(n / 4 + 1);
    s.realSin.resize(n / 4 + 1);
    for (int32_t k = 0; k <= n / 4; ++k) {
        s.realCos[k] = static_cast<float>(std::cos(2.0 * Pi * k / n));
        s.realSin[k] = static_cast<float>(std::sin(2.0 * Pi * k / n));
    }
}

void BuildPlans(int32_t order)
{
    if (order < 0 || order > MaxPlannedOrder) return;
    SizePlans& s = Plans().sizes[order];
    if (!s.outAligned) {
        const int32_t n = 1 << order;
        s.outAligned = PlanSplit(n, false, true);
        s.outUnaligned = PlanSplit(n, false, false);
        s.inAligned = PlanSplit(n, true, true);
        s.inUnaligned = PlanSplit(n, true, false);
    }
    // The real FFT of twice this size runs a complex FFT of this size.
    BuildRealTwiddles(order);
    BuildRealTwiddles(order + 1);
}

int32_t BitReverse(int32_t i, int32_t order)
{
    int32_t r = 0;
    for (int32_t b = 0; b < order; ++b, i >>= 1) r = (r << 1) | (i & 1);
    return r;
}

template <typename T>
void Radix2(const T* reIn, const T* imIn, T* re, T* im, int32_t order)
{
    const int32_t n = 1 << order;
    if (re != reIn) std::memmove(re, reIn, sizeof(T) * static_cast<size_t>(n));
    if (im != imIn) std::memmove(im, imIn, sizeof(T) * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = BitReverse(i, order);
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int32_t half = 1; half < n; half *= 2) {
        const double wr = std::cos(Pi / half), wi = -std::sin(Pi / half);
        for (int32_t k = 0; k < n; k += 2 * half) {
            double ur = 1.0, ui = 0.0;
            for (int32_t j = 0; j < half; ++j) {
                const int32_t a = k + j, b = a + half;
                const T tr = static_cast<T>(ur * re[b] - ui * im[b]);
                const T ti = static_cast<T>(ur * im[b] + ui * re[b]);
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
                const double t = ur * wr - ui * wi;
                ui = ur * wi + ui * wr;
                ur = t;
            }
        }
    }
}

// Bins M+1..2M-1 := conjugates of bins M-1..1; dst points at bin 2M.
template <typename T>
void Mirror(const T* __restrict srcRe, const T* __restrict srcIm, T* __restrict dstRe,
            T* __restrict dstIm, int32_t m)
{
    for (int32_t k = 1; k < m; ++k) {
        dstRe[-k] = srcRe[k];
        dstIm[-k] = -srcIm[k];
    }
}

// The bin pairs (k, M-k) for 0 < k < M/2 of CompleteReal: lo points at bin 0, hi at bin M, so
// the two ranges are disjoint and the loop vectorises. twiddle(k, c, s) gives cos and sin of
// 2 pi k / N.
template <typename T, typename Twiddle>
void CompletePairs(T* __restrict loRe, T* __restrict loIm, T* __restrict hiRe, T* __restrict hiIm,
                   int32_t n, Twiddle twiddle)
{
    for (int32_t k = 1; k < n / 4; ++k) {
        const T z1r = loRe[k], z1i = loIm[k], z2r = hiRe[-k], z2i = hiIm[-k];
        const T er = (z1r + z2r) / 2, ei = (z1i - z2i) / 2;
        const T orr = (z1i + z2i) / 2, oi = (z2r - z1r) / 2;
        T c, s;
        twiddle(k, c, s);
        // W^k = c - j s
        const T wor = c * orr + s * oi, woi = c * oi - s * orr;
        loRe[k] = er + wor;
        loIm[k] = ei + woi;
        hiRe[-k] = er - wor;
        hiIm[-k] = woi - ei;
    }
}

// Turns the complex FFT Z of even + j odd samples (bins 0..N/2-1) into the N-bin spectrum X:
// X[k] = E[k] + W^k O[k] with E = (Z[k] + conj Z[M-k]) / 2, O = (Z[k] - conj Z[M-k]) / 2j,
// and X[M-k] = conj(E - W^k O); the upper half is the conjugate mirror.
template <typename T>
void CompleteReal(T* re, T* im, int32_t n, const float* twCos, const float* twSin)
{
    const int32_t m = n / 2;
    const T z0r = re[0], z0i = im[0];
    re[0] = z0r + z0i;
    im[0] = 0;
    re[m] = z0r - z0i;
    im[m] = 0;
    if (twCos && twSin)
        CompletePairs(re, im, re + m, im + m, n, [twCos, twSin](int32_t k, T& c, T& s) {
            c = static_cast<T>(twCos[k]);
            s = static_cast<T>(twSin[k]);
        });
    else
        CompletePairs(re, im, re + m, im + m, n, [n](int32_t k, T& c, T& s) {
            c = static_cast<T>(std::cos(2.0 * Pi * k / n));
            s = static_cast<T>(std::sin(2.0 * Pi * k / n));
        });
    // Bin M/2 is its own partner, and W^(M/2) = -j: X = conj Z.
    if (m >= 2) im[m / 2] = -im[m / 2];
    Mirror(re, im, re + n, im + n, m);
}

template <typename T>
void NegFreq(T* re, T* im, int32_t order)
{
    if (order < 1 || order > 30) return;
    const int32_t n = 1 << order;
    Mirror(re, im, re + n, im + n, n / 2);
}

bool ValidOrder(int32_t points, int32_t order)
{
    return order >= 0 && order <= 30 && points == (1 << order);
}

}  // namespace

extern "C" {

void MakeReverseBitsLUT(int32_t* table, int32_t order)
{
    if (order < 0 || order > 30) return;
    for (int32_t i = 0; i < (1 << order); ++i) table[i] = BitReverse(i, order);
}

void MakeSinCosLUT_S(float* sinTable, float* cosTable, int32_t order)
{
    for (int32_t s = 0; s <= order && s <= 30; ++s) {
        sinTable[s] = static_cast<float>(std::sin(2.0 * Pi / (1 << s)));
        cosTable[s] = static_cast<float>(std::cos(2.0 * Pi / (1 << s)));
    }
    BuildPlans(order);
}

void MakeSinCosLUT_D(double* sinTable, double* cosTable, int32_t order)
{
    for (int32_t s = 0; s <= order && s <= 30; ++s) {
        sinTable[s] = std::sin(2.0 * Pi / (1 << s));
        cosTable[s] = std::cos(2.0 * Pi / (1 << s));
    }
}

void FFT_S_2(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t points,
             int32_t order, const int32_t*, const float*, const float*)
{
    if (!ValidOrder(points, order)) return;
    const bool inPlace = reIn == reOut && imIn == imOut;
    const bool outOfPlace = reIn != reOut && imIn != imOut && reIn != imOut && imIn != reOut;
    if (order <= MaxPlannedOrder && (inPlace || outOfPlace)) {
        const SizePlans& s = Plans().sizes[order];
        const bool aligned = fftwf_alignment_of(const_cast<float*>(reIn)) == 0 &&
                             fftwf_alignment_of(const_cast<float*>(imIn)) == 0 &&
                             fftwf_alignment_of(reOut) == 0 && fftwf_alignment_of(imOut) == 0;
        const fftwf_plan plan = inPlace ? (aligned ? s.inAligned : s.inUnaligned)
                                        : (aligned ? s.outAligned : s.outUnaligned);
        if (plan) {
            fftwf_execute_split_dft(plan, const_cast<float*>(reIn), const_cast<float*>(imIn),
                                    reOut, imOut);
            return;
        }
    }
    Radix2(reIn, imIn, reOut, imOut, order);
}

void FFT_D_2(const double* reIn, const double* imIn, double* reOut, double* imOut, int32_t points,
             int32_t order, const int32_t*, const double*, const double*)
{
    if (ValidOrder(points, order)) Radix2(reIn, imIn, reOut, imOut, order);
}

void FFT_Real_S_1(float* re, float* im, int32_t points, int32_t order)
{
    if (!ValidOrder(points, order) || order < 1) return;
    const SizePlans* s = order <= MaxPlannedOrder ? &Plans().sizes[order] : nullptr;
    const bool tables = s && !s->realCos.empty();
    CompleteReal(re, im, points, tables ? s->realCos.data() : nullptr,
                 tables ? s->realSin.data() : nullptr);
}

void FFT_Real_D_1(double* re, double* im, int32_t points, int32_t order)
{
    if (ValidOrder(points, order) && order >= 1) CompleteReal(re, im, points, nullptr, nullptr);
}

void MakeNegFreq_S_1_P(float* re, float* im, int32_t order)
{
    NegFreq(re, im, order);
}

void MakeNegFreq_D_1_P(double* re, double* im, int32_t order)
{
    NegFreq(re, im, order);
}

}  // extern "C"
