// Conversion and interleaving.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(Conversion, FloatToInt16RoundsHalfToEvenAndSaturates)
{
    // The values beyond the range clamp, halves go to the even neighbour (2.5 to 2, 3.5 to 4),
    // 32767.4 rounds to the limit by itself, -32768.6 would round to -32769 and clamps, and NaN
    // becomes 0.
    const std::vector<float> in{40000.0f, -40000.0f, 2.5f, 3.5f, -2.5f, 32767.4f, -32768.6f,
                                0.49f, std::numeric_limits<float>::quiet_NaN()};
    const std::vector<int16_t> expected{32767, -32768, 2, 4, -2, 32767, -32768, 0, 0};
    // Filled with 99 so that an element left unwritten cannot pass for an expected 0.
    std::vector<int16_t> out(in.size(), 99);
    FloatToInt16_S_2(in.data(), out.data(), static_cast<int32_t>(in.size()));
    EXPECT_EQ(out, expected);
}

TEST(Conversion, Int16AndDoubleToFloatKeepTheValue)
{
    const std::vector<int16_t> in{-32768, -1, 0, 32767};
    std::vector<float> out(4);
    Int16ToFloat_S_2(in.data(), out.data(), 4);
    // A float holds every 16-bit integer exactly, so exact comparison is right.
    EXPECT_EQ(out, (std::vector<float>{-32768.0f, -1.0f, 0.0f, 32767.0f}));

    const std::vector<double> d{0.1, -1e300, 2.0};
    std::vector<float> s(3);
    DoubleToSingle_D_2(d.data(), s.data(), 3);
    EXPECT_EQ(s[0], 0.1f);
    // -1e300 is far beyond the float range and must become minus infinity with its sign kept.
    EXPECT_TRUE(std::isinf(s[1]) && s[1] < 0);
    EXPECT_EQ(s[2], 2.0f);
}

TEST(Interleaving, DeInterlacePutsTheLeftValueFirstAndInterlaceUndoesIt)
{
    const std::vector<int16_t> frames{1, -1, 2, -2, 3, -3};
    std::vector<int16_t> left(3), right(3), back(6);
    // The count is in left/right pairs, not in single values: 3 for six samples.
    DeInterlace_16_2(frames.data(), left.data(), right.data(), 3);
    EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(right, (std::vector<int16_t>{-1, -2, -3}));
    Interlace_16_2(left.data(), right.data(), back.data(), 3);
    EXPECT_EQ(back, frames);

    const std::vector<float> f{0.5f, 1.5f, 2.5f, 3.5f};
    std::vector<float> even(2), odd(2);
    DeInterlace_S_2(f.data(), even.data(), odd.data(), 2);
    EXPECT_EQ(even, (std::vector<float>{0.5f, 2.5f}));
    EXPECT_EQ(odd, (std::vector<float>{1.5f, 3.5f}));

    const std::vector<double> d{1, 2, 3, 4};
    std::vector<double> de(2), dodd(2);
    DeInterlace_D_2(d.data(), de.data(), dodd.data(), 2);
    EXPECT_EQ(de, (std::vector<double>{1, 3}));
    EXPECT_EQ(dodd, (std::vector<double>{2, 4}));
}

TEST(Conversion, CountsOfZeroOrLessWriteNothing)
{
    const std::vector<float> in{1.0f};
    std::vector<int16_t> out{7};
    // The last count is the smallest int32_t, which stays negative when negated in 32 bits. With
    // these counts even the shared input and output of the second call must stay as they are.
    for (int32_t n : {0, -1, -2147483647 - 1}) {
        FloatToInt16_S_2(in.data(), out.data(), n);
        DeInterlace_16_2(out.data(), out.data(), out.data(), n);
    }
    EXPECT_EQ(out[0], 7);
}
