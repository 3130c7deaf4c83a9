#pragma once
// The CY27EE16 clock-generator driver. The chip's output feeds a quadrature mixer that divides it
// by four, so the chip is set in whole kilohertz of the local oscillator (LO), on a 4 kHz grid of
// its output; the rest of the LO frequency, below 1 kHz, is left to the software oscillator.
// Every write to the chip is one I2C sequence through the interface handler: the device byte
// 0xD2, a register number and the bytes for that register and the ones after it.

#include "tuning/DDSChip.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class clsCY27EE16 : public DDSChipCommon {
public:
    // What one tuning writes: the PLL's registers 0x40, 0x41 and 0x42, and the output divider D
    // (bit 7 set: the divider takes the 10 MHz reference instead of the PLL).
    struct Setting {
        std::array<uint8_t, 3> pll{};
        uint8_t divider = 0;
        bool operator==(const Setting&) const = default;
    };
    // A requested output (0.1 Hz) as the LO's whole kilohertz k and the fine remainder in Hz of
    // the LO, 0 to 1000.
    struct Split {
        int32_t k = 0;
        int32_t fine = 0;
    };
    static constexpr int LUTSize = 30001;

    clsCY27EE16();

    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }
    bool CalibMode() const override { return calibMode_; }
    void CalibMode(bool value) override { calibMode_ = value; }
    int32_t XtalCap() const override { return xtalCap_; }
    // Stores the value and sends it (SetXtalCap).
    void XtalCap(int32_t value) override;
    // Writes the low 8 bits of the value to register 0x13, once initialised and while the driver
    // is its VFO's oscillator driver (or has no VFO); each failing step is skipped. The XtalCap
    // property stays as it is.
    void SetXtalCap(int32_t XtalCap);
    // Sends the last accepted request again.
    void Refresh() override;
    // A section without "XtalCap" means no load capacitance, not the current one.
    void RestoreSettings() override;

    static Split SplitFrequency(int32_t FrequencyToSet);
    // The setting that puts the chip's output on 4000 x k Hz: worked out for an LO of 20 to
    // 111 kHz, from the table from 112 kHz to 30012 kHz; none outside these, nor from an
    // unbuilt table.
    std::optional<Setting> Plan(int32_t k) const;
    // The I2C sequences of one tuning, in sending order.
    static std::vector<std::vector<uint8_t>> Transactions(const Setting& setting, bool calibMode);
    // The PLL table as the last Initialise built it; all 0 before.
    const std::array<int32_t, LUTSize>& LUT() const { return lut_; }

private:
    // The table's header: what every entry assumes, and how an LO step finds its entry.
    struct LUTHeader {
        int32_t RefClk = 0;      // Hz
        int32_t FStart = 0;      // chip output of entry 0, Hz
        int32_t FEnd = 0;        // chip output of the last setting, Hz
        int32_t NumEntries = 0;  // settings, the closing 0 not counted
        int32_t FStep = 0;       // Hz of chip output from one entry to the next
        int32_t Offset = 0;      // Hz of chip output from LO 100 kHz up to FStart
    };

    void InitialiseDevice() override;
    void AfterInitialise() override;
    std::optional<int32_t> SendFrequency(int32_t f) override;
    // The header and the constant settings; no arithmetic.
    void BuildLUT();

    bool autoRefresh_ = false;
    bool calibMode_ = false;
    int32_t xtalCap_ = 0;
    LUTHeader header_;
    std::array<int32_t, LUTSize> lut_{};
};
