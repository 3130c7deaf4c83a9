#pragma once
// Fixture for the receive-chain stages: the start-up filters, freshly created into the shared
// state, the SSB pair and the notch designed over the given bands, a 4096-point real FFT, and the
// stages' state cleared before and after each test.

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/clsFFTReal.h"
#include "receiver/AGC.h"
#include "receiver/AudioStage.h"
#include "receiver/ChainBuffers.h"
#include "receiver/Demodulators.h"
#include "receiver/PublishFilters.h"
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class ChainStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        PublicVars.FilterLo = 300;
        PublicVars.FilterHi = 2400;
        InstallFilters();
        CreateFFTReal();
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ResetPublicVarsForTest();
        frmMainDSP::ResetChainBuffersForTest();
        frmMainDSP::ResetDemodulatorsForTest();
        frmMainDSP::ResetAGCForTest();
        frmMainDSP::ResetAudioStageForTest();
        frmMainDSP::SoundCard = nullptr;
    }

    // The nineteen filters as start-up makes them, with fresh overlap tails; the audio SSB pair
    // designed over FilterLo..FilterHi.
    static void InstallFilters()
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
    }
};

// A chain array (4097 elements) holding samples[from..from+2047] in 0..2047.
inline std::vector<float> Block(const std::vector<float>& samples, size_t from = 0)
{
    std::vector<float> out(frmMainDSP::ChainArray{}.size(), 0.0f);
    std::copy_n(samples.begin() + from, frmMainDSP::BlockSize, out.begin());
    return out;
}
