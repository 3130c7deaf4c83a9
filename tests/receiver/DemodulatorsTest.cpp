/*
 * Feeds synthetic blocks to the demodulators and compares the audio with a sum, a reference
 * computation or the expected tone. Most tests call one demodulator directly on the fixture's
 * receive path; the last sends a station through both whole chains. Filter tails and the
 * demodulator state carry over from block to block, so blocks go in signal order, and a run that
 * must start afresh first gets new filters and, where the demodulator keeps state, a cleared one.
 */
#include "ChainFixture.h"

#include "support/Signals.h"

#include <cmath>
#include <numbers>

using namespace frmMainDSP;

namespace {

constexpr double Pi = std::numbers::pi;

class Demodulators : public ChainStageTest {};
class DemodulatorsInTheChains : public ChainTest {};

// A filter made as start-up makes the audio filter, with a tail of its own.
std::shared_ptr<clsFFTFilter> FreshAFFilter()
{
    // Goes through the roster and CreateFilter so the reference gets the start-up design, while
    // the receive path's own filter and tail stay untouched.
    FilterSet set;
    for (const FilterRosterRow& row : FilterRoster(12000)) {
        if (row.Member == "AFFilter") CreateFilter(set, row);
    }
    return set.AFFilter;
}

// The 2048-sample slices of a signal, as chain arrays.
std::vector<std::vector<float>> Blocks(const std::vector<float>& signal)
{
    std::vector<std::vector<float>> blocks;
    // Only whole blocks are taken, since Block copies BlockSize samples; a shorter remainder is
    // dropped.
    for (size_t from = 0; from + BlockSize <= signal.size(); from += BlockSize) {
        blocks.push_back(Block(signal, from));
    }
    return blocks;
}

// A 12 kHz carrier frequency-modulated by 1 kHz with 2 kHz deviation: phase of sample n.
double FMPhaseAt(size_t n)
{
    const double t = double(n) / Signals::SampleRate;
    // The sine term's slope is 2 * 1000 Hz, so the instantaneous frequency swings between 10000
    // and 14000 Hz.
    return 2 * Pi * 12000 * t + 2.0 * std::sin(2 * Pi * 1000 * t);
}

}  // namespace

TEST_F(Demodulators, SSBAddsOrSubtractsTheFilteredPairAndLeavesItFiltered)
{
    for (bool upper : {true, false}) {
        SCOPED_TRACE(upper);
        // Without new filters the second side band would start with the tails of the first.
        InstallFilters();
        const std::vector<float> i0 = Block(Signals::Noise(1000, BlockSize, 1));
        std::vector<float> i = i0, q = Block(Signals::Noise(1000, BlockSize, 2)), out(i.size());
        DemodSSB(rx, i.data(), q.data(), out.data(), upper);
        // The pair is filtered in place; without this check, a plain sum of unfiltered inputs
        // would pass the next line.
        EXPECT_NE(i[100], i0[100]);
        for (int32_t k = 0; k < BlockSize; ++k) ASSERT_EQ(out[k], upper ? i[k] + q[k] : i[k] - q[k]) << k;
    }
}

TEST_F(Demodulators, SAMIsTheSumOfTheUpperAndLowerSSBOutputs)
{
    const std::vector<float> i0 = Block(Signals::Noise(1000, BlockSize, 3));
    const std::vector<float> q0 = Block(Signals::Noise(1000, BlockSize, 4));
    // Each demodulator gets new filters and its own copies of the input, because a call overwrites
    // the pair and leaves tails behind. Only then can the three outputs agree exactly.
    const auto run = [&](auto demodulate) {
        InstallFilters();
        std::vector<float> i = i0, q = q0, out(i.size());
        demodulate(i.data(), q.data(), out.data());
        return out;
    };
    const auto upper = run([&](float* i, float* q, float* o) { DemodSSB(rx, i, q, o, true); });
    const auto lower = run([&](float* i, float* q, float* o) { DemodSSB(rx, i, q, o, false); });
    const auto sam = run([&](float* i, float* q, float* o) { DemodSAM(rx, i, q, o); });
    for (int32_t k = 0; k < BlockSize; ++k) ASSERT_EQ(sam[k], upper[k] + lower[k]) << k;
}

TEST_F(Demodulators, AMGivesTheAudioOfTheEnvelope)
{
    // The output starts at 1, so a result of zero shows that it was written.
    std::vector<float> zeros(ChainArray{}.size(), 0.0f), out(zeros.size(), 1.0f);
    DemodAM(rx, zeros.data(), zeros.data(), out.data());
    EXPECT_EQ(MaxValueAbs_S(out.data(), BlockSize), 0.0f);

    // 50 % modulation at 1 kHz on an analytic 12 kHz carrier of 1000.
    std::vector<float> i(2 * BlockSize), q(2 * BlockSize);
    for (size_t n = 0; n < i.size(); ++n) {
        const double envelope = 1000 * (1 + 0.5 * std::cos(2 * Pi * 1000 * double(n) / 48000));
        i[n] = float(envelope * std::cos(2 * Pi * 12000 * double(n) / 48000));
        q[n] = float(envelope * std::sin(2 * Pi * 12000 * double(n) / 48000));
    }
    // Each pass overwrites the output, so only the second block is measured; the first contains
    // the filter's start from an empty tail.
    for (size_t b = 0; b < 2; ++b) {
        const auto bi = Block(i, b * BlockSize), bq = Block(q, b * BlockSize);
        DemodAM(rx, bi.data(), bq.data(), out.data());
    }
    // The envelope swings between 500 and 1500, which is a 1 kHz tone of amplitude 500.
    EXPECT_NEAR(Signals::GoertzelAmplitude(out.data(), BlockSize, 1000), 500, 15);
    EXPECT_GT(Signals::SinadDb(out.data(), BlockSize, 1000), 40);
}

TEST_F(Demodulators, BCIsTheRootOfTheLastSixSquaresCarriedAcrossBlocks)
{
    const auto blocks = Blocks(Signals::Tone(11000, 3000, 2 * BlockSize));
    // One reference filter serves both blocks, so its tail carries over just as the receive path's
    // does.
    const auto reference = FreshAFFilter();
    std::vector<std::vector<float>> outputs;
    std::vector<float> squares;  // every square so far, in order
    for (const auto& block : blocks) {
        std::vector<float> in = block, out(block.size());
        DemodBC(rx, in.data(), out.data(), BlockSize);
        // The input is left squared; the history holds its last six squares.
        squares.insert(squares.end(), in.begin(), in.begin() + BlockSize);
        // Newest first: entry 0 is the square of sample 2047, entry 5 that of sample 2042.
        for (int32_t j = 0; j < 6; ++j) ASSERT_EQ(rx.Demod.BCHistory[j], in[BlockSize - 1 - j]);
        std::vector<float> expected(block.size(), 0.0f);
        const size_t first = squares.size() - BlockSize;
        for (int32_t k = 0; k < BlockSize; ++k) {
            double sum = 0;
            // The window reaches back into the previous block but stops at the start of the run:
            // sample 0 sums one square, sample 5 the first full six.
            for (size_t j = 0; j < 6 && first + k >= j; ++j) sum += squares[first + k - j];
            // The divisor stands outside the root and stays 6 even for a short window; six equal
            // squares s give sqrt(6s) / 6, about 0.41 sqrt(s).
            expected[k] = float(std::sqrt(sum) / 6);
        }
        reference->Filter_FFT_S_1(expected.data());
        for (int32_t k = 0; k < BlockSize; ++k) ASSERT_NEAR(out[k], expected[k], 1e-3f * 3000) << k;
        outputs.push_back(out);
    }

    // In place, from the same start, gives the same audio.
    rx.Demod = {};
    InstallFilters();
    for (size_t b = 0; b < blocks.size(); ++b) {
        std::vector<float> inOut = blocks[b];
        DemodBC(rx, inOut.data(), inOut.data(), BlockSize);
        for (int32_t k = 0; k < BlockSize; ++k) ASSERT_EQ(inOut[k], outputs[b][k]) << b << "/" << k;
    }
}

TEST_F(Demodulators, FMOfAConstantPhaseIsZeroAndTheFirstStepStartsAtPhaseZero)
{
    std::vector<float> re(ChainArray{}.size(), 1000.0f), im(re.size(), 0.0f), out(re.size(), 1.0f);
    DemodFM(rx, re.data(), im.data(), out.data());
    EXPECT_EQ(MaxValueAbs_S(out.data(), BlockSize), 0.0f);

    // Phase pi/2 throughout: only the first sample steps, from 0.
    InstallFilters();
    rx.Demod = {};
    // Swapping the arrays puts the 1000 on the imaginary input, which makes the phase pi/2.
    DemodFM(rx, im.data(), re.data(), out.data());
    std::vector<float> expected(re.size(), 0.0f);
    // The demodulator scales each phase step by 256, so the single step gives about 402 before the
    // audio filter; later steps are zero.
    expected[0] = 256 * std::numbers::pi_v<float> / 2;
    FreshAFFilter()->Filter_FFT_S_1(expected.data());
    for (int32_t k = 0; k < BlockSize; ++k) ASSERT_NEAR(out[k], expected[k], 1e-3f) << k;
    EXPECT_FLOAT_EQ(rx.Demod.FMLastPhase, std::numbers::pi_v<float> / 2);
}

TEST_F(Demodulators, FMOfAnAnalyticCarrierIsCleanAcrossThePhaseWrap)
{
    std::vector<float> i(5 * BlockSize), q(i.size());
    for (size_t n = 0; n < i.size(); ++n) {
        i[n] = float(1000 * std::cos(FMPhaseAt(n)));
        q[n] = float(1000 * std::sin(FMPhaseAt(n)));
    }
    const auto bi = Blocks(i), bq = Blocks(q);
    std::vector<float> audio;
    std::vector<float> out(ChainArray{}.size());
    for (size_t b = 0; b < bi.size(); ++b) {
        DemodFM(rx, bi[b].data(), bq[b].data(), out.data());
        // The first two blocks let the filter settle and are left out.
        if (b >= 2) audio.insert(audio.end(), out.begin(), out.begin() + BlockSize);
    }
    // Three blocks hold 128 whole cycles of 1 kHz.
    EXPECT_GE(Signals::SinadDb(audio.data(), audio.size(), 1000), 30.0);
    // The peak deviation of 2 kHz turns the phase by 2 pi * 2000 / 48000 = 0.262 per sample; times
    // 256 that is 67.
    EXPECT_NEAR(Signals::GoertzelAmplitude(audio, 1000), 67.0, 2.0);
}

// Each filter object keeps one overlap tail, so the IF may pass the IF filter only once: a second
// pass of the same object mixes the two streams' tails. 50 % AM at 1 kHz, with the IF filter on
// and off.
TEST_F(DemodulatorsInTheChains, BCFiltersTheIFOnceInBothChains)
{
    for (const ChainKind& chain : BothChains) {
        for (const bool ifFilter : {true, false}) {
            SCOPED_TRACE(testing::Message() << chain.name << " chain, IF filter " << (ifFilter ? "on" : "off"));
            FreshPath();
            // FreshPath keeps the filter objects with their tails, so new ones must follow it, and
            // the mode design must come after them.
            InstallFilters();
            DesignModeFilters(BC, chain.iq);
            rx.Filters.IFFilter->Active = ifFilter;
            // Run returns the sixth block only; the five before it let the filters settle.
            const std::vector<float> audio = Run(chain.run, Station(chain.iq ? -12000 : 12000, chain.iq), 6);
            EXPECT_GT(Signals::GoertzelAmplitude(audio, 1000), 100);
            EXPECT_GE(Signals::SinadDb(audio.data(), audio.size(), 1000), 30);
        }
    }
}
