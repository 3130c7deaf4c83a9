/*
 * Forwards vector, transform and convolution calls to the active backend, turning element counts
 * into byte counts for the copy and clear routines. The oscillator has two paths: MakeFreq runs on
 * the backend once InitDDS has succeeded, and otherwise on sine and cosine tables built at first
 * use. The version reader and the message sink are replaceable functions held in function-local
 * statics, which InitDSPLibrary and ShowMessage call. Flags, tables and the oscillator phase are
 * module-wide state without any locking here.
 */
#include "dsp/Dorur.h"

#include "dsp/DorurBackend.h"

#include <cmath>
#include <iostream>
#include <utility>

namespace Dorur {

namespace {

// Samples written per MakeFreq call, so both of its output buffers must hold at least this many
// floats.
constexpr int32_t MakeFreqBlock = 2048;

// Until start-up installs the program's file-version reader every library counts as missing.
LibraryVersion NoLibrary(const std::string&)
{
    return {};
}

// The static is made on first use, so the reader can be replaced or called even during the
// start-up of other translation units.
VersionLookup& Lookup()
{
    static VersionLookup lookup = NoLibrary;
    return lookup;
}

void StandardError(const std::string& text)
{
    std::cerr << text << '\n';
}

MessageSink& Sink()
{
    static MessageSink sink = StandardError;
    return sink;
}

// Three floats give 12 bytes. A negative n would convert to an enormous size_t, so callers test n
// > 0 first.
size_t Bytes(int32_t n, size_t elementSize)
{
    return static_cast<size_t>(n) * elementSize;
}

}  // namespace

// An empty function is swapped for the default, so the stored reader can be called without a
// check.
VersionLookup SetVersionLookup(VersionLookup lookup)
{
    return std::exchange(Lookup(), lookup ? std::move(lookup) : VersionLookup(NoLibrary));
}

MessageSink SetMessageSink(MessageSink sink)
{
    return std::exchange(Sink(), sink ? std::move(sink) : MessageSink(StandardError));
}

void ShowMessage(const std::string& text)
{
    Sink()(text);
}

// The memory routines take byte counts, so the n <= 0 guard matters most here.
void CopyInt16(const int16_t* source, int16_t* destination, int32_t n)
{
    if (n > 0) ActiveBackend().MoveMemory(destination, source, Bytes(n, sizeof(int16_t)));
}

void CopySingle(const float* source, float* destination, int32_t n)
{
    if (n > 0) ActiveBackend().MoveMemory(destination, source, Bytes(n, sizeof(float)));
}

void CopyDouble(const double* source, double* destination, int32_t n)
{
    if (n > 0) ActiveBackend().MoveMemory(destination, source, Bytes(n, sizeof(double)));
}

void ZeroInt16(int16_t* vector, int32_t n)
{
    if (n > 0) ActiveBackend().ZeroMemory(vector, Bytes(n, sizeof(int16_t)));
}

void ZeroSingle(float* vector, int32_t n)
{
    if (n > 0) ActiveBackend().ZeroMemory(vector, Bytes(n, sizeof(float)));
}

void ZeroDouble(double* vector, int32_t n)
{
    if (n > 0) ActiveBackend().ZeroMemory(vector, Bytes(n, sizeof(double)));
}

void CartToPolarSingle(const float* re, const float* im, float* magnitude, float* phase, int32_t n)
{
    ActiveBackend().CartToPolar_S_2(re, im, magnitude, phase, n);
}

void CartToPolarDouble(const double* re, const double* im, double* magnitude, double* phase,
                       int32_t n)
{
    ActiveBackend().CartToPolar_D_2(re, im, magnitude, phase, n);
}

void Magnitude(const float* re, const float* im, float* destination, int32_t n)
{
    ActiveBackend().PowerSpectrum_S_2(re, im, destination, n);
}

void Scale(float factor, float* vector, int32_t n)
{
    ActiveBackend().Mpy_S_1(factor, vector, n);
}

void MultiplyInPlace(const float* source, float* destination, int32_t n)
{
    if (n > 0) ActiveBackend().Mpy_S_2(source, destination, n);
}

void MultiplyInto(const float* a, const float* b, float* destination, int32_t n)
{
    if (n > 0) ActiveBackend().Mpy_S_3(a, b, destination, n);
}

void AddInPlace(const float* source, float* destination, int32_t n)
{
    ActiveBackend().Add_S_2(source, destination, n);
}

float MaxValue(const float* vector, int32_t n)
{
    return ActiveBackend().MaxValueAbs_S(vector, n);
}

void ComplexFFT(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t points,
                int32_t order, const int32_t* bitRevTable, const float* cosTable,
                const float* sinTable)
{
    ActiveBackend().FFT_S_2(reIn, imIn, reOut, imOut, points, order, bitRevTable, cosTable, sinTable);
}

void ComplexFFTDouble(const double* reIn, const double* imIn, double* reOut, double* imOut,
                      int32_t points, int32_t order, const int32_t* bitRevTable,
                      const double* cosTable, const double* sinTable)
{
    ActiveBackend().FFT_D_2(reIn, imIn, reOut, imOut, points, order, bitRevTable, cosTable, sinTable);
}

void RealFFT(float* re, float* im, int32_t points, int32_t order)
{
    ActiveBackend().FFT_Real_S_1(re, im, points, order);
}

void ConvolveCart(const float* filterRe, const float* filterIm, float* dataRe, float* dataIm,
                  int32_t n)
{
    ActiveBackend().Convolve_Cart_S_2(filterRe, filterIm, dataRe, dataIm, n);
}

void ShiftRight(float* vector, int32_t count, int32_t n)
{
    ActiveBackend().ShiftRight_S_1(vector, count, n);
}

// Returns 0 whether or not the library was found, so the result tells a caller nothing. On the
// early return the DLL fields keep their previous values.
int16_t InitDSPLibrary()
{
    SPLAvailable = false;
    UseSPL = false;
    const LibraryVersion library = Lookup()(LibraryName);
    if (!library.loaded || !library.available) return 0;
    DLLVersion = library.fileVersion;
    DLLPath = library.fullPath;
    DLLMajor = library.major;
    DLLMinor = library.minor;
    DLLRevision = library.revision;
    DLLBuild = library.build;
    return 0;
}

void InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength)
{
    InitDDSOK = false;
    // Success is a backend result of 0. The flag was cleared first, so a call that throws leaves
    // MakeFreq on its own tables.
    InitDDSOK = ActiveBackend().InitDDS(phaseBits, tableBits, blockLength) == 0;
}

void MakeFreq(int32_t phaseStep, float* first, float* second, float gain)
{
    if (InitDDSOK) {
        ActiveBackend().MakeFreq(phaseStep, first, second);
    } else {
        // The tables hold one full turn in 65536 steps and are built once, which makes the first
        // call on this path the slow one.
        if (!TablesBuilt) {
            for (int32_t k = 0; k < 65536; ++k) {
                const double theta = 2.0 * M_PI * k / 65536.0;
                SineTable[k] = static_cast<float>(std::sin(theta));
                CosineTable[k] = static_cast<float>(std::cos(theta));
            }
            TablesBuilt = true;
        }
        // The 30-bit phase wraps by masking; unsigned arithmetic keeps the sum defined.
        uint32_t phase = static_cast<uint32_t>(PhaseAccumulator);
        for (int32_t k = 0; k < MakeFreqBlock; ++k) {
            // The step is added before the lookup, so the first sample is already one step on. The
            // mask also wraps negative steps: -16384 from phase 0 gives 0x3FFFC000, the last table
            // step.
            phase = (phase + static_cast<uint32_t>(phaseStep)) & 0x3FFFFFFFu;
            // 2^30 phase units over 65536 entries leave 16384 units per entry, so the index stays
            // within 0 to 65535. A step of 2^28 from phase 0 gives index 16384, a quarter turn,
            // where the sine is 1.
            const uint32_t index = phase / 16384u;
            first[k] = SineTable[index];
            second[k] = CosineTable[index];
        }
        // Keeping the phase lets the next block continue the wave without a jump. It is below
        // 2^30, so it fits the signed type.
        PhaseAccumulator = static_cast<int32_t>(phase);
    }
    if (gain != 1.0f) {
        Scale(gain, first, MakeFreqBlock);
        Scale(gain, second, MakeFreqBlock);
    }
}

void ResetForTest()
{
    UseSPL = SPLAvailable = InitDDSOK = TablesBuilt = false;
    DLLVersion.clear();
    DLLPath.clear();
    DLLMajor = DLLMinor = DLLRevision = DLLBuild = 0;
    // Clearing the tables is only valid together with TablesBuilt = false above, otherwise
    // MakeFreq would read zeros instead of rebuilding them.
    SineTable.fill(0.0f);
    CosineTable.fill(0.0f);
    PhaseAccumulator = 0;
    SetVersionLookup(nullptr);
    SetMessageSink(nullptr);
}

}  // namespace Dorur
