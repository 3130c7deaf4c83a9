// The looping buffer behind the sound device: a start of playback that passes over what the card
// would have played before the sink took its first bytes moves on as playing would, notifications
// included, and leaves the bytes where they were.

#include "platform/LoopBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LoopBuffer, SkippingMovesOnAsStreamingOutWould) {
    LoopBuffer buffer;
    buffer.Reset(16);
    buffer.SetNotifications({{3, 1}, {7, 2}, {11, 3}, {15, 4}});
    const std::vector<char> data{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    buffer.CopyIn(0, data.data(), data.size());

    struct Case {
        size_t skip;
        std::vector<int32_t> passed;
        int32_t position;
    };
    for (const Case& c : {Case{0, {}, 0}, Case{3, {}, 3}, Case{4, {1}, 4}, Case{9, {1, 2}, 9}, Case{20, {1, 2, 3, 4, 1}, 4}}) {
        LoopBuffer skipped = buffer;
        std::vector<int32_t> passed;
        skipped.Skip(c.skip, [&](const SoundNotification& note) { passed.push_back(note.eventId); });
        EXPECT_EQ(passed, c.passed) << c.skip;
        EXPECT_EQ(skipped.Position(), c.position) << c.skip;
        // What follows streams out from there, and nothing was overwritten.
        char next = -1;
        skipped.StreamOut(&next, 1, [](const SoundNotification&) {});
        EXPECT_EQ(next, char(c.position)) << c.skip;
    }
}

}  // namespace
