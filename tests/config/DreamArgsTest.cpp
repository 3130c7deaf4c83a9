/*
 * Checks how the sound card's device numbers and the IQ and flip settings become the decoder's
 * device and channel options.
 */
#include "config/DreamArgs.h"

#include <gtest/gtest.h>

TEST(DreamArgs, DeviceNumbersAndChannelOption) {
    struct Case {
        int capture, playback;
        bool iq, flip;
        const char* expected;
    };
    // Numbers drop by two and stop at 0: 12 gives 10, -1 gives 0. Flip without IQ adds no option.
    for (const Case& c : {Case{3, 1, false, false, " -M 0 -I 1 -O 0 "},
                          Case{1, 1, false, false, " -M 0 -I 0 -O 0 "},
                          Case{2, 3, false, false, " -M 0 -I 0 -O 1 "},
                          Case{3, 1, true, false, " -M 0 -I 1 -O 0 -c 4"},
                          Case{5, 5, true, true, " -M 0 -I 3 -O 3 -c 3"},
                          Case{-1, 12, false, true, " -M 0 -I 0 -O 10 "}})
        EXPECT_EQ(DreamArgs::DeviceArguments(c.capture, c.playback, c.iq, c.flip), c.expected)
            << c.capture << "," << c.playback << "," << c.iq << "," << c.flip;
}
