/*
 * Records which library routines the Dorur bridge calls while still producing real results.
 * Constructing a SpyBackend puts it in place of the current backend, and destroying it puts the
 * former one back. In between, each override notes its name in calls and then forwards its
 * arguments to LibraryBackend. Tests can therefore check the route taken and the computed values
 * together.
 */
#pragma once
// A backend that records the name of every routine the bridge calls (with the byte counts of the
// memory routines) and then runs the real one.

#include "dsp/DorurBackend.h"

#include <string>
#include <vector>

// Deriving from the working backend means a test sees the same numbers with or without the spy.
class SpyBackend final : public Dorur::LibraryBackend {
public:
    // Takes effect at once, so calls made before construction are not in the log. Nested spies
    // have to be destroyed in reverse order, or the wrong backend would be restored.
    SpyBackend() : previous_(Dorur::SetBackend(this)) {}
    ~SpyBackend() override { Dorur::SetBackend(previous_); }

    // Holds the entries in call order, repeated calls included, so a test can compare the whole
    // sequence.
    std::vector<std::string> calls;

    // The count is in bytes, not elements: moving 2048 floats logs "MoveMemory 8192". The explicit
    // LibraryBackend:: is needed, as an unqualified call would come back to this override and
    // recurse.
    void MoveMemory(void* d, const void* s, size_t bytes) override { Log("MoveMemory " + std::to_string(bytes)); LibraryBackend::MoveMemory(d, s, bytes); }
    void ZeroMemory(void* d, size_t bytes) override { Log("ZeroMemory " + std::to_string(bytes)); LibraryBackend::ZeroMemory(d, bytes); }
    // From here on only the name is logged; the lengths passed in n do not show in the log.
    void CartToPolar_S_2(const float* r, const float* i, float* m, float* p, int32_t n) override { Log("CartToPolar_S_2"); LibraryBackend::CartToPolar_S_2(r, i, m, p, n); }
    void CartToPolar_D_2(const double* r, const double* i, double* m, double* p, int32_t n) override { Log("CartToPolar_D_2"); LibraryBackend::CartToPolar_D_2(r, i, m, p, n); }
    void PowerSpectrum_S_2(const float* r, const float* i, float* d, int32_t n) override { Log("PowerSpectrum_S_2"); LibraryBackend::PowerSpectrum_S_2(r, i, d, n); }
    void Mpy_S_1(float f, float* v, int32_t n) override { Log("Mpy_S_1"); LibraryBackend::Mpy_S_1(f, v, n); }
    void Mpy_S_2(const float* s, float* d, int32_t n) override { Log("Mpy_S_2"); LibraryBackend::Mpy_S_2(s, d, n); }
    void Mpy_S_3(const float* a, const float* b, float* d, int32_t n) override { Log("Mpy_S_3"); LibraryBackend::Mpy_S_3(a, b, d, n); }
    void Add_S_2(const float* s, float* d, int32_t n) override { Log("Add_S_2"); LibraryBackend::Add_S_2(s, d, n); }
    float MaxValueAbs_S(const float* v, int32_t n) override { Log("MaxValueAbs_S"); return LibraryBackend::MaxValueAbs_S(v, n); }
    void FFT_S_2(const float* ri, const float* ii, float* ro, float* io, int32_t p, int32_t o, const int32_t* b, const float* c, const float* s) override { Log("FFT_S_2"); LibraryBackend::FFT_S_2(ri, ii, ro, io, p, o, b, c, s); }
    void FFT_D_2(const double* ri, const double* ii, double* ro, double* io, int32_t p, int32_t o, const int32_t* b, const double* c, const double* s) override { Log("FFT_D_2"); LibraryBackend::FFT_D_2(ri, ii, ro, io, p, o, b, c, s); }
    void FFT_Real_S_1(float* r, float* i, int32_t p, int32_t o) override { Log("FFT_Real_S_1"); LibraryBackend::FFT_Real_S_1(r, i, p, o); }
    void Convolve_Cart_S_2(const float* fr, const float* fi, float* dr, float* di, int32_t n) override { Log("Convolve_Cart_S_2"); LibraryBackend::Convolve_Cart_S_2(fr, fi, dr, di, n); }
    void ShiftRight_S_1(float* v, int32_t c, int32_t n) override { Log("ShiftRight_S_1"); LibraryBackend::ShiftRight_S_1(v, c, n); }
    // The library's result is passed back unchanged, so a refusal still reaches the bridge and
    // leaves InitDDSOK false.
    int32_t InitDDS(int32_t p, int32_t t, int32_t b) override { Log("InitDDS"); return LibraryBackend::InitDDS(p, t, b); }
    int32_t MakeFreq(int32_t s, float* f, float* c) override { Log("MakeFreq"); return LibraryBackend::MakeFreq(s, f, c); }

private:
    // Runs before the real routine, so the entry is in place by the time that routine starts.
    void Log(std::string name) { calls.push_back(std::move(name)); }
    // Only borrowed: the destructor hands it back to SetBackend and does not delete it.
    Dorur::Backend* previous_;
};
