#pragma once
// What an I2C slave sees on SCL and SDA, both low at first, fed one line change at a time: the
// conditions, the clock pulses between start and stop, the bytes (also by frame, start to stop)
// and whether each acknowledge slot was left free.

#include "support/FakeSerialLines.h"

#include <cstdint>
#include <vector>

struct I2CBus {
    int starts = 0, stops = 0, pulses = 0;
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<bool> released;
};

class I2CBusView {
public:
    void Clock(bool level) {
        if (level && !scl_ && inFrame_) {
            rose_ = true;
            sample_ = sda_;
        } else if (!level && scl_ && rose_) {
            rose_ = false;
            ++bus_.pulses;
            if (bit_ < 8) {
                byte_ = static_cast<uint8_t>(byte_ << 1 | (sample_ ? 1 : 0));
            } else {
                bus_.bytes.push_back(byte_);
                bus_.frames.back().push_back(byte_);
                bus_.released.push_back(sample_);
            }
            bit_ = (bit_ + 1) % 9;
        }
        scl_ = level;
    }

    void Data(bool level) {
        if (scl_ && sda_ && !level) {
            ++bus_.starts;
            bus_.frames.emplace_back();
            inFrame_ = true;
        } else if (scl_ && !sda_ && level && inFrame_) {
            ++bus_.stops;
            inFrame_ = rose_ = false;
        }
        sda_ = level;
    }

    const I2CBus& Bus() const { return bus_; }

private:
    I2CBus bus_;
    bool scl_ = false, sda_ = false, inFrame_ = false;
    bool rose_ = false, sample_ = false;  // a clock pulse begun inside the frame, and its data
    int bit_ = 0;
    uint8_t byte_ = 0;
};

// What a slave reads from the serial handler's line changes: SCL on RTS, SDA on DTR.
inline I2CBus DecodeI2C(const std::vector<FakeSerialLines::Change>& changes) {
    I2CBusView view;
    for (const auto& change : changes) {
        if (change.line == SerialLine::RTS) view.Clock(change.on);
        if (change.line == SerialLine::DTR) view.Data(change.on);
    }
    return view.Bus();
}

// What a slave reads from an FTDI adapter's pin states (clock on pin 1 and data on pin 0, the
// FT232R handler's default), starting from both lines low.
inline I2CBus DecodeI2C(const std::vector<uint8_t>& states) {
    constexpr uint8_t scl = 0x02, sda = 0x01;
    I2CBusView view;
    uint8_t before = 0;
    for (const uint8_t state : states) {
        if ((state ^ before) & scl) view.Clock(state & scl);
        if ((state ^ before) & sda) view.Data(state & sda);
        before = state;
    }
    return view.Bus();
}
