/*
 * Pins down the Visual Basic conversions and number formatting that the program relies on where
 * they differ from the C++ ones. Each test runs a table of inputs through one function and
 * compares the results exactly or as doubles; inputs without a result must throw the matching VB
 * error type.
 */
#include "app/VB.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

TEST(VBConversions, CLngRoundsHalvesToEvenAndOverflows) {
    struct Case { double in; int32_t out; };
    for (const Case& c : {Case{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.4999, 0}, {1e9, 1000000000},
                          {2147483647.4, 2147483647}, {-2147483648.0, INT32_MIN}}) {
        EXPECT_EQ(VB::CLng(c.in), c.out) << c.in;
    }
    // The half rounds to the even neighbour, 2147483648, one more than 32 bits hold; 2147483647.4
    // above still rounds down and fits.
    EXPECT_THROW(VB::CLng(2147483647.5), OverflowError);
    EXPECT_THROW(VB::CLng(-2147483649.0), OverflowError);
    EXPECT_THROW(VB::CLng(std::nan("")), OverflowError);
    // The same rule at 16 bits: 32766.5 goes to the even 32766, while 32767.5 goes to 32768 and
    // overflows.
    EXPECT_EQ(VB::CInt(32766.5), 32766);
    EXPECT_THROW(VB::CInt(32767.5), OverflowError);
    try {
        VB::CInt(40000);
    } catch (const VBError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
}

// The two differ below zero: Int takes -0.5 down to -1, while IntDiv cuts -3.5 to -3.
TEST(VBConversions, IntFloorsAndIntegerDivisionTruncates) {
    EXPECT_EQ(VB::Int(-0.5), -1);
    EXPECT_EQ(VB::Int(2.9), 2);
    EXPECT_EQ(VB::IntDiv(-7, 2), -3);
    EXPECT_EQ(VB::IntDiv(7, 2), 3);
    EXPECT_THROW(VB::IntDiv(1, 0), DivisionByZeroError);
}

TEST(VBConversions, ValReadsTheLeadingNumber) {
    struct Case { const char* in; double out; };
    // Spaces inside a number are skipped, and reading stops at the first character that cannot
    // continue it: a comma, a second point or an exponent without digits. Text without a leading
    // number gives 0 and no error.
    for (const Case& c : {Case{"7 064 000 Hz", 7064000}, {"abc", 0}, {"", 0}, {"  -12.5kHz", -12.5},
                          {"1.5E3", 1500}, {"2e", 2}, {"&H1F", 31}, {"&O17", 15}, {"3.4.5", 3.4},
                          {"+.5", 0.5}, {".", 0}, {"12,5", 12}}) {
        EXPECT_DOUBLE_EQ(VB::Val(QString::fromUtf8(c.in)), c.out) << c.in;
    }
}

TEST(VBFormat, PatternsTheReceiverShows) {
    struct Case { double in; const char* pattern; const char* out; };
    // A 0 in the pattern forces a digit and a # does not, so 455000 gets a leading 0 and zero
    // under "#,###" gives nothing. Halves round away from zero here (12.25 to 12.3), unlike in
    // CLng, and a value that rounds to zero loses its minus sign.
    for (const Case& c : {
             Case{70550000 / 10.0, "#0 000 000 Hz", "7 055 000 Hz"},
             {70000000 / 10.0, "#0 000 000 Hz", "7 000 000 Hz"},
             {145500000, "#0 000 000", "145 500 000"},
             {455000, "#0 000 000", "0 455 000"},
             {70550000, "000000000", "070550000"},
             {16383, "##,##0  ", "16,383  "},
             {7, "##,##0  ", "7  "},
             {1234567, "#,##0", "1,234,567"},
             {0, "#,##0", "0"},
             {0, "#,###", ""},
             {2500, "#,###", "2,500"},
             {-6.0206, "#0.00 dB", "-6.02 dB"},
             {12.25, "#0.0 dB", "12.3 dB"},
             {0.89, "#0%", "89%"},
             {1234, "#,##0 uS", "1,234 uS"},
             {3.14159, "#0.00", "3.14"},
             {0.25, "0.0", "0.3"},
             {-0.04, "0.0", "0.0"},
         }) {
        EXPECT_EQ(VB::Format(c.in, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out))
            << c.in << " " << c.pattern;
    }
}
