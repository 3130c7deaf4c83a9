/*
 * Checks the small text, number and colour helpers of PublicFuncs and Dorur, mostly through tables
 * of input and expected result, and the title bar switch of modFormTricks on a real window. The
 * tables record the edge cases callers meet: empty text, a delimiter that does not occur, limits
 * of 0 and -1, and values that do not fit.
 */
#include "app/DorurText.h"
#include "app/PublicFuncs.h"
#include "app/modFormTricks.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QWidget>

TEST(PublicFuncs, ScaleColour) {
    struct Case {
        int32_t colour;
        int16_t percent;
        int32_t expected;
    };
    // Each colour byte is scaled and rounded by itself: 255 at 75 percent is 191.25, so 0xBF, and
    // 127.5 gives 128. A result above 255 keeps its low byte without a carry into the next colour:
    // 0x81 doubled is 0x102 and leaves 0x02. The top byte of the input is dropped.
    for (const Case c : {Case{0xFFFF00, 75, 0xBFBF00}, Case{255, 50, 128}, Case{0x808080, 85, 0x6D6D6D},
                         Case{0x12345678, 100, 0x345678}, Case{0xABCDEF, 0, 0}, Case{0x000080, 200, 0x000000},
                         Case{0x000081, 200, 0x000002}}) {
        EXPECT_EQ(PublicFuncs::ScaleColour(c.colour, c.percent), c.expected) << std::hex << c.colour << " " << std::dec << c.percent;
    }
}

TEST(PublicFuncs, PadLeft) {
    // The text is trimmed before it is padded, and only the first character of the padding counts,
    // so "0x" fills with zeros. Text that already fills the width comes back as it is; longer text
    // throws.
    EXPECT_EQ(PublicFuncs::PadLeft(" 12 ", 6, " "), "    12");
    EXPECT_EQ(PublicFuncs::PadLeft("abc", 3, "*"), "abc");
    EXPECT_EQ(PublicFuncs::PadLeft("7", 4, "0x"), "0007");
    // The sign is dropped: 7055.5 takes six characters and gets one space.
    EXPECT_EQ(PublicFuncs::PadNumberLeft(-7055.5, 7, " "), " 7055.5");
    EXPECT_EQ(PublicFuncs::PadNumberLeft(14230, 7, " "), "  14230");
    EXPECT_THROW(PublicFuncs::PadLeft("toolong", 6, " "), InvalidCallError);
    EXPECT_THROW(PublicFuncs::PadLeft("1", 6, ""), InvalidCallError);
    EXPECT_THROW(PublicFuncs::PadNumberLeft(12345678, 7, " "), InvalidCallError);
}

TEST(PublicFuncs, PlainCaption) {
    // A single "&" marks the shortcut key and goes; a pair stands for one real "&". In "&&&Quit"
    // the first two give "&" and the third is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"&USB", "USB"}, {"&Close", "Close"}, {"AM", "AM"}, {"R&&D", "R&D"}, {"Save &&&Quit", "Save &Quit"}, {"End&", "End"}, {"", ""}};
    for (const auto& [caption, text] : cases) EXPECT_EQ(PublicFuncs::PlainCaption(caption), text) << caption;
}

TEST(Dorur, Log10AndTime) {
    // The result for 1000 lies just below 3, so cutting it to a whole number gives 2.
    EXPECT_LT(Dorur::Log10(1000), 3.0);
    EXPECT_GT(Dorur::Log10(1000), 3.0 - 1e-12);
    EXPECT_EQ(Dorur::Log10(-1000), Dorur::Log10(1000));
    EXPECT_EQ(Dorur::Log10(0), 0.0);
    EXPECT_EQ(Dorur::Log10(std::nan("")), 0.0);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(Dorur::UTCTimeString()).hasMatch());
}

TEST(Dorur, SplitAndNextToken) {
    struct Case {
        const char* text;
        const char* delimiter;
        int32_t limit;
        QStringList expected;
    };
    // The last element is whatever is left after the final cut. Without a delimiter in the text
    // nothing is cut, and an empty element comes before the whole text. A limit counts the cuts'
    // pieces before the rest stays whole, with -1 for no limit.
    const Case cases[] = {
        {"a|b|", "|", -1, {"a", "b", ""}},
        {"abc", "|", -1, {"", "abc"}},
        {"a||b", "|", -1, {"a", "b"}},
        {"a|b|c|d", "|", 2, {"a", "b", "c|d"}},
        {"a|b|c", "|", 0, {"a", "b|c"}},
        {"abc", "", -1, {"", "abc"}},
        {"xSEPySEPz", "sep", -1, {"", "xSEPySEPz"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Dorur::Split(c.text, c.delimiter, c.limit), c.expected) << c.text;
    EXPECT_EQ(Dorur::Split("xSEPySEPz", "sep", -1, Dorur::TextCompare), (QStringList{"x", "ySEPz"}));

    QString text = "key=value";
    EXPECT_EQ(Dorur::NextToken(text, "="), "key");
    EXPECT_EQ(text, "value");
    // With no delimiter left the token is empty and the text stays, so a caller finds the last
    // piece in the text itself.
    EXPECT_EQ(Dorur::NextToken(text, "="), "");
    EXPECT_EQ(text, "value");
}

TEST(Dorur, ReverseSearchAndReplace) {
    EXPECT_EQ(Dorur::StrReverse("abc"), "cba");
    EXPECT_EQ(Dorur::StrReverse(""), "");
    // Positions count from 1, and 0 means not found. The backslashes are at 3 and 8, so a search
    // back from 7 finds 3.
    EXPECT_EQ(Dorur::InStrRev("C:\\data\\x.wav", "\\"), 8);
    EXPECT_EQ(Dorur::InStrRev("C:\\data\\x.wav", "\\", 7), 3);
    EXPECT_EQ(Dorur::InStrRev("abcABC", "abc", 1, Dorur::TextCompare), 4);
    EXPECT_EQ(Dorur::InStrRev("abc", "x"), 0);

    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        int32_t start;
        int32_t count;
        int32_t mode;
        const char* expected;
    };
    // A count of -1 replaces all matches, and 0 acts like 1. Text before the start position is
    // kept in the result. Inserted text is not searched again, or "|" to "||" would never end.
    const Case cases[] = {
        {"a.b.c", ".", "", 1, -1, 0, "abc"},
        {"a.b.c", ".", "", 1, 1, 0, "ab.c"},
        {"a.b.c", ".", "", 1, 0, 0, "ab.c"},
        {"a.b.c", ".", "", 3, -1, 0, "a.bc"},
        {"a|b|c", "|", "||", 1, -1, 0, "a||b||c"},
        {"dream -f %curfreq% %CurFreq%", "%CurFreq%", "6095", 1, -1, 1, "dream -f 6095 6095"},
        {"abc", "x", "y", 1, -1, 0, "abc"},
        {"abc", "", "y", 1, -1, 0, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dorur::Replace(c.text, c.find, c.replacement, c.start, c.count, c.mode), c.expected) << c.text;
    }
}

TEST(modFormTricks, ShowTitleBarKeepsTheWindowWhereItWas) {
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    // Changing the flags of a visible QWidget hides it, so the helper has to show the window
    // again. geometry() leaves out the frame, so it must be equal with and without the title bar.
    modFormTricks::ShowTitleBar(&window, false);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(100, 120, 300, 200));
    modFormTricks::ShowTitleBar(&window, true);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(100, 120, 300, 200));
}
