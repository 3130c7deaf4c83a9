#pragma once
// Fixture for the receive-chain stages: a fresh receive path with the start-up filters freshly
// created into it, the SSB pair and the notch designed over the given bands, and a 4096-point
// real FFT; the shared state is cleared before and after each test.

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/clsFFTReal.h"
#include "receiver/ReceivePath.h"
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

class ChainStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPublicVarsForTest();
        PublicVars.FilterLo = 300;
        PublicVars.FilterHi = 2400;
        InstallFilters();
        rx.CreateFFTReal();
    }
    void TearDown() override { ResetPublicVarsForTest(); }

    // The nineteen filters as start-up makes them, with fresh overlap tails, into the path; the
    // audio SSB pair designed over FilterLo..FilterHi.
    static void InstallFilters(frmMainDSP::ReceivePath& path)
    {
        CreateFilters(path.Filters, 12000);
        for (clsFFTFilter* f : {path.Filters.SSBFilterI.get(), path.Filters.SSBFilterQ.get()}) {
            f->FLow = PublicVars.FilterLo;
            f->FHigh = PublicVars.FilterHi;
            f->MakeFilter();
        }
        path.Filters.NotchFilter->MakeFilter();
    }
    void InstallFilters() { InstallFilters(rx); }

    // The receive path's state as a fresh program's, in place (rx stays valid); its DSP objects
    // stay as they are.
    void FreshPath()
    {
        const FilterSet filters = rx.Filters;
        const auto fft = rx.FFTReal;
        const auto blanker = rx.NoiseBlanker;
        const auto reducer = rx.LMSNoiseReducer;
        const auto notch = rx.LMSNotchFilter;
        std::destroy_at(&rx);
        std::construct_at(&rx);
        rx.Filters = filters;
        rx.FFTReal = fft;
        rx.NoiseBlanker = blanker;
        rx.LMSNoiseReducer = reducer;
        rx.LMSNotchFilter = notch;
    }

    std::unique_ptr<frmMainDSP::ReceivePath> path = std::make_unique<frmMainDSP::ReceivePath>();
    frmMainDSP::ReceivePath& rx = *path;
};

// A chain array (4097 elements) holding samples[from..from+2047] in 0..2047.
inline std::vector<float> Block(const std::vector<float>& samples, size_t from = 0)
{
    std::vector<float> out(frmMainDSP::ChainArray{}.size(), 0.0f);
    std::copy_n(samples.begin() + from, frmMainDSP::BlockSize, out.begin());
    return out;
}
