// InitDDS and MakeFreq: the library's table oscillator and the module's own.
#include "SpyBackend.h"
#include "dsp/Dorur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Phase, tables and the InitDDSOK flag are globals of Dorur, so each test starts from a reset and
// leaves one behind.
class Oscillator : public ::testing::Test {
protected:
    void SetUp() override { Dorur::ResetForTest(); }
    void TearDown() override { Dorur::ResetForTest(); }
    // MakeFreq fills first with the sine and second with the cosine, 2048 values a call.
    std::vector<float> first = std::vector<float>(2048), second = std::vector<float>(2048);
};

}  // namespace

TEST_F(Oscillator, OwnTablesAdvanceThePhaseBeforeEachLookUpAndWrapAt2To30)
{
    Dorur::MakeFreq(1 << 28, first.data(), second.data(), 1.0f);
    EXPECT_TRUE(Dorur::TablesBuilt);
    // The phase has 30 bits and the table 2^16 entries, so the index is the phase divided by 2^14.
    // The first look-up happens at 2^28 / 2^14 = 16384, a quarter turn, and the fourth has wrapped
    // to 0.
    const std::vector<int> index{16384, 32768, 49152, 0};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(first[k], Dorur::SineTable[index[k]]) << k;
        EXPECT_EQ(second[k], Dorur::CosineTable[index[k]]) << k;
    }
    EXPECT_EQ(first[0], 1.0f);
    // The computed sine of M_PI is tiny but not zero, so the expectation is computed in the same
    // way.
    EXPECT_EQ(first[1], static_cast<float>(std::sin(M_PI)));
    EXPECT_EQ(first[2], -1.0f);
    EXPECT_EQ(first[3], 0.0f);
    EXPECT_EQ(second[2], static_cast<float>(std::cos(3 * M_PI / 2)));
    // 2048 steps of a quarter turn end on phase 0, so the next call starts alike.
    EXPECT_EQ(Dorur::PhaseAccumulator, 0);
    Dorur::MakeFreq(1 << 28, first.data(), second.data(), 0.5f);
    EXPECT_EQ(first[0], 0.5f);
    EXPECT_EQ(second[3], 0.5f);
}

TEST_F(Oscillator, TheLibraryOscillatorGivesTheSameSamplesOnceInitDDSWorked)
{
    Dorur::InitDDS(30, 16, 2048);
    ASSERT_TRUE(Dorur::InitDDSOK);
    Dorur::MakeFreq(12345678, first.data(), second.data(), 1.0f);
    EXPECT_FALSE(Dorur::TablesBuilt);  // the module's tables stay unused
    // Clearing the flag sends the next call to the module's own tables. The samples can only agree
    // if the library call left the module's phase at 0, as 2048 of these steps do not make whole
    // turns.
    Dorur::InitDDSOK = false;
    std::vector<float> ownFirst(2048), ownSecond(2048);
    Dorur::MakeFreq(12345678, ownFirst.data(), ownSecond.data(), 1.0f);
    for (size_t k = 0; k < 2048; ++k) {
        ASSERT_NEAR(first[k], ownFirst[k], 1e-6) << k;
        ASSERT_NEAR(second[k], ownSecond[k], 1e-6) << k;
    }
}

TEST_F(Oscillator, InitDDSWithValuesTheLibraryRefusesLeavesTheOwnTables)
{
    SpyBackend spy;
    Dorur::InitDDS(30, 40, 2048);
    EXPECT_FALSE(Dorur::InitDDSOK);
    Dorur::MakeFreq(1 << 28, first.data(), second.data(), 1.0f);
    // MakeFreq is absent from the log, so after the refusal the bridge did not call the library's
    // oscillator.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"InitDDS"}));
    EXPECT_EQ(first[0], 1.0f);
}
