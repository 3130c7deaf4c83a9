#pragma once
// A handler that writes each call a driver makes into one list, as "sData 0", "Out16 3302",
// "SendSeqMSB 04 1F FD D0 E9", "UpdateDevice" (values in hex). The members named as lacking
// raise 438 as a handler without them does.

#include "hwif/DDSInterfaceCommon.h"

#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

class RecordingHandler final : public DDSInterfaceCommon {
public:
    explicit RecordingHandler(QStringList lacking = {})
        : DDSInterfaceCommon(QStringLiteral("RecordingHandler"), 0), lacking_(std::move(lacking)) {}

    // The line operations, word operations and frames an FT232R adapter does not offer.
    static QStringList LikeFT232R() {
        return {"ResetDevice", "UpdateDevice", "sData", "SCLCK", "IOUPD", "Out8", "Out16", "SendSeqMSB"};
    }

    int32_t ResetDevice() override {
        Record("ResetDevice");
        return 0;
    }
    int32_t UpdateDevice() override {
        Record("UpdateDevice");
        return 0;
    }
    void sData(int32_t State) override { Record("sData", State); }
    void SCLCK(int32_t State) override { Record("SCLCK", State); }
    void IOUPD(int32_t State) override { Record("IOUPD", State); }
    void Out8(uint8_t value) override { Record("Out8", Hex(value, 2)); }
    void Out16(uint16_t value) override { Record("Out16", Hex(value, 4)); }
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        std::string bytes;
        for (int16_t i = 0; i < NumBytes; ++i) {
            if (i > 0) bytes += ' ';
            bytes += Hex(Buffer.at(size_t(i)), 2);
        }
        Record("SendSeqMSB", bytes);
        return 0;
    }

    std::vector<std::string> calls;

private:
    static std::string Hex(unsigned value, int digits) {
        char text[8];
        std::snprintf(text, sizeof text, "%0*X", digits, value);
        return text;
    }
    void Record(const char* member, const std::string& argument = {}) {
        if (lacking_.contains(QLatin1String(member))) Missing(member);
        calls.push_back(argument.empty() ? member : std::string(member) + " " + argument);
    }
    void Record(const char* member, int32_t state) { Record(member, std::to_string(state)); }

    QStringList lacking_;
};
