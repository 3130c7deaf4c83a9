// Sums, extremes, thresholds and the two right shifts.
#include "vectorlib/DorurLib.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The search starts from the first element, not from 0, so an all-negative vector gives its true
// maximum: {-5, -2} returns -2. For floats, a NaN in first place stays the result, while a later
// one is passed over.
template <typename T>
T Largest(const T* v, int32_t n)
{
    if (n <= 0) return 0;
    T best = v[0];
    for (int32_t k = 1; k < n; ++k)
        if (v[k] > best) best = v[k];
    return best;
}

}  // namespace

extern "C" {

float Sum_S_1(const float* v, int32_t n)
{
    float sum = 0.0f;
    for (int32_t k = 0; k < n; ++k) sum += v[k];
    return sum;
}

double Sum_D_1(const double* v, int32_t n)
{
    double sum = 0.0;
    for (int32_t k = 0; k < n; ++k) sum += v[k];
    return sum;
}

int32_t Sum_Int16_1(const int16_t* v, int32_t n)
{
    // The total is kept in 64 bits so that clamping happens once, on the exact sum. 65536 values
    // of -32768 give exactly INT32_MIN, which still fits.
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += v[k];
    // Only more than 65536 values can leave the 32-bit range.
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

int64_t Sum_Int32_1(const int32_t* v, int32_t n)
{
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += v[k];
    return sum;
}

double SumSqrs_S_1(const float* v, int32_t n)
{
    double sum = 0.0;
    // Widening one factor makes the multiplication run in double, where the product of two floats
    // is exact; only the additions round.
    for (int32_t k = 0; k < n; ++k) sum += static_cast<double>(v[k]) * v[k];
    return sum;
}

double MAC_S_2(const float* a, const float* b, int32_t n)
{
    double sum = 0.0;
    for (int32_t k = 0; k < n; ++k) sum += static_cast<double>(a[k]) * b[k];
    return sum;
}

float MaxValue_S(const float* v, int32_t n)
{
    return Largest(v, n);
}

float MaxValueAbs_S(const float* v, int32_t n)
{
    float best = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        const float a = std::fabs(v[k]);
        if (a > best) best = a;
    }
    return best;
}

int16_t MaxValue_16(const int16_t* v, int32_t n)
{
    return Largest(v, n);
}

// The strict comparison keeps the earliest of equal maxima: {1, 3, 3} leaves best at 1 and returns
// 2. Subtract 1 before using the result as an index.
int32_t MaxIndex_S(const float* v, int32_t n)
{
    if (n <= 0) return 0;
    int32_t best = 0;
    for (int32_t k = 1; k < n; ++k)
        if (v[k] > v[best]) best = k;
    return best + 1;
}

void HiThresh_S_1(float* v, float level, float value, int32_t n)
{
    // An element equal to level stays as it is, and so does a NaN.
    for (int32_t k = 0; k < n; ++k)
        if (v[k] > level) v[k] = value;
}

void LowThresh_S_1(float* v, float level, float value, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        if (v[k] < level) v[k] = value;
}

void ShiftRight_S_1(float* v, int32_t count, int32_t n)
{
    // A shift by the whole length or more leaves the vector untouched. With n = 4 and count = 1,
    // {1, 2, 3, 4} becomes {1, 1, 2, 3}; source and destination overlap, hence memmove.
    if (count <= 0 || count >= n) return;
    std::memmove(v + count, v, sizeof(float) * static_cast<size_t>(n - count));
}

void ShiftVectorRight_S_1(float* v, int32_t m)
{
    if (m > 0) std::memmove(v + 1, v, sizeof(float) * static_cast<size_t>(m));
}

}  // extern "C"
