#pragma once
// Module Dorur: the bridge to the vector library for the classes of src/dsp (the receive path
// calls libdorur directly). Every bridged operation runs on libdorur or the memory
// routines (see DorurBackend.h). The Intel library does not exist on this platform:
// SPLAvailable stays False, and UseSPL, which the FFT objects' property still writes, chooses
// nothing. Vectors are pointers to their first element, counts are element counts; a count of 0
// or less does nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Dorur {

// The library name asked for at start-up.
inline const std::string LibraryName = "libdorur.so";
// The build the program needs at least.
constexpr int32_t RequiredBuild = 330;

// Module state, cleared at program start.
inline bool UseSPL = false;
inline bool SPLAvailable = false;
inline std::string DLLVersion;
inline std::string DLLPath;
inline int32_t DLLMajor = 0, DLLMinor = 0, DLLRevision = 0, DLLBuild = 0;
inline bool InitDDSOK = false;
inline std::array<float, 65537> SineTable{}, CosineTable{};
inline int32_t PhaseAccumulator = 0;
inline bool TablesBuilt = false;

// What the version reader reports for one library name.
struct LibraryVersion {
    bool loaded = false;      // the library loaded and its fixed version block was read
    std::string fullPath;     // the file that was loaded
    bool available = false;   // the file has version information
    std::string fileVersion;  // its "FileVersion" text
    int32_t major = -1, minor = -1, revision = -1, build = -1;
};
using VersionLookup = std::function<LibraryVersion(const std::string& libraryName)>;
// Replaces the version reader (an empty function restores the default); returns the previous.
VersionLookup SetVersionLookup(VersionLookup lookup);

// Where the FFT classes' "not initialised" message goes: OK box with the application's title in
// the program; standard error until start-up installs that.
using MessageSink = std::function<void(const std::string& text)>;
MessageSink SetMessageSink(MessageSink sink);
void ShowMessage(const std::string& text);

// Bridged operations
void CopyInt16(const int16_t* source, int16_t* destination, int32_t n);
void CopySingle(const float* source, float* destination, int32_t n);
void CopyDouble(const double* source, double* destination, int32_t n);
void ZeroInt16(int16_t* vector, int32_t n);
void ZeroSingle(float* vector, int32_t n);
void ZeroDouble(double* vector, int32_t n);
void CartToPolarSingle(const float* re, const float* im, float* magnitude, float* phase, int32_t n);
void CartToPolarDouble(const double* re, const double* im, double* magnitude, double* phase,
                       int32_t n);
void Magnitude(const float* re, const float* im, float* destination, int32_t n);
void Scale(float factor, float* vector, int32_t n);
void MultiplyInPlace(const float* source, float* destination, int32_t n);
void MultiplyInto(const float* a, const float* b, float* destination, int32_t n);
void AddInPlace(const float* source, float* destination, int32_t n);
float MaxValue(const float* vector, int32_t n);  // the largest magnitude
void ComplexFFT(const float* reIn, const float* imIn, float* reOut, float* imOut, int32_t points,
                int32_t order, const int32_t* bitRevTable, const float* cosTable,
                const float* sinTable);
void ComplexFFTDouble(const double* reIn, const double* imIn, double* reOut, double* imOut,
                      int32_t points, int32_t order, const int32_t* bitRevTable,
                      const double* cosTable, const double* sinTable);
void RealFFT(float* re, float* im, int32_t points, int32_t order);
void ConvolveCart(const float* filterRe, const float* filterIm, float* dataRe, float* dataIm,
                  int32_t n);
void ShiftRight(float* vector, int32_t count, int32_t n);

// Start-up: clears UseSPL, finds the library and reads its version; returns 0.
int16_t InitDSPLibrary();
// Prepares the library's table oscillator; InitDDSOK tells whether it worked.
void InitDDS(int32_t phaseBits, int32_t tableBits, int32_t blockLength);
// 2048 samples of sine into first and cosine into second at phaseStep (30-bit phase units per
// sample), on the library's oscillator or, without it, on the module's own tables; then scaled
// by gain unless it is 1.
void MakeFreq(int32_t phaseStep, float* first, float* second, float gain);

// Clears the module state and restores the default version reader and message sink.
void ResetForTest();

}  // namespace Dorur
