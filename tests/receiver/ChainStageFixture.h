#pragma once
// Fixture for the receive-chain stages: a fresh receive path, the start-up filters freshly
// created into the shared state, the SSB pair and the notch designed over the given bands, and a
// 4096-point real FFT; the shared state is cleared before and after each test.

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/clsFFTReal.h"
#include "receiver/PublishFilters.h"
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
        CreateFFTReal();
    }
    void TearDown() override { ResetPublicVarsForTest(); }

    // The nineteen filters as start-up makes them, with fresh overlap tails; the audio SSB pair
    // designed over FilterLo..FilterHi. Returns the set, which stays published until the next.
    static FilterSet InstallFilters()
    {
        FilterSet set;
        CreateFilters(set, 12000);
        PublishFilters(set);
        for (clsFFTFilter* f : {PublicVars.SSBFilterI.get(), PublicVars.SSBFilterQ.get()}) {
            f->FLow = PublicVars.FilterLo;
            f->FHigh = PublicVars.FilterHi;
            f->MakeFilter();
        }
        PublicVars.NotchFilter->MakeFilter();
        return set;
    }

    // The receive path as a fresh program's, in place (rx stays valid).
    void FreshPath()
    {
        std::destroy_at(&rx);
        std::construct_at(&rx);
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
