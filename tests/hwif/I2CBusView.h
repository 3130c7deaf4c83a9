#pragma once
// What an I2C slave sees on SCL and SDA, both low at first, fed one line change at a time: the
// conditions, the clock pulses between start and stop, the bytes and whether each acknowledge
// slot was left free.

#include <cstdint>
#include <vector>

struct I2CBus {
    int starts = 0, stops = 0, pulses = 0;
    std::vector<uint8_t> bytes;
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
                bus_.released.push_back(sample_);
            }
            bit_ = (bit_ + 1) % 9;
        }
        scl_ = level;
    }

    void Data(bool level) {
        if (scl_ && sda_ && !level) {
            ++bus_.starts;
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
