#pragma once
// A handler that writes each call a driver or set-up makes into one log, values in decimal:
// "IOUPD 1", "Out16 13058", "SendSeqLSB 31 133 235 17 0", "I2CSendSeq 210 19 0", "UpdateDevice",
// "Initialise". The members named as lacking
// raise 438 as a handler without them does; so does every member not written here.

#include "hwif/DDSInterfaceCommon.h"

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

// One log line: the member and its values.
inline std::string LogLine(std::string member, const std::vector<int64_t>& values = {}) {
    for (const int64_t value : values) member.append(" ").append(std::to_string(value));
    return member;
}

class RecordingHandler final : public DDSInterfaceCommon {
public:
    using Log = std::vector<std::string>;

    explicit RecordingHandler(QStringList lacking = {})
        : DDSInterfaceCommon(QStringLiteral("RecordingHandler"), 0), lacking_(std::move(lacking)) {}

    // The line operations, word operations and frames an FT232R adapter does not offer.
    static QStringList LikeFT232R() {
        return {"ResetDevice", "UpdateDevice", "sData", "SCLCK", "IOUPD", "Out8", "Out8LSB", "Out16",
                "SendSeqMSB", "SendSeqLSB"};
    }

    int32_t Initialise() override {
        Record("Initialise");
        initialised_ = true;
        return 0;
    }
    int32_t ResetDevice() override {
        Record("ResetDevice");
        return 0;
    }
    int32_t UpdateDevice() override {
        Record("UpdateDevice");
        if (whileUpdating) whileUpdating();
        return 0;
    }
    void sData(int32_t State) override { Record("sData", {State}); }
    void SCLCK(int32_t State) override { Record("SCLCK", {State}); }
    void IOUPD(int32_t State) override { Record("IOUPD", {State}); }
    void Out8(uint8_t value) override { Record("Out8", {value}); }
    void Out8LSB(uint8_t value) override { Record("Out8LSB", {value}); }
    void Out16(uint16_t value) override { Record("Out16", {value}); }
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        Record("SendSeqMSB", Bytes(Buffer, NumBytes));
        return 0;
    }
    int32_t SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        Record("SendSeqLSB", Bytes(Buffer, NumBytes));
        return 0;
    }
    void I2CInit() override { Record("I2CInit"); }
    int32_t I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes) override {
        Record("I2CSendSeq", Bytes(Sequ, int16_t(NumBytes)));
        return 0;
    }

    Log log;
    std::function<void()> whileUpdating;  // a message handler let in, or a failing call

private:
    static std::vector<int64_t> Bytes(const std::vector<uint8_t>& Buffer, int16_t NumBytes) {
        std::vector<int64_t> bytes;
        for (int16_t i = 0; i < NumBytes; ++i) bytes.push_back(Buffer.at(size_t(i)));
        return bytes;
    }
    void Record(const char* member, const std::vector<int64_t>& values = {}) {
        if (lacking_.contains(QLatin1String(member))) Missing(member);
        log.push_back(LogLine(member, values));
    }

    QStringList lacking_;
};

// The calls of a, then those of b.
inline RecordingHandler::Log Concat(RecordingHandler::Log a, const RecordingHandler::Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
