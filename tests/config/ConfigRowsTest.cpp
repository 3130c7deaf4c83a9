/*
 * Checks the texts, list rows and measurements the configuration dialog shows, by calling the
 * functions that compute them with plain values, so no window is opened. Numbers go in and
 * formatted text, a row index or a rectangle comes out, each compared with a result worked out by
 * hand. The last test differs: it reads facts about the running program, and so has to set and
 * clear shared Dorur fields around the call.
 */
#include "config/AboutText.h"
#include "config/ConfigGeometry.h"
#include "config/ConfigRows.h"
#include "dsp/Dorur.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ConfigRows, FrequencyPeriodAndAddressTexts) {
    struct Frequency {
        double hz;
        const char* text;
    };
    // A calibrated clock's fraction of a hertz shows as the nearest whole hertz.
    for (const Frequency& c : {Frequency{0, "0 000 000"}, Frequency{1, "0 000 001"}, Frequency{12000, "0 012 000"},
                               Frequency{455000, "0 455 000"}, Frequency{-455000, "0 455 000"},
                               Frequency{180000000, "180 000 000"}, Frequency{100000000, "100 000 000"},
                               Frequency{180000000.6, "180 000 001"}, Frequency{-99999.4, "0 099 999"}})
        EXPECT_EQ(ConfigRows::FrequencyText(c.hz), c.text) << c.hz;
    // Periods keep nine decimals, so a whole microsecond value still shows its trailing zeros and
    // never turns into exponent form.
    EXPECT_EQ(ConfigRows::PeriodText(0.000005), "0.000005000");
    EXPECT_EQ(ConfigRows::PeriodText(0.000001), "0.000001000");
    EXPECT_EQ(ConfigRows::PeriodText(12.5), "12.500000000");
    EXPECT_EQ(ConfigRows::AddressText(888), "&H378");
    EXPECT_EQ(ConfigRows::AddressText(0x3BC), "&H3BC");
    EXPECT_EQ(ConfigRows::AddressText(0), "&H0");
}

// The exponent of the nearest power of two, halves to even; nothing that the list cannot show.
TEST(ConfigRows, MultiplierRows) {
    struct Case {
        double multiplier;
        int count;
        std::optional<int> row;
    };
    // The row is log2 of the multiplier, rounded: 3 gives 1.58 and row 2, 11 gives 3.46 and row 3,
    // 12 gives 3.58 and so row 4, which a list of four rows (0 to 3) lacks. With 16 rows the edge
    // lies at 2^15.5, between 46340 and 46341. Zero and negative values have no logarithm, and 0.5
    // would be row -1.
    for (const Case& c : {Case{1, 4, 0}, Case{2, 4, 1}, Case{4, 4, 2}, Case{8, 4, 3}, Case{3, 4, 2}, Case{6, 4, 3},
                          Case{11, 4, 3}, Case{12, 4, std::nullopt}, Case{0, 4, std::nullopt},
                          Case{-1, 4, std::nullopt}, Case{0.5, 4, std::nullopt}, Case{32768, 16, 15},
                          Case{46340, 16, 15}, Case{46341, 16, std::nullopt}})
        EXPECT_EQ(ConfigRows::MultiplierRow(c.multiplier, c.count), c.row) << c.multiplier;
    EXPECT_EQ(ConfigRows::PowersOfTwo(4), (QStringList{"1", "2", "4", "8"}));
    EXPECT_EQ(ConfigRows::PowersOfTwo(16).last(), "32768");
}

TEST(ConfigRows, RigRowsKeepTheNumbersInAColumn) {
    const QString yaesu = ConfigRows::RigRow(QStringLiteral("Yaesu:FT-847"), 101);
    // The name has 12 characters, the padding 21 and the number field 4, which makes 37; the
    // number is right-aligned in its field, so 1 gets three blanks before it.
    EXPECT_EQ(yaesu, QStringLiteral("Yaesu:FT-847") + QString(21, u' ') + QStringLiteral(" 101"));
    EXPECT_EQ(yaesu.size(), 37);
    EXPECT_TRUE(ConfigRows::RigRow(QStringLiteral("Hamlib:Dummy"), 1).endsWith(QStringLiteral("   1")));
    EXPECT_EQ(ConfigRows::RigRow(QStringLiteral("Hamlib:Dummy"), 1).size(), 37);
}

TEST(ConfigRows, AnUnknownPriorityClassShowsRealtime) {
    struct Case {
        int32_t priorityClass;
        int row;
    };
    // 0 and 16384 have no row of their own and fall back to row 0, the same row as 256.
    for (const Case& c : {Case{256, 0}, Case{128, 1}, Case{32, 2}, Case{64, 3}, Case{0, 0}, Case{16384, 0}})
        EXPECT_EQ(ConfigRows::PriorityRowOf(c.priorityClass), c.row) << c.priorityClass;
}

TEST(ConfigGeometry, TheWindowAndItsPagesFromTheDesignSizes) {
    // Without arguments the frame takes no space. The buttons' left edges are fractions of the
    // width left beside one button: 8640 - 1215 = 7425, of which a quarter is 1856.25, half 3712.5
    // and three quarters 5568.75. Their top is 4995 - 1.5 * 375 = 4432.5.
    const ConfigGeometry::Layout layout = ConfigGeometry::Compute();
    EXPECT_EQ(layout.outerWidth, 8640);
    EXPECT_EQ(layout.outerHeight, 4995);
    EXPECT_EQ(layout.page, (ConfigGeometry::Rect{120, 485, 8280, 3375}));
    // OK, Apply, Cancel centred on the quarter, half and three-quarter points, 1.5 heights up.
    EXPECT_EQ(layout.apply, (ConfigGeometry::Rect{3712.5, 4432.5, 1215, 375}));
    EXPECT_EQ(layout.ok.left, 1856.25);
    EXPECT_EQ(layout.cancel.left, 5568.75);
    // A border and caption take their share of the client area: the buttons move up and left.
    const ConfigGeometry::Layout framed = ConfigGeometry::Compute(120, 450);
    // The outer size stays fixed and the frame is taken from the inside: (8640 - 120 - 1215) / 2 =
    // 3652.5 and 4995 - 450 - 562.5 = 3982.5, still below the page, which ends at 485 + 3375 =
    // 3860.
    EXPECT_EQ(framed.outerWidth, 8640);
    EXPECT_EQ(framed.apply, (ConfigGeometry::Rect{3652.5, 3982.5, 1215, 375}));
    EXPECT_GT(framed.apply.top, framed.page.top + framed.page.height);

    // An inch has 1440 twips, so at 96 dots per inch a pixel is 15 twips and 8640 / 15 = 576; at
    // 192 it is 7.5 twips.
    EXPECT_EQ(ConfigGeometry::Pixels(8640, 96), 576);
    EXPECT_EQ(ConfigGeometry::Pixels(4995, 96), 333);
    EXPECT_EQ(ConfigGeometry::Pixels(8640, 192), 1152);
    EXPECT_EQ(ConfigGeometry::Twips(576, 96), 8640);
}

TEST(AboutText, FiveParagraphsWithAnEmptyLineBetween) {
    AboutText::Facts facts;
    facts.product = "RovuvOZI";
    facts.executable = "/opt/rovuvozi/rovuvozi";
    facts.major = 1;
    facts.minor = 0;
    facts.revision = 3;
    facts.libraryPath = "/opt/rovuvozi/libdorur.so";
    facts.libraryVersion = "1.0.0.330";
    facts.legalCopyright = "Copyright";
    facts.comments = "Comments";
    facts.support = "the README";
    // Splitting at the empty lines checks the separators as well as the paragraphs: a missing or
    // extra one changes the length of the list.
    EXPECT_EQ(AboutText::Text(facts).split(QStringLiteral("\r\n\r\n")),
              (QStringList{"RovuvOZI Executable=/opt/rovuvozi/rovuvozi,  Ver=1.0.3",
                           " Dorur.DLL=/opt/rovuvozi/libdorur.so,  Ver=1.0.0.330", "Copyright", "Comments",
                           "Help and Support at the README"}));
}

TEST(AboutText, ThisProgramsFactsNameItsLibraryAndTheBuildsSupportAddress) {
    Dorur::DLLPath = "/somewhere/libdorur.so";
    Dorur::DLLVersion = "1.00.0330";
    const AboutText::Facts facts = AboutText::OfThisProgram();
    // The library fields are shared by the whole process, so they are emptied before the checks;
    // the facts must hold their own copies to pass.
    Dorur::DLLPath.clear();
    Dorur::DLLVersion.clear();
    EXPECT_EQ(facts.libraryPath, "/somewhere/libdorur.so");
    EXPECT_EQ(facts.libraryVersion, "1.00.0330");
    EXPECT_EQ(facts.support, ROVUVOZI_SUPPORT);
    // This ties the test to the name of its own executable: renaming the config_tests program
    // breaks it.
    EXPECT_TRUE(facts.executable.endsWith(QStringLiteral("/config_tests")));
}
