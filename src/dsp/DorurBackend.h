/*
 * Separates callers from the routines that do the work. A caller asks ActiveBackend for a Backend
 * and calls through its virtual members; by default that reaches LibraryBackend, which forwards to
 * the real routines, while a test can pass its own subclass to SetBackend and later put back the
 * pointer it got in return. The choice is global, so a swap takes effect for all users of
 * ActiveBackend at their next call to it.
 */
#pragma once
// The routines behind the bridge: the system's memory routines and libdorur's, one virtual member
// each, so that tests can watch which ones a bridged operation calls.

#include <cstddef>
#include <cstdint>

namespace Dorur {

// The operations are pure virtual, so a member added here must also be overridden in
// LibraryBackend, or DefaultBackend can no longer create one.
class Backend {
public:
    virtual ~Backend() = default;

    // The system's memory routines
    virtual void MoveMemory(void* dst, const void* src, size_t bytes) = 0;
    // The size is in bytes, not elements: 4 floats need 16.
    virtual void ZeroMemory(void* dst, size_t bytes) = 0;

    // libdorur
    virtual void CartToPolar_S_2(const float* re, const float* im, float* mag, float* phase,
                                 int32_t n) = 0;
    virtual void CartToPolar_D_2(const double* re, const double* im, double* mag, double* phase,
                                 int32_t n) = 0;
    virtual void PowerSpectrum_S_2(const float* re, const float* im, float* dst, int32_t n) = 0;
    virtual void Mpy_S_1(float factor, float* v, int32_t n) = 0;
    virtual void Mpy_S_2(const float* src, float* dst, int32_t n) = 0;
    virtual void Mpy_S_3(const float* a, const float* b, float* dst, int32_t n) = 0;
    virtual void Add_S_2(const float* src, float* dst, int32_t n) = 0;
    virtual float MaxValueAbs_S(const float* v, int32_t n) = 0;
    // The caller passes the bit-reversal, cosine and sine tables with each call; they are const,
    // as are the inputs, so results go to reOut and imOut.
    virtual void FFT_S_2(const float* reIn, const float* imIn, float* reOut, float* imOut,
                         int32_t points, int32_t order, const int32_t* bitRevTable,
                         const float* cosTable, const float* sinTable) = 0;
    virtual void FFT_D_2(const double* reIn, const double* imIn, double* reOut, double* imOut,
                         int32_t points, int32_t order, const int32_t* bitRevTable,
                         const double* cosTable, const double* sinTable) = 0;
    // Takes no tables and no separate output: re and im are the only arrays, so they carry the
    // input in and the result out.
    virtual void FFT_Real_S_1(float* re, float* im, int32_t points, int32_t order) = 0;
    // The filter arrays are const and the data arrays are not, so one filter can serve block after
    // block while the result replaces the data.
    virtual void Convolve_Cart_S_2(const float* filterRe, const float* filterIm, float* dataRe,
                                   float* dataIm, int32_t n) = 0;
    // count comes before n and both are int32_t, so swapped arguments would still compile.
    virtual void ShiftRight_S_1(float* v, int32_t count, int32_t n) = 0;
    virtual int32_t InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength) = 0;
    virtual int32_t MakeFreq(int32_t phaseStep, float* first, float* second) = 0;
};

// Holds no state, so one instance serves all callers. The override keyword turns a signature that
// drifts from Backend into a compile error instead of a silent new overload.
class LibraryBackend : public Backend {
public:
    void MoveMemory(void* dst, const void* src, size_t bytes) override;
    void ZeroMemory(void* dst, size_t bytes) override;
    void CartToPolar_S_2(const float* re, const float* im, float* mag, float* phase,
                         int32_t n) override;
    void CartToPolar_D_2(const double* re, const double* im, double* mag, double* phase,
                         int32_t n) override;
    void PowerSpectrum_S_2(const float* re, const float* im, float* dst, int32_t n) override;
    void Mpy_S_1(float factor, float* v, int32_t n) override;
    void Mpy_S_2(const float* src, float* dst, int32_t n) override;
    void Mpy_S_3(const float* a, const float* b, float* dst, int32_t n) override;
    void Add_S_2(const float* src, float* dst, int32_t n) override;
    float MaxValueAbs_S(const float* v, int32_t n) override;
    void FFT_S_2(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t points,
                 int32_t order, const int32_t* bitRevTable, const float* cosTable,
                 const float* sinTable) override;
    void FFT_D_2(const double* reIn, const double* imIn, double* reOut, double* imOut,
                 int32_t points, int32_t order, const int32_t* bitRevTable,
                 const double* cosTable, const double* sinTable) override;
    void FFT_Real_S_1(float* re, float* im, int32_t points, int32_t order) override;
    void Convolve_Cart_S_2(const float* filterRe, const float* filterIm, float* dataRe,
                           float* dataIm, int32_t n) override;
    void ShiftRight_S_1(float* v, int32_t count, int32_t n) override;
    int32_t InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength) override;
    int32_t MakeFreq(int32_t phaseStep, float* first, float* second) override;
};

// The backend in use: LibraryBackend unless a test installed another.
Backend& ActiveBackend();
// Installs a backend (nullptr restores LibraryBackend); returns the previous installation.
Backend* SetBackend(Backend* backend);

}  // namespace Dorur
