#include "receiver/DisplayTap.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "receiver/ChainSteps.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace frmMainDSP {

void DisplayTap::Point(ShownBlock shown, const float* first, const float* second)
{
    kind_ = Kind::Single;
    shown_ = shown;
    single_[0] = first;
    single_[1] = second;
}

void DisplayTap::Point(ShownBlock shown, const int16_t* first, const int16_t* second)
{
    kind_ = Kind::Int16;
    shown_ = shown;
    int16_[0] = first;
    int16_[1] = second;
}

void DisplayTap::Keep(ShownBlock shown, const float* first, const float* second)
{
    Copy_S(first, keptSingle_[0].data(), BlockSize);
    Copy_S(second, keptSingle_[1].data(), BlockSize);
    Point(shown, keptSingle_[0].data(), keptSingle_[1].data());
}

void DisplayTap::Keep(ShownBlock shown, const int16_t* first, const int16_t* second)
{
    std::copy_n(first, BlockSize, keptInt16_[0].data());
    std::copy_n(second, BlockSize, keptInt16_[1].data());
    Point(shown, keptInt16_[0].data(), keptInt16_[1].data());
}

void DisplayTap::LoadInto(SpectrumAnalyserService& display) const
{
    if (kind_ == Kind::Single) display.LoadSamples_S(single_[0], single_[1]);
    else if (kind_ == Kind::Int16) display.LoadSamples_INT16(int16_[0], int16_[1]);
}

namespace {

using namespace DisplaySource;

// The scale's offset that puts the span's middle on `centreHz`.
void CentreOn(SpectrumAnalyserService& display, double centreHz)
{
    display.FOffset = VB::CLng(centreHz - DisplaySpan(display) / 2);
}

double TunedHz() { return VFO().TunedFrequency() / 10.0; }

bool SoundCardBand(const ShownBlock& shown) { return Of(shown.Source).OnAxis == Axis::SoundCard; }

// Whether the display shows a block of `shown` as the whole I/Q span (0 Hz in the middle).
bool WholeSpan(const ShownBlock& shown) { return shown.IQ && Of(shown.Source).WholeIQSpan; }

// Which way a block of `shown` is drawn. ReverseSpectrum draws bin 0 at the left and the
// unreversed axis counts from the top bin down, so a block whose frequencies run as the radio's
// is drawn reversed and an inverted one not.
bool Reversed(const ShownBlock& shown)
{
    if (SoundCardBand(shown)) return true;
    if (!shown.IQ) return !Tuning::IF().Inverted;  // a real IF, turned over by a high-side oscillator
    switch (Of(shown.Source).Drawn) {
    case IQDrawn::AsSpan: return false;
    case IQDrawn::ReversedInUpper: return shown.Upper;
    case IQDrawn::ReversedInLower: return !shown.Upper;
    }
    return false;
}

// The middle of the display's span for a block of `shown` on the radio axis: a real IF's tuned
// frequency; the I/Q span's oscillator; one channel of it about the receive oscillator, which
// stands the BFO offset from the tuned frequency where the oscillator stands still.
double CentreHz(const ShownBlock& shown)
{
    const double bfo = modSetupRX::VFOControl ? 0.0 : PublicVars.BFOOffset;
    if (!shown.IQ) return TunedHz();
    if (!WholeSpan(shown)) return TunedHz() - bfo;
    if (modSetupRX::VFOControl) return TunedHz();
    return ReceiveOffset::FixedOscillator(VFO()) - VFO().IFFrequency();
}

}  // namespace

void PlaceOnDisplay(SpectrumAnalyserService& display, const ShownBlock& shown, const ErrorPolicy::Steps& steps)
{
    steps.Run([&] { display.IQMode(WholeSpan(shown)); });
    // The scale: the sound card's band from 0 Hz (the audio heard keeps the selector's); a real IF
    // about the tuned frequency; the I/Q span about the oscillator; one channel of it about the
    // receive oscillator.
    const DisplaySource::Source& source = Of(shown.Source);
    if (source.OnAxis == Axis::SoundCard) {
        if (!source.Heard) steps.Run([&] { display.FOffset = 0; });
    } else {
        steps.Run([&] { CentreOn(display, CentreHz(shown)); });
    }
    steps.Run([&] { display.ReverseSpectrum = Reversed(shown); });
}

void CentreOnTunedFrequency(SpectrumAnalyserService& display) { CentreOn(display, TunedHz()); }

void PlaceChosenSource(SpectrumAnalyserService& display, int32_t source, bool iqReceiver)
{
    // Until its first block, an I/Q receiver's source other than its whole span is drawn as a
    // real IF; its scale lies where the source's blocks place it, also where the oscillator stands
    // still and the picture held from the last block stays put while the tuning moves.
    const ShownBlock chosen{source, iqReceiver && Of(source).WholeIQSpan, Tuning::IF().Upper};
    display.ReverseSpectrum = Reversed(chosen);
    if (SoundCardBand(chosen)) display.FOffset = 0;
    else CentreOn(display, CentreHz({source, iqReceiver, chosen.Upper}));
}

void LoadDisplay(DisplayTap& tap, bool iqReceiver, const ErrorPolicy::Steps& steps)
{
    if (!tap.Holds()) {
        if (!iqReceiver) steps.Run([] { Display().IQMode(false); });
        return;
    }
    SpectrumAnalyserService* display = nullptr;
    steps.Run([&] { display = &Display(); });
    if (display != nullptr) {
        steps.Run([&] { tap.LoadInto(*display); });
        PlaceOnDisplay(*display, tap.Shown(), steps);
    }
    tap.Clear();
}

}  // namespace frmMainDSP
