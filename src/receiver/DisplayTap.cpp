#include "receiver/DisplayTap.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/ReceiveOffset.h"
#include "app/SetupRXState.h"
#include "app/SpectrumAnalyserService.h"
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

// The scale's offset puts the span's middle on `centreHz`; ReverseSpectrum draws bin 0 at the
// left, so a block whose frequencies run as the radio's is drawn reversed (the unreversed axis
// counts from the top bin down) and an inverted one unreversed.
void PlaceOnDisplay(SpectrumAnalyserService& display, const ShownBlock& shown, const ErrorPolicy::Steps& steps)
{
    using namespace DisplaySource;
    const auto centreOn = [&](auto centreHz) {
        steps.Run([&] { display.FOffset = VB::CLng(centreHz() - DisplaySpan(display) / 2); });
    };
    const auto reverse = [&](bool reversed) { steps.Run([&] { display.ReverseSpectrum = reversed; }); };
    const double bfo = modSetupRX::VFOControl ? 0.0 : PublicVars.BFOOffset;
    steps.Run([&] { display.IQMode(shown.IQ && (shown.Source == BeforeDemod || shown.Source == CorrectedIF)); });
    if (shown.Source == AudioOut) {
        // The audio from 0 Hz at the left; its scale is the source selector's.
        reverse(true);
    } else if (shown.Source == CorrectedIF) {
        // The display orders an I/Q spectrum itself; offset and orientation are the selector's.
    } else if (!shown.IQ) {
        // The real IF about the tuned frequency, inverted by a high-side oscillator.
        centreOn([] { return VFO().TunedFrequency() / 10.0; });
        reverse(!PublicVars.HiSideLo);
    } else if (shown.Source == BeforeDemod) {
        // The whole I/Q span about the oscillator, as the display orders it.
        centreOn([] {
            return modSetupRX::VFOControl ? VFO().TunedFrequency() / 10.0
                                          : ReceiveOffset::FixedOscillator(VFO()) - VFO().IFFrequency();
        });
        reverse(false);
    } else {
        // One channel of the I/Q input, its two halves folded over 0 Hz: about the receive
        // oscillator, upright for the upper half. The chain swaps the upper half's channels, which
        // mirrors them: after the mixer the lower half is the upright one.
        centreOn([&] { return VFO().TunedFrequency() / 10.0 - bfo; });
        reverse(shown.Source == SoundCard ? shown.Upper : !shown.Upper);
    }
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
