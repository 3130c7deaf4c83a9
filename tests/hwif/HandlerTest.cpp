// The frame every line handler sends, and the null handler.

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "hwif/clsDDSNullIF.h"
#include "platform/VBError.h"
#include "support/ScopedPump.h"

#include <gtest/gtest.h>

#include <QObject>
#include <string>
#include <vector>

namespace {

// Lines as a trace: "U0" strobe low, "C1" clock high, "D1" data high, and so on. Each line
// change waits, and a wait may let a message handler in.
class LineRecorder final : public DDSInterfaceCommon {
public:
    LineRecorder() : DDSInterfaceCommon(QStringLiteral("LineRecorder"), 0) {}
    void sData(int32_t State) override { Line('D', State); }
    void SCLCK(int32_t State) override { Line('C', State); }
    void IOUPD(int32_t State) override { Line('U', State); }
    int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        return SendFrame(Buffer, NumBytes, BitOrder::MSBFirst);
    }
    int32_t SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes) override {
        return SendFrame(Buffer, NumBytes, BitOrder::LSBFirst);
    }

    std::string trace;

private:
    void Line(char line, int32_t state) {
        trace += line;
        trace += state != 0 ? '1' : '0';
        PumpMessages();
    }
};

// The frame's bytes as the chip reads them: data sampled at each rising clock, between the
// strobe going low and high. Empty when the trace is not one frame.
std::vector<uint8_t> Decode(const std::string& trace, bool msbFirst) {
    if (trace.substr(0, 4) != "U0C0" || trace.substr(trace.size() - 2) != "U1") return {};
    std::vector<uint8_t> bytes;
    int data = 0, bits = 0;
    uint8_t byte = 0;
    for (size_t i = 4; i + 2 < trace.size(); i += 2) {
        if (trace[i] == 'D') data = trace[i + 1] - '0';
        if (trace[i] != 'C' || trace[i + 1] != '1') continue;
        byte = msbFirst ? uint8_t(byte << 1 | data) : uint8_t(byte >> 1 | data << 7);
        if (++bits % 8 == 0) bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace

TEST(HandlerFrame, SendsEachByteInItsBitOrderBetweenTheStrobeEdges) {
    const std::vector<uint8_t> bytes{0xA5, 0x01, 0x80};
    for (const bool msbFirst : {true, false}) {
        SCOPED_TRACE(msbFirst ? "MSB" : "LSB");
        LineRecorder handler;
        EXPECT_EQ(msbFirst ? handler.SendSeqMSB(bytes, 3) : handler.SendSeqLSB(bytes, 3), 0);
        EXPECT_EQ(handler.trace.size(), 2 * (3 + 3 * 8 * 3));
        EXPECT_EQ(Decode(handler.trace, msbFirst), bytes);

        handler.trace.clear();
        EXPECT_EQ(handler.SendSeqMSB(bytes, 0), 0);
        EXPECT_EQ(handler.SendSeqLSB(bytes, -1), 0);
        EXPECT_EQ(handler.trace, "U0C0U1U0C0U1");
    }
}

TEST(HandlerFrame, ACountBeyondTheBufferTouchesNoLine) {
    LineRecorder handler;
    EXPECT_THROW(handler.SendSeqMSB({1, 2}, 3), SubscriptError);
    EXPECT_TRUE(handler.trace.empty());
    EXPECT_EQ(handler.SendSeqMSB({1, 2}, 2), 0);  // and blocks no later frame
}

// A wait inside a frame lets a message handler in: a frame of the same kind is refused, one of
// the other kind runs, and the first frame completes unchanged.
TEST(HandlerFrame, AFrameReenteredFromAWaitIsRefused) {
    LineRecorder handler;
    std::vector<int32_t> inner;
    {
        ScopedPump pump([&] {
            if (!inner.empty()) return;
            inner.push_back(handler.SendSeqMSB({0xFF}, 1));
            inner.push_back(handler.SendSeqLSB({}, 0));
        });
        EXPECT_EQ(handler.SendSeqMSB({0x5A, 0xC3}, 2), 0);
    }
    EXPECT_EQ(inner, std::vector<int32_t>({-32767, 0}));
    // The other kind's empty frame (U0 C0 U1) came at the first wait, inside the first frame.
    std::string trace = handler.trace;
    ASSERT_EQ(trace.substr(0, 8), "U0U0C0U1");
    trace.erase(2, 6);
    EXPECT_EQ(Decode(trace, true), std::vector<uint8_t>({0x5A, 0xC3}));
}

TEST(clsDDSNullIF, EveryOperationDoesNothingAndAnswers0) {
    clsDDSNullIF null;
    EXPECT_EQ(null.Name(), "clsDDSNullIF");
    EXPECT_DOUBLE_EQ(null.WaitTime(), 1.0 / 230400);
    EXPECT_FALSE(null.Initialised());
    EXPECT_EQ(null.Initialise(), 0);
    EXPECT_TRUE(null.Initialised());
    bool eventMode = true;
    EXPECT_EQ(null.OpenPort(&eventMode), 0);
    EXPECT_EQ(null.ClosePort(), 0);
    EXPECT_EQ(null.ResetDevice(), 0);
    EXPECT_EQ(null.UpdateDevice(), 0);
    EXPECT_EQ(null.Send(0x5A), 0);
    EXPECT_EQ(null.SendSeqMSB({1, 2, 3}, 3), 0);
    EXPECT_EQ(null.SendSeqLSB({1, 2, 3}, 3), 0);
    EXPECT_EQ(null.GetEncoderBits(), 0);

    QObject control;
    null.PortNo(3);
    null.PortState(0xFF);
    null.MSCommCtl(&control);
    EXPECT_EQ(null.PortNo(), 0);
    EXPECT_EQ(null.PortState(), 0);
    EXPECT_EQ(null.MSCommCtl(), nullptr);
}

// The null handler has no I2C: a call raises 438, which a caller that always skips its failing
// statements steps over, in development mode too.
TEST(clsDDSNullIF, AnI2CCallRaises438ThatASkippingCallerStepsOver) {
    clsDDSNullIF null;
    EXPECT_THROW(null.I2CInit(), MissingMemberError);
    PublicVars.RunningInIDE = true;
    const ErrorPolicy::Steps steps("clsCY27EE16.SetFrequency", ErrorPolicy::Skip::Always);
    EXPECT_FALSE(steps.Run([&] { null.I2CSendSeq({210, 19, 0}, 3); }));
    EXPECT_TRUE(steps.Run([&] { null.UpdateDevice(); }));
    PublicVars.RunningInIDE = false;
}
