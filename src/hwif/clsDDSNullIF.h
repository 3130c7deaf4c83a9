/*
 * Lets code written against DDSInterfaceCommon run unchanged when there is no oscillator to drive.
 * Only the initialised flag and the polarity are remembered; port number, port state and control
 * are dropped when set.
 */
#pragma once
// The handler that drives nothing: receivers without a programmable oscillator. Every operation
// does nothing and answers 0; the port values read 0 whatever is written; it has no I2C.

#include "hwif/DDSInterfaceCommon.h"

// Holds no port, so the order of opening, initialising and closing does not matter to its own
// methods.
class clsDDSNullIF : public DDSInterfaceCommon {
public:
    clsDDSNullIF() : DDSInterfaceCommon(QStringLiteral("clsDDSNullIF"), SerialBitTime) {}
    // Kept so that it reads back as set, though no line here uses it and SaveSettings does not
    // store it.
    bool Inverting() const { return inverting_; }
    void Inverting(bool value) { inverting_ = value; }

    int32_t Initialise() override {
        initialised_ = true;
        return 0;
    }
    // The serial handler answers 0 for a port that did not open; here 0 is the normal answer.
    int32_t OpenPort(bool* = nullptr) override { return 0; }
    int32_t ClosePort() override { return 0; }
    void SaveSettings() override {}
    int32_t ResetDevice() override { return 0; }
    int32_t UpdateDevice() override { return 0; }
    void sData(int32_t) override {}
    void SCLCK(int32_t) override {}
    void IOUPD(int32_t) override {}
    int32_t Send(uint8_t) override { return 0; }
    void Out8(uint8_t) override {}
    void Out8LSB(uint8_t) override {}
    void Out16(uint16_t) override {}
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        return SendFrame(Buffer, NumBytes, BitOrder::MSBFirst);
    }
    int32_t SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        return SendFrame(Buffer, NumBytes, BitOrder::LSBFirst);
    }
    uint8_t PortState() const override { return 0; }
    void PortState(uint8_t) override {}
    int32_t GetEncoderBits() override { return 0; }
    QObject* MSCommCtl() const override { return nullptr; }
    void MSCommCtl(QObject*) override {}
    int32_t PortNo() const override { return 0; }
    void PortNo(int32_t) override {}

private:
    bool inverting_ = false;
};
