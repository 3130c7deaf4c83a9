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

// The plan for one size and the work area it was made on. FFTW may run a split-array plan on
// other arrays only when their real and imaginary parts lie as far apart as in the plan's own
// arrays, which the callers' separate vectors never promise; so every transform copies into the
// work area, runs the plan on exactly its arrays, and copies out. This also makes any overlap of
// the caller's inputs and outputs harmless. Plus the twiddles that complete a real FFT.
struct SizePlans {
    fftwf_plan plan = nullptr;
    float* work = nullptr;  // aligned: input re, im, then output re, im, N floats each
    std::vector<float> realCos, realSin;  // cos and sin of 2 pi k / N, k = 0..N/4
};

struct PlanStore {
    std::array<SizePlans, MaxPlannedOrder + 1> sizes{};
    ~PlanStore()
    {
        for (auto& s : sizes) {
            if (s.plan) fftwf_destroy_plan(s.plan);
            fftwf_free(s.work);
        }
    }
};

PlanStore& Plans()
{
    static PlanStore store;
    return store;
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
    if (!s.plan) {
        const int32_t n = 1 << order;
        s.work = fftwf_alloc_real(4 * static_cast<size_t>(n));
        fftwf_iodim dim{n, 1, 1};
        s.plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, s.work, s.work + n, s.work + 2 * n,
                                           s.work + 3 * n, FFTW_MEASURE);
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

// GCC's hint that a loop's iterations are independent, so that it vectorises them. Clang has
// no such hint (its vectorise pragma is an order that fails where a twiddle is a call).
#if defined(__GNUC__) && !defined(__clang__)
#define INDEPENDENT_ITERATIONS _Pragma("GCC ivdep")
#else
#define INDEPENDENT_ITERATIONS
#endif

// Turns the complex FFT Z of even + j odd samples (bins 0..N/2-1) into the N-bin spectrum X:
// X[k] = E[k] + W^k O[k] with E = (Z[k] + conj Z[M-k]) / 2, O = (Z[k] - conj Z[M-k]) / 2j,
// and X[M-k] = conj(E - W^k O); the upper half is the conjugate mirror.
template <typename T, typename Twiddle>
void CompleteReal(T* re, T* im, int32_t n, Twiddle twiddle)
{
    const int32_t m = n / 2;
    const T z0r = re[0], z0i = im[0];
    re[0] = z0r + z0i;
    im[0] = 0;
    re[m] = z0r - z0i;
    im[m] = 0;
    // Iteration k reads and writes only bins k and m - k, so the iterations are independent.
    INDEPENDENT_ITERATIONS
    for (int32_t k = 1; k <= m / 2; ++k) {
        const T z1r = re[k], z1i = im[k], z2r = re[m - k], z2i = im[m - k];
        const T er = (z1r + z2r) / 2, ei = (z1i - z2i) / 2;
        const T orr = (z1i + z2i) / 2, oi = (z2r - z1r) / 2;
        T c, s;  // W^k = c - j s
        twiddle(k, c, s);
        const T wor = c * orr + s * oi, woi = c * oi - s * orr;
        re[k] = er + wor;
        im[k] = ei + woi;
        re[m - k] = er - wor;
        im[m - k] = woi - ei;
    }
    INDEPENDENT_ITERATIONS
    for (int32_t k = 1; k < m; ++k) {
        re[n - k] = re[k];
        im[n - k] = -im[k];
    }
}

// Twiddles of sizes without tables, worked out on the spot.
template <typename T>
struct Computed {
    int32_t n;
    void operator()(int32_t k, T& c, T& s) const
    {
        c = static_cast<T>(std::cos(2.0 * Pi * k / n));
        s = static_cast<T>(std::sin(2.0 * Pi * k / n));
    }
};

template <typename T>
void NegFreq(T* re, T* im, int32_t order)
{
    if (order < 1 || order > 30) return;
    const int32_t n = 1 << order;
    for (int32_t k = n / 2 + 1; k < n; ++k) {
        re[k] = re[n - k];
        im[k] = -im[n - k];
    }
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
    // Each index's reversal from its half's, made before it: one place down, the low bit on top.
    table[0] = 0;
    for (int32_t i = 1; i < (1 << order); ++i) table[i] = (table[i >> 1] >> 1) | ((i & 1) << (order - 1));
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
    if (points == 1) {  // one point is its own transform; FFTW's split plan mishandles it
        reOut[0] = reIn[0];
        imOut[0] = imIn[0];
        return;
    }
    const SizePlans* s = order <= MaxPlannedOrder ? &Plans().sizes[order] : nullptr;
    if (!s || !s->plan) {
        Radix2(reIn, imIn, reOut, imOut, order);
        return;
    }
    const size_t bytes = sizeof(float) * static_cast<size_t>(points);
    float* work = s->work;
    std::memcpy(work, reIn, bytes);
    std::memcpy(work + points, imIn, bytes);
    fftwf_execute(s->plan);
    std::memcpy(reOut, work + 2 * points, bytes);
    std::memcpy(imOut, work + 3 * points, bytes);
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
    if (s && !s->realCos.empty()) {
        const float* twCos = s->realCos.data();
        const float* twSin = s->realSin.data();
        CompleteReal(re, im, points, [=](int32_t k, float& c, float& sn) {
            c = twCos[k];
            sn = twSin[k];
        });
    } else {
        CompleteReal(re, im, points, Computed<float>{points});
    }
}

void FFT_Real_D_1(double* re, double* im, int32_t points, int32_t order)
{
    if (ValidOrder(points, order) && order >= 1) CompleteReal(re, im, points, Computed<double>{points});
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
