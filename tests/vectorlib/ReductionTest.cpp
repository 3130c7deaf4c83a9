// Sums, extremes, thresholds and the two shifts.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <vector>

using V = std::vector<float>;

TEST(Sums, SumsAndProducts)
{
    const V v{1.5f, -2, 4};
    EXPECT_FLOAT_EQ(Sum_S_1(v.data(), 3), 3.5f);
    // 2.25 + 4 + 16.
    EXPECT_DOUBLE_EQ(SumSqrs_S_1(v.data(), 3), 22.25);
    const V w{2, 3, 0.5f};
    EXPECT_DOUBLE_EQ(MAC_S_2(v.data(), w.data(), 3), 3 - 6 + 2);
    const std::vector<double> d{0.25, 0.5};
    EXPECT_DOUBLE_EQ(Sum_D_1(d.data(), 2), 0.75);
    // 47 full-scale peaks do not wrap around.
    const std::vector<int16_t> peaks(47, 32767);
    // The total, 1540049, is far above the 16-bit limit of 32767.
    EXPECT_EQ(Sum_Int16_1(peaks.data(), 47), 47 * 32767);
    const std::vector<int32_t> times{2000000000, 2000000000};
    // The total is above the 32-bit limit of 2147483647, so the sum has to be kept in 64 bits.
    EXPECT_EQ(Sum_Int32_1(times.data(), 2), 4000000000LL);
    EXPECT_EQ(Sum_S_1(v.data(), 0), 0.0f);
    EXPECT_EQ(Sum_Int16_1(peaks.data(), -1), 0);
}

TEST(Extremes, SignedMaximumMagnitudeAndOneBasedIndex)
{
    const V v{-20000, 100};
    EXPECT_EQ(MaxValue_S(v.data(), 2), 100.0f);
    EXPECT_EQ(MaxValueAbs_S(v.data(), 2), 20000.0f);
    // With no positive element, a search that started from 0 would wrongly return 0.
    const V negatives{-5, -3, -4};
    EXPECT_EQ(MaxValue_S(negatives.data(), 3), -3.0f);

    struct Case {
        V values;
        int32_t index;
    };
    // On a tie the first position wins: {2, 8, 8, 1} gives 2.
    for (const Case& c : {Case{{7}, 1}, Case{{1, 9, 3}, 2}, Case{{2, 8, 8, 1}, 2},
                          Case{{-1, -1, -1}, 1}, Case{{0, 0, 5}, 3}})
        EXPECT_EQ(MaxIndex_S(c.values.data(), static_cast<int32_t>(c.values.size())), c.index);
    // Positions count from 1, which leaves 0 free to mean an empty vector.
    EXPECT_EQ(MaxIndex_S(v.data(), 0), 0);
    EXPECT_EQ(MaxValue_S(v.data(), 0), 0.0f);

    const std::vector<int16_t> s{-30000, 12, 11};
    EXPECT_EQ(MaxValue_16(s.data(), 3), 12);
}

TEST(Thresholds, ReplaceOnlyBeyondTheLevel)
{
    V v{-2, 0, 0.5f, 3};
    // The level comes first, then the replacement. Elements above 0 become 1, whether that raises
    // them (0.5) or lowers them (3), and the one equal to the level stays.
    HiThresh_S_1(v.data(), 0.0f, 1.0f, 4);
    EXPECT_EQ(v, (V{-2, 0, 1, 1}));
    // Runs on the result above, where only -2 is below the level.
    LowThresh_S_1(v.data(), 0.0f, -1.0f, 4);
    EXPECT_EQ(v, (V{-1, 0, 1, 1}));
}

TEST(Shifts, ShiftRightKeepsNElementsShiftVectorRightTouchesMPlusOne)
{
    V v{1, 2, 3, 4, 5};
    ShiftRight_S_1(v.data(), 1, 4);  // v[1..3] := v[0..2]; v[4] untouched
    EXPECT_EQ(v, (V{1, 1, 2, 3, 5}));
    v = {1, 2, 3, 4, 5};
    // v[2..4] take v[0..2] and the first two keep their old values. The ranges overlap at v[2], so
    // it must be read before it is overwritten.
    ShiftRight_S_1(v.data(), 2, 5);
    EXPECT_EQ(v, (V{1, 2, 1, 2, 3}));
    v = {1, 2, 3, 4, 5};
    ShiftVectorRight_S_1(v.data(), 3);  // v[1..3] := v[0..2]: element 3 overwritten
    EXPECT_EQ(v, (V{1, 1, 2, 3, 5}));
    // The same history either way: ShiftVectorRight(v, n - 1) equals ShiftRight(v, 1, n).
    V a{9, 8, 7, 6}, b = a;
    ShiftVectorRight_S_1(a.data(), 3);
    ShiftRight_S_1(b.data(), 1, 4);
    EXPECT_EQ(a, b);
    // Counts out of range do nothing.
    v = {1, 2, 3};
    // A shift as long as the vector leaves nothing to keep.
    ShiftRight_S_1(v.data(), 3, 3);
    ShiftRight_S_1(v.data(), 0, 3);
    ShiftRight_S_1(v.data(), -1, 3);
    ShiftVectorRight_S_1(v.data(), 0);
    EXPECT_EQ(v, (V{1, 2, 3}));
}
