// The dialog's strict number boxes: what they accept, and what they refuse so that the target keeps
// its value.

#include "config/ConfigNumbers.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using ConfigNumbers::Blanks;

// An empty value means the text must be refused with a VBError; a present one must come back as
// given, whatever its sign.
struct WholeCase {
    const char* text;
    Blanks blanks;
    std::optional<int32_t> value;  // none: refused
};

TEST(ConfigNumbers, WholeNumbersAreTheWholeTextRoundedHalvesToEven) {
    // The same "28 304 000" stands here twice to show that inner blanks pass under
    // Blanks::Anywhere and are refused under Blanks::Around. At the upper end 2147483647 is the
    // last value taken: 2147483648 is refused, and so is &H80000000, which must not wrap round to
    // a negative number. Without the &H prefix the digits are decimal, so "278" stays 278 while
    // "&h278" gives 632.
    const WholeCase cases[] = {
        {"888", Blanks::Around, 888},
        {"  -12\t", Blanks::Around, -12},
        {"&H378", Blanks::Around, 888},
        {"&h278", Blanks::Around, 632},
        {"278", Blanks::Around, 278},
        {"2.5", Blanks::Around, 2},
        {"3.5", Blanks::Around, 4},
        {"1e3", Blanks::Around, 1000},
        {"2147483647", Blanks::Around, 2147483647},
        {"&H7FFFFFFF", Blanks::Around, 2147483647},
        {"28 304 000", Blanks::Anywhere, 28304000},
        {"28 304 000", Blanks::Around, std::nullopt},
        {"", Blanks::Around, std::nullopt},
        {"abc", Blanks::Around, std::nullopt},
        {"12abc", Blanks::Around, std::nullopt},
        {"1,000", Blanks::Around, std::nullopt},
        {"&H", Blanks::Around, std::nullopt},
        {"&HFG", Blanks::Around, std::nullopt},
        {"2147483648", Blanks::Around, std::nullopt},
        {"&H80000000", Blanks::Around, std::nullopt},
        {"nan", Blanks::Around, std::nullopt},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.text);
        // This asks whether a value is present, not whether it is nonzero, so a row expecting 0
        // would still be compared.
        if (c.value) {
            EXPECT_EQ(ConfigNumbers::WholeNumber(QString::fromLatin1(c.text), c.blanks), *c.value);
        } else {
            EXPECT_THROW(ConfigNumbers::WholeNumber(QString::fromLatin1(c.text), c.blanks), VBError);
        }
    }
}

TEST(ConfigNumbers, RealNumbersAreDecimalInTheCLocale) {
    EXPECT_DOUBLE_EQ(ConfigNumbers::RealNumber(QStringLiteral("0.000005000")), 5e-6);
    EXPECT_DOUBLE_EQ(ConfigNumbers::RealNumber(QStringLiteral(" 1E-6 ")), 1e-6);
    EXPECT_DOUBLE_EQ(ConfigNumbers::RealNumber(QStringLiteral(".5")), 0.5);
    // The &H form that WholeNumber takes is refused here, as are a decimal comma, a blank inside
    // the number, and 1e999, which is too large for a double.
    for (const char* refused : {"", "0,000005", "5 e-6", "inf", "1e999", "&H10", "x"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(ConfigNumbers::RealNumber(QString::fromLatin1(refused)), VBError);
    }
}

}  // namespace
