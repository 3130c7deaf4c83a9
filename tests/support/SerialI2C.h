#pragma once
// What an I2C slave sees on the serial handler's lines, SCL on RTS and SDA on DTR, both low at
// first: the conditions, the clock pulses between start and stop, the bytes (also split by frame,
// start to stop) and whether each acknowledge slot was left free.

#include "support/FakeSerialLines.h"

#include <cstdint>
#include <vector>

struct I2CBus {
    int starts = 0, stops = 0, pulses = 0;
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<bool> released;
};

inline I2CBus DecodeI2C(const std::vector<FakeSerialLines::Change>& changes) {
    I2CBus bus;
    bool scl = false, sda = false, inFrame = false;
    bool rose = false, sample = false;  // a clock pulse begun inside the frame, and its data
    int bit = 0;
    uint8_t byte = 0;
    for (const auto& change : changes) {
        if (change.line == SerialLine::RTS) {
            if (change.on && !scl && inFrame) {
                rose = true;
                sample = sda;
            } else if (!change.on && scl && rose) {
                rose = false;
                ++bus.pulses;
                if (bit < 8) {
                    byte = static_cast<uint8_t>(byte << 1 | (sample ? 1 : 0));
                } else {
                    bus.bytes.push_back(byte);
                    bus.frames.back().push_back(byte);
                    bus.released.push_back(sample);
                }
                bit = (bit + 1) % 9;
            }
            scl = change.on;
        } else if (change.line == SerialLine::DTR) {
            if (scl && sda && !change.on) {
                ++bus.starts;
                bus.frames.emplace_back();
                inFrame = true;
            } else if (scl && !sda && change.on && inFrame) {
                ++bus.stops;
                inFrame = rose = false;
            }
            sda = change.on;
        }
    }
    return bus;
}
