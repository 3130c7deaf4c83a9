// Element arithmetic, filling and copying.
#include "vectorlib/DorurLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using V = std::vector<float>;

// The two-operand forms write their result over the second vector, so dst is reloaded from b
// before each of them. The three-operand forms must leave a and b alone, which lets three calls in
// a row share them.
TEST(Arithmetic, TwoAndThreeOperandForms)
{
    const V a{1, -2, 3}, b{4, 5, -6};
    V dst = b;
    Add_S_2(a.data(), dst.data(), 3);
    EXPECT_EQ(dst, (V{5, 3, -3}));
    dst = b;
    Mpy_S_2(a.data(), dst.data(), 3);
    EXPECT_EQ(dst, (V{4, -10, -18}));
    V c(3);
    Add_S_3(a.data(), b.data(), c.data(), 3);
    EXPECT_EQ(c, (V{5, 3, -3}));
    // The order is first minus second: 1 - 4 = -3.
    Sub_S_3(a.data(), b.data(), c.data(), 3);
    EXPECT_EQ(c, (V{-3, -7, 9}));
    Mpy_S_3(a.data(), b.data(), c.data(), 3);
    EXPECT_EQ(c, (V{4, -10, -18}));
    dst = a;
    Mpy_S_1(0.5f, dst.data(), 3);
    EXPECT_EQ(dst, (V{0.5f, -1, 1.5f}));

    // Each double call works on what the previous one left in e: {3, 4} plus {1, 2} is {4, 6},
    // times {1, 2} is {4, 12}, times 0.25 is {1, 3}.
    std::vector<double> d{1, 2}, e{3, 4};
    Add_D_2(d.data(), e.data(), 2);
    EXPECT_EQ(e, (std::vector<double>{4, 6}));
    Mpy_D_2(d.data(), e.data(), 2);
    EXPECT_EQ(e, (std::vector<double>{4, 12}));
    Mpy_D_1(0.25, e.data(), 2);
    EXPECT_EQ(e, (std::vector<double>{1, 3}));
}

TEST(Arithmetic, OneOperandForms)
{
    V v{-3, 0, 2};
    Negate_S_1(v.data(), 3);
    // Negating zero may give -0.0, which still compares equal to 0 here.
    EXPECT_EQ(v, (V{3, 0, -2}));
    NegateAndDiv_S_1(4.0f, v.data(), 3);
    EXPECT_EQ(v, (V{-0.75f, 0, 0.5f}));
    NegateAndDiv_S_1(0.0f, v.data(), 3);  // defined: no infinities
    EXPECT_EQ(v, (V{0, 0, 0}));
    v = {-3, 0, 2};
    V out(3);
    Abs_S_2(v.data(), out.data(), 3);
    EXPECT_EQ(out, (V{3, 0, 2}));
    Sqr_S_2(v.data(), out.data(), 3);
    EXPECT_EQ(out, (V{9, 0, 4}));
    Sqr_S_1(v.data(), 3);
    EXPECT_EQ(v, (V{9, 0, 4}));
    v = {-3, 0, 2};
    Abs_S_1(v.data(), 3);
    EXPECT_EQ(v, (V{3, 0, 2}));
    // The logarithm is of the magnitude, so -100 gives 2, and zero gives 0 instead of minus
    // infinity.
    v = {-100, 0, 0.001f};
    Log10_S_1(v.data(), 3);
    EXPECT_FLOAT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], -3.0f);
}

TEST(Filling, SetCopyReverseAndRamp)
{
    V v(4, 9);
    // The count is one short of the vector, so the trailing 9 shows a write past the end.
    SetMemory_S(v.data(), 3, 1.5f);
    EXPECT_EQ(v, (V{1.5f, 1.5f, 1.5f, 9}));
    const V src{1, 2, 3, 4};
    V dst(4);
    Copy_S(src.data(), dst.data(), 4);
    EXPECT_EQ(dst, src);
    CopyRev_S(src.data(), dst.data(), 4);
    EXPECT_EQ(dst, (V{4, 3, 2, 1}));
    // The ramp stops one step short of its end value.
    VectorRamp_S_1(1.0f, 0.0f, dst.data(), 4);
    EXPECT_EQ(dst, (V{1, 0.75f, 0.5f, 0.25f}));
    V overlap{1, 2, 3, 4, 0};
    // Source and destination overlap by three elements. A plain ascending copy would spread the
    // first value and give {1, 1, 1, 1, 1}.
    Copy_S(overlap.data(), overlap.data() + 1, 4);
    EXPECT_EQ(overlap, (V{1, 1, 2, 3, 4}));
}

TEST(Arithmetic, CountsOfZeroOrLessChangeNothing)
{
    const V a{2};
    V v{5};
    for (int32_t n : {0, -5}) {
        Add_S_2(a.data(), v.data(), n);
        Mpy_S_1(3.0f, v.data(), n);
        SetMemory_S(v.data(), n, 0.0f);
        Copy_S(a.data(), v.data(), n);
        VectorRamp_S_1(0, 1, v.data(), n);
    }
    EXPECT_EQ(v[0], 5.0f);
}
