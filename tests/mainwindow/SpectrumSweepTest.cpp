// The spectrum's sweep is kept for each kind of axis: the radio span that the radio sources show
// and the audio band that "AF Out" spreads across the display. Each comes back as the user left
// it: when the source changes, in the spectrum or in another display mode, through the other
// display modes, and after a restart.

#include "MainWindowLoadFixture.h"

#include "app/DisplaySources.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"

#include <QCheckBox>
#include <QRadioButton>
#include <ostream>
#include <vector>

namespace {

using DisplaySource::AudioOut;
constexpr int16_t Soundcard = 0, PreDemod = 1, Spectrum = 0;

// The bins the spectrum shows.
struct Bins {
    int32_t start = 0, stop = 0;
    bool operator==(const Bins&) const = default;
};
void PrintTo(const Bins& bins, std::ostream* out) { *out << bins.start << ".." << bins.stop; }

class SpectrumSweep : public MainWindowLoad {
protected:
    void SetUp() override {
        MainWindowLoad::SetUp();
        Load(OscillatorModel);
    }
    static clsSpectrumAnalyser& Display() { return SharedSpectrumAnalyser(); }
    static Bins Shown() { return {Display().StartBin(), Display().StopBin()}; }
    void Source(int16_t index) { main->optSpectrumSource[size_t(index)]->click(); }
    void Mode(int16_t index) {
        if (Display().mode() != index) main->chkScopeMode[size_t(index)]->click();
    }
    // As a user's wheel over the sweep's labels: the width narrower by coarse steps and one fine
    // step, an odd count of bins that leaves half a bin to each side, then the window moved; the
    // bins then shown.
    static Bins Turn(int narrower, int moved) {
        EXPECT_TRUE(modWheelMouse::ctlArray[lblScopeXWidthIndex].Label->isVisible());
        for (int i = 0; i < narrower; ++i) modWheelMouse::StepValue(lblScopeXWidthIndex, -1, Qt::ShiftModifier);
        modWheelMouse::StepValue(lblScopeXWidthIndex, -1, Qt::ControlModifier);
        for (int i = 0; i < moved; ++i) modWheelMouse::StepValue(lblScopeXCentreIndex, 1, Qt::NoModifier);
        return Shown();
    }
    // The user's radio view on the sound card, then the audio view on "AF Out".
    void SetBothViews() {
        Source(Soundcard);
        radio = Turn(2, 5);
        Source(AudioOut);
        audio = Turn(1, 3);
        ASSERT_NE(radio, audio);
    }
    Bins radio, audio;
};

// A user's step: a source or a display mode clicked.
struct Step {
    enum { Source, Mode } what;
    int16_t index;
};
struct RoundTrip {
    const char* name;
    std::vector<Step> steps;  // from "AF Out" on the spectrum, back to the spectrum
    int16_t source;           // the source shown at the end
};
const RoundTrip RoundTrips[] = {
    {"to a radio source", {{Step::Source, Soundcard}}, Soundcard},
    {"to another radio source and back", {{Step::Source, PreDemod}, {Step::Source, AudioOut}}, AudioOut},
    {"through the oscilloscope", {{Step::Mode, 1}, {Step::Mode, Spectrum}}, AudioOut},
    {"through the X-Y picture", {{Step::Mode, 2}, {Step::Mode, Spectrum}}, AudioOut},
    {"a radio source chosen in the oscilloscope",
     {{Step::Mode, 1}, {Step::Source, Soundcard}, {Step::Mode, Spectrum}},
     Soundcard},
    {"a radio source chosen in the X-Y picture and back",
     {{Step::Mode, 2}, {Step::Source, PreDemod}, {Step::Source, AudioOut}, {Step::Mode, Spectrum}},
     AudioOut},
    {"the radio and back, then through the oscilloscope",
     {{Step::Source, Soundcard}, {Step::Source, AudioOut}, {Step::Mode, 1}, {Step::Mode, Spectrum}},
     AudioOut},
};

TEST_F(SpectrumSweep, EachAxisKeepsItsViewThroughTheSourcesAndModes) {
    SetBothViews();
    for (const RoundTrip& trip : RoundTrips) {
        SCOPED_TRACE(trip.name);
        for (const Step& step : trip.steps) {
            if (step.what == Step::Source) Source(step.index);
            else Mode(step.index);
        }
        ASSERT_EQ(Display().mode(), Spectrum);
        EXPECT_EQ(Shown(), trip.source == AudioOut ? audio : radio);
        // And the other view as it was too, whichever way the source changes.
        Source(trip.source == AudioOut ? Soundcard : AudioOut);
        EXPECT_EQ(Shown(), trip.source == AudioOut ? radio : audio);
        Source(AudioOut);
        EXPECT_EQ(Shown(), audio);
    }
}

// The close in either kind of axis, in the spectrum or in the oscilloscope: after the restart both
// views come back as the user left them, the source switched as a user does.
TEST_F(SpectrumSweep, BothViewsComeBackAfterARestart) {
    struct Close {
        int16_t source, mode;
    };
    for (const Close close : {Close{AudioOut, Spectrum}, Close{Soundcard, Spectrum}, Close{AudioOut, 1}, Close{PreDemod, 2}}) {
        SCOPED_TRACE(testing::Message() << "closed on source " << close.source << " in mode " << close.mode);
        SetBothViews();
        Source(close.source);
        Mode(close.mode);
        Restart();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(PublicVars.ScopeSource, close.source);
        if (close.mode != Spectrum) Mode(Spectrum);
        EXPECT_EQ(Shown(), close.source == AudioOut ? audio : radio);
        Source(close.source == AudioOut ? Soundcard : AudioOut);
        EXPECT_EQ(Shown(), close.source == AudioOut ? radio : audio);
        Source(close.source == AudioOut ? AudioOut : Soundcard);
        EXPECT_EQ(Shown(), close.source == AudioOut ? audio : radio);
    }
}

}  // namespace
