// The run priority's classes as nice values, and what a user without the right to raise the
// priority gets.

#include "platform/ProcessPriority.h"
#include "support/FakeProcessPriority.h"

#include <gtest/gtest.h>

// Class 32 gives nice 0, so an unknown class has to give nullopt: if both gave 0, a caller could
// not tell them apart.
TEST(ProcessPriority, EachClassHasItsNiceValueAndNoOtherValueHasOne) {
    EXPECT_EQ(ProcessPriority::NiceOfClass(256), -10);
    EXPECT_EQ(ProcessPriority::NiceOfClass(128), -5);
    EXPECT_EQ(ProcessPriority::NiceOfClass(32), 0);
    EXPECT_EQ(ProcessPriority::NiceOfClass(64), 19);
    EXPECT_EQ(ProcessPriority::NiceOfClass(0), std::nullopt);
    EXPECT_EQ(ProcessPriority::NiceOfClass(24), std::nullopt);
}

TEST(ProcessPriority, ARefusedValueKeepsTheNearestAllowedOne) {
    struct Case {
        // The limit is the lowest nice value the fake lets through. From 0 with limit -5, a wish
        // for -10 ends at -5 and counts as refused; from 19 with limit 0 it still moves to 0.
        int start, limit, wanted, applied;
    };
    for (const Case c : {Case{0, -20, -10, -10}, Case{0, -5, -10, -5}, Case{0, 0, -10, 0}, Case{19, 0, -10, 0},
                         Case{0, 0, 19, 19}}) {
        FakeProcessPriority priority(c.start, c.limit);
        const ProcessPriority::Change change = ProcessPriority::SetNice(c.wanted);
        EXPECT_EQ(change.applied, c.applied) << c.start << " " << c.limit << " " << c.wanted;
        EXPECT_EQ(priority.nice, c.applied);
        EXPECT_EQ(change.Refused(), c.applied != c.wanted);
    }
}

TEST(ProcessPriority, RestoringGoesBackToThePriorityBeforeTheFirstChange) {
    // The wish for -10 is cut to 0, the next one gives 19. Restoring must give 5, not the 0 in
    // between.
    FakeProcessPriority priority(5, 0);
    ProcessPriority::SetNice(-10);
    ProcessPriority::SetNice(19);
    EXPECT_EQ(ProcessPriority::RestoreStart().applied, 5);
    EXPECT_EQ(priority.nice, 5);
}
