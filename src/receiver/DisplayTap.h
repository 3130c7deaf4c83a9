#pragma once
// The display's one feed per block. The display source (PublicVars.ScopeSource) picks one block
// of the receive path: the sound card's block as it arrives (or the recording playing in its
// place), the IF before demodulation or after the mixer inside a chain, the audio as it goes out,
// or an I/Q receiver's corrected channels. Whoever makes that block (the block loop or a chain)
// records it in the tap where it is made; the block loop loads it into the display once, after
// the block has gone out, and places it on the display's scale by one rule (PlaceOnDisplay), so
// that what is drawn lies where it is heard.
//
// The tap points at a block that nothing changes before the block ends; where the chain goes on
// working on a block in place, the tap keeps a copy in arrays of its own (nothing is allocated).

#include "app/DisplaySources.h"
#include "receiver/BlockGeometry.h"

#include <array>
#include <cstdint>

class SpectrumAnalyserService;
namespace ErrorPolicy {
class Steps;
}

namespace frmMainDSP {

// What a tapped block is: its source, the receiver's kind, and on an I/Q receiver the half that
// was demodulated when the block was taken.
struct ShownBlock {
    int32_t Source = DisplaySource::SoundCard;
    bool IQ = false;
    bool Upper = false;
};

class DisplayTap {
public:
    // The block stays as it is until the block loop has loaded it.
    void Point(ShownBlock shown, const float* first, const float* second);
    void Point(ShownBlock shown, const int16_t* first, const int16_t* second);
    // The block changes before the end of the block: the tap copies it.
    void Keep(ShownBlock shown, const float* first, const float* second);
    void Keep(ShownBlock shown, const int16_t* first, const int16_t* second);

    bool Holds() const { return kind_ != Kind::None; }
    const ShownBlock& Shown() const { return shown_; }
    // Hands the block to the display (LoadSamples_S or LoadSamples_INT16, as it was taken).
    void LoadInto(SpectrumAnalyserService& display) const;
    void Clear() { kind_ = Kind::None; }

private:
    enum class Kind { None, Single, Int16 };
    Kind kind_ = Kind::None;
    ShownBlock shown_;
    const float* single_[2] = {nullptr, nullptr};
    const int16_t* int16_[2] = {nullptr, nullptr};
    alignas(64) std::array<float, BlockSize> keptSingle_[2]{};
    alignas(64) std::array<int16_t, BlockSize> keptInt16_[2]{};
};

// The rule of the display's placement, for a block of `shown`: whether the display shows an I/Q
// spectrum, where its scale starts (FOffset) and which way it draws (ReverseSpectrum). Reads the
// tuning (the VFO, PublicVars.BFOOffset, the tuned IF, modSetupRX::VFOControl). Each of
// the three settings is one step of `steps`.
void PlaceOnDisplay(SpectrumAnalyserService& display, const ShownBlock& shown, const ErrorPolicy::Steps& steps);

// The display's scale with the tuned frequency in the middle of its span.
void CentreOnTunedFrequency(SpectrumAnalyserService& display);

// The placement the source selector gives the display when `source` is chosen, on the span it
// has set: "AF Out" and "Post Demod" on the sound card's band from 0 Hz, any other source on the
// scale its blocks are placed on, drawn as a real IF (an I/Q receiver's whole span as the half
// draws it) until the source's blocks place it. Errors pass on.
void PlaceChosenSource(SpectrumAnalyserService& display, int32_t source, bool iqReceiver);

// The block loop's feed, once a block: the tapped block (if any) is loaded and placed, and the tap
// cleared. A single-channel receiver's display leaves I/Q mode with every block, shown or not.
// Every call on the display is one step of `steps`.
void LoadDisplay(DisplayTap& tap, bool iqReceiver, const ErrorPolicy::Steps& steps);

}  // namespace frmMainDSP
