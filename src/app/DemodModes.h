#pragma once
// The demodulation modes, as PublicVars.DemodMode holds them and the optMode buttons are indexed,
// and what each mode is: the one table the chains' set-up, the filter rebuild, the filter box, the
// strip and the display read. A new mode is a row here and a case in each chain's mixer and
// demodulator (receiver/RealChain.cpp, receiver/IQChain.cpp), where the per-block work stays a switch.

#include <array>
#include <cstddef>
#include <cstdint>

namespace DemodModes {
enum : int32_t { AM = 0, USB = 1, LSB = 2, DRM = 3, FM = 4, BC = 5, SAM = 6, AM1 = 7 };
inline constexpr int32_t Count = 8;

// Where the band heard lies from the carrier: above it, below it, or on both sides.
enum class Side { Centre, Upper, Lower };

// What the I/Q chain's AM filter pair is designed to: left as it is, the IF filter's band, the
// band about the carrier the synchronous detector locks to, or the IF filter's band taken down to 0 Hz.
enum class AMPair { Kept, IFBand, CarrierBand, Baseband };

struct Edges {
    int32_t Lo = 0;
    int32_t Hi = 0;
};

struct Mode {
    const char* Name;      // as the mode button shows it, with its access key
    bool Demodulates;      // false: the IF goes to an outside decoder as it is (no audio filters)
    bool SideBandFilters;  // the SSB filter pair runs
    Side Reference;
    bool IFTable;          // the IF filter's "Man" row sets its edges (else FilterHi either side)
    Edges IFManual;        // the IF filter's default edges, Hz from its centre, for "Man" and "Track"
    Edges IFTrack;
    AMPair IQAMFilter;
    bool IQLevelBefore;    // the I/Q chain levels the IF before demodulating, for the envelope
    bool IQLevelAfter;     // and the audio after it
    bool OnIQ;             // offered on an I/Q receiver
    Edges Passband;        // the audio pass band's limits, Hz
};

// Hz: up to a quarter of the sound card's rate.
inline constexpr Edges AudioRange{0, 12000};

// clang-format off
inline constexpr std::array<Mode, Count> Table{{
    //  Name    demod  SSB    reference     table  Man             Track           AM pair               before after  IQ    pass band
    {"&AM",  true,  false, Side::Centre, true,  {4500, 4500},   {4500, 4500},   AMPair::IFBand,      true,  false, true,  AudioRange},
    {"&USB", true,  true,  Side::Upper,  true,  {150, 3300},    {150, 3300},    AMPair::Kept,        false, true,  true,  AudioRange},
    {"&LSB", true,  true,  Side::Lower,  true,  {6000, 0},      {6000, 0},      AMPair::Kept,        false, true,  true,  AudioRange},
    {"&DRM", false, false, Side::Centre, false, {5500, 5500},   {5500, 5500},   AMPair::Kept,        false, true,  true,  AudioRange},
    {"&FM",  true,  false, Side::Centre, true,  {10000, 10000}, {10000, 10000}, AMPair::IFBand,      false, true,  true,  AudioRange},
    {"&BC",  true,  false, Side::Centre, true,  {5500, 5500},   {5500, 5500},   AMPair::Kept,        true,  true,  true,  AudioRange},
    {"&SAM", true,  false, Side::Centre, true,  {3300, 3300},   {150, 3300},    AMPair::CarrierBand, true,  true,  false, AudioRange},
    {"&AM1", true,  false, Side::Centre, true,  {4500, 4500},   {4500, 4500},   AMPair::Baseband,    true,  true,  true,  AudioRange},
}};
// clang-format on

// A mode number the table does not hold (a damaged setting) passes the IF on as DRM does.
inline constexpr Mode Unknown{"", false, false, Side::Centre, false, {}, {}, AMPair::Kept, false, true, true, AudioRange};

inline constexpr bool Known(int32_t mode) { return mode >= 0 && mode < Count; }
inline constexpr const Mode& Of(int32_t mode) { return Known(mode) ? Table[std::size_t(mode)] : Unknown; }

// The band heard, as distances from the carrier upwards: the side band lo..hi above or below it,
// else hi either side.
inline constexpr Edges HeardBand(int32_t mode, int32_t lo, int32_t hi)
{
    switch (Of(mode).Reference) {
    case Side::Upper: return {lo, hi};
    case Side::Lower: return {-hi, -lo};
    case Side::Centre: break;
    }
    return {-hi, hi};
}
}  // namespace DemodModes
