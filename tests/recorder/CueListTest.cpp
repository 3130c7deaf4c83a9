// The cue list's lines: the kHz column, the durations, the records left out and the line-to-record
// map, and the elapsed-time text.

#include "recorder/CueList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Month, minute and second are single digits, so the expected lines also check their zero padding.
const QDateTime When(QDate(2026, 3, 14), QTime(21, 5, 9));

// A record of `seconds` at 48000 Hz, 16 bits, from byte `start`.
LogRecord Of(int32_t dHz, double seconds, int32_t start = 44) {
    // One second is 96000 bytes, so 0.4 s ends 38400 bytes after `start`; negative seconds put the
    // end before the start.
    return {When, dHz, start, start + int32_t(seconds * 48000 * 2)};
}

// Fractions are cut, not rounded (59.99 gives 59 s), hours may grow past two digits, and negative
// or non-finite input gives zero.
TEST(CueList, SecondsToHMS) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},           {59.99f, "00:00:59"},    {60, "00:01:00"},
        {36000, "10:00:00"},       {36065, "10:01:05"},     {360000, "100:00:00"},
        {-1, "00:00:00"},          {INFINITY, "00:00:00"},  {NAN, "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(CueList::SecondsToHMS(c.seconds).toStdString(), c.text) << c.seconds;
}

TEST(CueList, RecordsShorterThanHalfASecondGetNoLineAndLinesKeepTheirRecords) {
    // The 0.4 s record rounds to no duration; the empty fourth lies beyond the count of 3 passed
    // below.
    const std::vector<LogRecord> records{Of(71234560, 60), Of(35000000, 0.4), Of(1455000000, 10), LogRecord{}};
    const CueList::Lines lines = CueList::Make(records, 3, 48000, 2);
    EXPECT_EQ(lines.text, (QStringList{"  7123 2026-03-14 21:05:09 00:01:00", "145500 2026-03-14 21:05:09 00:00:10"}));
    // The second line maps to record 2, not 1, because the skipped record keeps its index.
    EXPECT_EQ(lines.records, (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(CueList::Make(records, 0, 48000, 2).text.isEmpty());
}

TEST(CueList, DurationsRoundHalvesUpAndFollowTheSampleSize) {
    const struct {
        double seconds;
        // Of() always lays out two bytes a sample, so at one byte its 10 s, 960000 bytes, count as
        // 20 s.
        int32_t bytesPerSample;
        int64_t duration;
    } cases[] = {{0.4, 2, 0}, {0.5, 2, 1}, {1.49, 2, 1}, {2.5, 2, 3}, {10, 1, 20}, {-3, 2, -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(CueList::Duration(Of(70000000, c.seconds), 48000, c.bytesPerSample), c.duration) << c.seconds;
    }
    EXPECT_EQ(CueList::Duration(Of(70000000, 10), 0, 2), 0) << "no rate, no duration";
}

TEST(CueList, FrequencyColumn) {
    const struct {
        int32_t dHz;
        const char* column;
    } cases[] = {{71234560, "  7123"}, {1455000000, "145500"}, {9999, "     0"}, {-71234560, "  7123"},
                 {2147483647, "214748"}};
    // The first six characters hold whole kHz, right-aligned: 71234560 / 10000 is cut to 7123, and
    // a minus sign is dropped.
    for (const auto& c : cases) EXPECT_EQ(CueList::Line(Of(c.dHz, 1), 1).left(6).toStdString(), c.column) << c.dHz;
}

}  // namespace
