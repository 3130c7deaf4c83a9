#pragma once
// The display sources, as PublicVars.ScopeSource holds them and the optSpectrumSource buttons are
// indexed: where in the receive path the block the display shows is taken, and what the display
// makes of it. The selector, the display tap's placement and the display read this one table; a
// new source is a row here and its tap where the block is made (the block loop or a chain).

#include <array>
#include <cstddef>
#include <cstdint>

namespace DisplaySource {
inline constexpr int32_t SoundCard = 0;
inline constexpr int32_t BeforeDemod = 1;
inline constexpr int32_t AfterDemod = 2;  // after the mixer: what the demodulator gets
inline constexpr int32_t AudioOut = 3;
inline constexpr int32_t CorrectedIF = 4;  // I/Q receivers: the channels as corrected, before the blanker
inline constexpr int32_t Count = 5;

// The axis a source's blocks lie on: radio frequencies about the tuned one, where the tuning
// strip, the filter box and the RIT line are shown and a click tunes; or the sound card's own band
// from 0 Hz (the audio, or the IF mixed down to it), where clicks neither tune nor move the marker.
enum class Axis { Radio, SoundCard };

// Which way an I/Q receiver's block is drawn (a real IF follows its oscillator's side): as the
// display orders the whole span itself, or turned over when the upper or the lower half is
// demodulated (the chain swaps the upper half's channels, which mirrors them).
enum class IQDrawn { AsSpan, ReversedInUpper, ReversedInLower };

struct Source {
    const char* Name;  // the selector's caption
    const char* Tip;   // and its tool tip
    Axis OnAxis;
    bool WholeIQSpan;  // on an I/Q receiver, the whole span (0 Hz in the middle): the pair's spectrum
    bool PairFFT;      // that spectrum is the pair's complex one (else each channel's own, side by side)
    bool Heard;        // the audio as it goes out: its own band, the notch at its audio frequency,
                       // the selector's offset, I/Q mode and tune buttons kept
    IQDrawn Drawn;
    bool IQOnly;       // offered on an I/Q receiver only
};

// clang-format off
inline constexpr std::array<Source, Count> Table{{
    {"Soundcard", "IF Input", Axis::Radio, false, false, false, IQDrawn::ReversedInUpper, false},
    {"Pre Demod", "After IF & Notch Filters", Axis::Radio, true, false, false, IQDrawn::AsSpan, false},
    {"Post Demod", "Unfiltered Demodulation", Axis::SoundCard, false, false, false, IQDrawn::ReversedInLower, false},
    {"AF Out", "What you hear", Axis::SoundCard, false, false, true, IQDrawn::ReversedInLower, false},
    {"Corrected IF", "IF after Amplitude & Phase Correction - including 90deg shift", Axis::Radio, true, true, false,
     IQDrawn::ReversedInLower, true},
}};
// clang-format on

// A source number the table does not hold (a damaged setting) is shown as the sound card's block.
inline constexpr const Source& Of(int32_t source)
{
    return source >= 0 && source < Count ? Table[std::size_t(source)] : Table[std::size_t(SoundCard)];
}

// Whether a source's axis is radio frequencies, where a click tunes.
inline constexpr bool RadioAxis(int32_t source) { return Of(source).OnAxis == Axis::Radio; }
}  // namespace DisplaySource
