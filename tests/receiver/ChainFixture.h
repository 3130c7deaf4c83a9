#pragma once
// Fixture for the whole receive chains: the stages' fixture plus a VFO, an idle noise blanker,
// idle LMS filters, a recording display, and the mode filters designed as the filter rebuild
// designs them. Blocks go in as 16-bit pairs and the audio comes out of the first.

#include "ChainStageFixture.h"
#include "FakeDisplay.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/SetupRXState.h"
#include "dsp/LMSFilterPresets.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "platform/VBError.h"
#include "support/Signals.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace DemodModes;

class ChainTest : public ChainStageTest {
protected:
    using Chain = frmMainDSP::ReceiveChain;
    // The two chains, for the tests that run both.
    struct ChainKind {
        const char* name;
        Chain run;
        bool iq;
    };
    static constexpr ChainKind BothChains[] = {{"real", frmMainDSP::DoDSP, false}, {"I/Q", frmMainDSP::DoDSPIQ, true}};
    // Two channels of a run, sample by sample from its start.
    using Source = std::function<Signals::IQ(size_t start, size_t count)>;

    void SetUp() override
    {
        ChainStageTest::SetUp();
        modSetupRX::VFOControl = false;
        PublicVars.IFCentre = 12000;
        PublicVars.NCOFrequency = 12000;
        PublicVars.RITSetting = 12000;
        vfo = std::make_shared<clsVFO>();
        vfo->RxMaxFreq(30000000);  // 30 MHz: no tuning of these tests is clamped
        PublicVars.VFO = vfo;
        InstallNoiseFilters(rx);
        display = std::make_shared<FakeDisplay>();
        PublicVars.SpectrumAnalyser = display;
    }
    void TearDown() override
    {
        modSetupRX::VFOControl = false;
        ChainStageTest::TearDown();
    }
    // A software oscillator on a 7 MHz crystal whose range clamps no tuning of these tests.
    static std::shared_ptr<clsSoftDDS> CrystalDriver()
    {
        auto driver = std::make_shared<clsSoftDDS>();
        driver->BaseFrequency(7000000);
        driver->MaxFreq(std::numeric_limits<int32_t>::max());
        driver->MinFreq(std::numeric_limits<int32_t>::min());
        return driver;
    }
    // An idle noise blanker and idle LMS filters, as start-up makes them, into the path.
    static void InstallNoiseFilters(frmMainDSP::ReceivePath& path)
    {
        path.NoiseBlanker = std::make_shared<clsNoiseBlanker>();
        path.LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNoiseReducer(*path.LMSNoiseReducer);
        path.LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNotchFilter(*path.LMSNotchFilter);
    }
    // The two chains' own state, and the IF filter stage they share, as at start-up.
    void ResetChains()
    {
        modSetupRX::VFOControl = false;
        rx.Real = {};
        rx.IQ = {};
        rx.IFStage = {};
    }

    static void Design(clsFFTFilter& filter, int32_t low, int32_t high, bool quadrature)
    {
        filter.FLow = low;
        filter.FHigh = high;
        filter.QPhase = quadrature;
        filter.MakeFilter();
    }
    // The mode's filters of the path as the filter rebuild designs them (IF filter band left as
    // it is).
    static void DesignModeFilters(frmMainDSP::ReceivePath& path, int32_t mode, bool iq)
    {
        const SharedState& v = PublicVars;
        FilterSet& f = path.Filters;
        const int32_t low = f.IFFilter->FLow, high = f.IFFilter->FHigh;
        if (!iq) {
            Design(*f.HilbertFilter0, low, high, false);
            Design(*f.HilbertFilter1, low, high, true);
        }
        if (mode == AM || mode == FM) {
            Design(*f.IQAMFilterI, low, high, false);
            Design(*f.IQAMFilterQ, low, high, true);
        } else if (mode == SAM) {
            Design(*f.IQAMFilterI, iq ? 10000 : 0, iq ? 14000 : 5000, false);
            Design(*f.IQAMFilterQ, iq ? 10000 : 0, iq ? 14000 : 5000, true);
        } else if (mode == AM1) {
            Design(*f.IQAMFilterI, low - v.NCOFrequency, high - v.NCOFrequency, false);
            Design(*f.IQAMFilterQ, low - v.NCOFrequency, high - v.NCOFrequency, false);
        }
        PublicVars.DemodMode = mode;
    }
    void DesignModeFilters(int32_t mode, bool iq) { DesignModeFilters(rx, mode, iq); }

    // Runs `blocks` blocks of the source through the chain; returns the last block's audio.
    std::vector<float> Run(Chain chain, const Source& source, int blocks) { return Run(rx, chain, source, blocks); }
    static std::vector<float> Run(frmMainDSP::ReceivePath& path, Chain chain, const Source& source, int blocks)
    {
        std::vector<int16_t> first, second;
        // The I/Q chain runs for an I/Q receiver only: its half and side are that receiver's.
        PublicVars.IQMode = chain == frmMainDSP::DoDSPIQ;
        for (int b = 0; b < blocks; ++b) {
            const Signals::IQ in = source(size_t(b) * frmMainDSP::BlockSize, frmMainDSP::BlockSize);
            first = Signals::ToInt16(in.q);
            second = Signals::ToInt16(in.i);
            chain(path, first.data(), second.data(), frmMainDSP::BlockSize);
            FeedDisplay(path, chain == frmMainDSP::DoDSPIQ);
        }
        return std::vector<float>(first.begin(), first.end());
    }
    // The display gets what the chain tapped, as the block loop hands it over after each block.
    static void FeedDisplay(frmMainDSP::ReceivePath& path, bool iq)
    {
        frmMainDSP::LoadDisplay(path.Tap, iq, ErrorPolicy::Steps("ChainTest"));
    }

    // The sound card's I/Q pair of a tone at `frequency` Hz (negative: below the centre): the
    // second input carries I, the first Q, as the block loop passes them.
    static Source IQTone(double frequency, double amplitude = 3000)
    {
        return [=](size_t start, size_t count) { return Signals::ComplexTone(frequency, amplitude, count, start); };
    }
    // A station at `hz` modulated at 1 kHz: 50 % AM, or FM with 2 kHz deviation (a phase of
    // 2 sin); an I/Q pair (a negative `hz` lies below the span's centre) or a real IF on the first
    // input.
    enum class Modulation { AM, FM };
    static Source Station(double hz, bool iq, Modulation modulation = Modulation::AM, double carrier = 3000)
    {
        return Modulated(hz, iq, modulation, modulation == Modulation::FM ? 2.0 : 0.5, carrier);
    }
    // The same with the modulation index given: the AM depth, or the FM deviation over 1 kHz.
    static Source Modulated(double hz, bool iq, Modulation modulation, double index, double carrier = 3000)
    {
        return [=](size_t start, size_t count) {
            Signals::IQ out{std::vector<float>(count), std::vector<float>(count)};
            for (size_t k = 0; k < count; ++k) {
                const double t = double(start + k) / Signals::SampleRate;
                const double w = 2 * std::numbers::pi * 1000 * t;
                const bool fm = modulation == Modulation::FM;
                const double a = fm ? carrier : carrier * (1 + index * std::cos(w));
                const double phase = 2 * std::numbers::pi * hz * t + (fm ? index * std::sin(w) : 0.0);
                out.q[k] = float(a * (iq ? std::sin(phase) : std::cos(phase)));
                if (iq) out.i[k] = float(a * std::cos(phase));
            }
            return out;
        };
    }
    // A real IF on the first input.
    static Source RealSignal(std::function<std::vector<float>(size_t, size_t)> make)
    {
        return [make](size_t start, size_t count) { return Signals::IQ{std::vector<float>(count, 0.0f), make(start, count)}; };
    }

    std::shared_ptr<clsVFO> vfo;
    std::shared_ptr<FakeDisplay> display;
};
