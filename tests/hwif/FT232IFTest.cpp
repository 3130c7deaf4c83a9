// The FT232R I2C handler on a recording FTDI layer: the states it buffers, decoded back into what
// an I2C slave reads, the transfers and their trace, failures, the buffer's bound, the settings
// and the drivers it cannot serve.

#include "hwif/I2CBusView.h"
#include "hwif/TraceCapture.h"
#include "hwif/clsFT232IF.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/FakeFtdi.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/clsAD9850.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks an I2C handler by the line states it buffers and the adapter calls it makes. The bus
// calls append bytes, each holding the levels of the eight adapter lines, to the pending states.
// UpdateDevice opens the adapter if no handle is held, writes those states in one go and empties
// the buffer, even when a step fails. The tests therefore look at PendingStates before a transfer
// and at the fake's calls and writes after it, and DecodeI2C turns either one back into starts,
// bytes and stops.
constexpr uint8_t SCL = 0x02;
constexpr uint8_t SDA = 0x01;
// The six bits above clock and data. They ride along in each buffered state, so this mask
// separates them from the bus traffic.
constexpr uint8_t SwitchingLines = 0xFC;

// Joins the parts in order, so that traffic spread over several writes can be decoded as one
// stream.
std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

using Calls = std::vector<std::string>;

// The number after the bit mode and baud rate operations is the handle, 1 for the fake's first
// open. The mask 0xFF makes the eight pins outputs, and mode 1 is asynchronous bit bang.
const Calls OpenCalls = {"Open FT232R USB UART 0:0", "SetBitMode 1 0xFF 1", "SetBaudRate 1 38400"};

class FT232IF : public ::testing::Test {
protected:
    // The name must match the one the handler opens, or the first transfer fails as device not
    // found.
    FT232IF() { fake->attached = {"FT232R USB UART"}; }

    // The trace lines of one transfer step, as receiver set-up names the handler.
    static QString Step(const char* text) {
        return QStringLiteral("DDSInterface.DDSFTDIFT232IF.UpdateDevice") + QString::fromLatin1(text);
    }

    // Must stay ahead of handler: members are built in declaration order, and handler is built
    // from this pointer.
    std::shared_ptr<FakeFtdi> fake = std::make_shared<FakeFtdi>();
    clsFT232IF handler{fake};
    TemporarySettings settings;
    FakeUserDialogs dialogs;  // an adapter that does not open is reported
};

}  // namespace

TEST_F(FT232IF, AByteIsEightDataClocksThenAReleasedAcknowledgeClockOnTheSwitchingLines) {
    handler.PortState(0xA8);
    handler.I2CInit();
    handler.I2CStart();
    // Init gives 0xAA and 0xAB, the clock high and then data high. Start gives 0xAA and 0xA8: data
    // falls while the clock is high, then the clock falls.
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>({0xAA, 0xAB, 0xAA, 0xA8}));
    EXPECT_TRUE(handler.I2COutByte(0xA5));

    const std::vector<uint8_t> all = handler.PendingStates();
    const std::vector<uint8_t> byte(all.begin() + 4, all.end());
    // Nine clocks of three states each, eight for the data bits and one for the acknowledge.
    EXPECT_EQ(byte.size(), 27u);
    std::string dataWhileClockHigh;
    for (const uint8_t state : byte) {
        EXPECT_EQ(state & SwitchingLines, 0xA8);
        // The clock is high in one state of each pulse, so this collects one character per clock:
        // 10100101 for 0xA5, then 1 where data is let go for the acknowledge.
        if (state & SCL) dataWhileClockHigh += (state & SDA) ? '1' : '0';
    }
    EXPECT_EQ(dataWhileClockHigh, "101001011");
    const I2CBus bus = DecodeI2C(all);
    EXPECT_EQ(bus.pulses, 9);
    EXPECT_EQ(bus.bytes, std::vector<uint8_t>{0xA5});
    EXPECT_EQ(bus.released, std::vector<bool>{true});
    EXPECT_EQ(handler.I2CSDA(), 0);
    // The bus calls only fill the buffer; nothing has been opened or written yet.
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(FT232IF, ASequenceIsTheIdleBusStartItsBytesAndStopAndWaitsForTheTransfer) {
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xD2, 0x13, 0x00}}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(handler.I2CSendSeq(bytes, int32_t(bytes.size())), 0);
        const std::vector<uint8_t> states = handler.PendingStates();
        // Init takes two states, start two and stop four, so the empty sequence has 8 and the
        // three bytes make 8 + 27 x 3 = 89.
        EXPECT_EQ(states.size(), 8 + 27 * bytes.size());
        const I2CBus bus = DecodeI2C(states);
        EXPECT_EQ(std::tuple(bus.starts, bus.stops), std::tuple(1, 1));
        EXPECT_EQ(bus.bytes, bytes);
        EXPECT_EQ(states.back(), SCL | SDA);  // the bus left idle
        EXPECT_EQ(handler.I2CSCL(), 1);
        // The single write seen in the second pass is the transfer that ended the first pass.
        EXPECT_EQ(fake->writes.size(), bytes.size() ? 1u : 0u);  // nothing sent before the transfer
        EXPECT_EQ(handler.UpdateDevice(), 0);
    }

    handler.I2CStop();
    // From the idle bus the clock is lowered first, then data. The clock rises again and data
    // rises last, while the clock is high, which is the stop condition.
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>({0x01, 0x00, 0x02, 0x03}));
    // Empties the buffer, so that the last check shows the refused calls left no partial sequence
    // behind.
    handler.UpdateDevice();
    EXPECT_THROW(handler.I2CSendSeq({1, 2}, 3), SubscriptError);
    EXPECT_THROW(handler.I2CSendSeq({1, 2}, 40000), OverflowError);
    EXPECT_TRUE(handler.PendingStates().empty());
}

TEST_F(FT232IF, APortStateWriteChangesTheSwitchingLinesOfLaterStatesOnly) {
    handler.I2CSendSeq({0x55}, 1);
    // The bus idles with clock and data high after a sequence, so reading the port state back
    // contributes 0x03 and the write changes only the upper lines.
    handler.PortState(0x5C | handler.PortState());
    EXPECT_EQ(handler.PendingStates().size(), 35u);  // the write appends nothing
    handler.I2CSendSeq({0x55}, 1);
    handler.UpdateDevice();
    handler.I2CSendSeq({0x55}, 1);
    handler.UpdatePortState();
    handler.UpdateDevice();

    ASSERT_EQ(fake->writes.size(), 2u);
    const std::vector<uint8_t>& first = fake->writes[0];
    ASSERT_EQ(first.size(), 70u);
    // Each one-byte sequence is 8 + 27 = 35 states, so the first 35 were buffered before the port
    // state write and keep the old zero lines.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i] & SwitchingLines, i < 35 ? 0 : 0x5C) << i;
    for (const uint8_t state : fake->writes[1]) EXPECT_EQ(state & SwitchingLines, 0x5C);
    // UpdatePortState appended the current levels once more: 0x5C with both bus lines high is
    // 0x5F.
    EXPECT_EQ(fake->writes[1].back(), 0x5F);
    EXPECT_EQ(DecodeI2C(Concat(fake->writes)).bytes, std::vector<uint8_t>({0x55, 0x55, 0x55}));
}

// The clock generator's largest update: six sequences of 21 bytes in all, then one transfer.
TEST_F(FT232IF, AFrequencyUpdateLeavesInOneTracedWriteOnTheAdapterOpenedOnce) {
    handler.Name("DDSInterface.DDSFTDIFT232IF");
    TraceCapture trace;
    std::vector<std::vector<uint8_t>> sequences;
    for (uint8_t length = 1; length <= 6; ++length) {
        // The reference holds for this pass only, since the next emplace_back may move the
        // vectors.
        std::vector<uint8_t>& sequence = sequences.emplace_back();
        for (uint8_t i = 0; i < length; ++i) sequence.push_back(uint8_t(0x11 * length + i));
        handler.I2CSendSeq(sequence, length);
    }
    EXPECT_EQ(handler.UpdateDevice(), 0);
    EXPECT_EQ(trace.Lines(), QStringList({Step(" Entry, USB Device=FT232R USB UART"), Step(" Device Open "),
                                          Step(" Setting Async Bit Bang Mode"), Step(" Setting Baud Rate=38400"),
                                          Step(" Writing Buffer to Device=615 Bytes")}));
    // Six sequences of 8 framing states and 21 bytes of 27 states make 48 + 567 = 615. That is
    // below the buffer's 1025, so nothing is sent early.
    EXPECT_EQ(fake->calls, Calls({OpenCalls[0], OpenCalls[1], OpenCalls[2], "Write 1 615"}));
    const I2CBus bus = DecodeI2C(fake->writes.at(0));
    EXPECT_EQ(std::tuple(bus.starts, bus.stops), std::tuple(6, 6));
    EXPECT_EQ(bus.bytes, Concat(sequences));

    trace.Clear();
    handler.I2CInit();
    EXPECT_EQ(handler.UpdateDevice(), 0);
    // The handle is still open, so the second transfer goes from its entry line straight to the
    // write.
    EXPECT_EQ(trace.Lines(), QStringList({Step(" Entry, USB Device=FT232R USB UART"),
                                          Step(" Writing Buffer to Device=2 Bytes")}));
    EXPECT_EQ(fake->calls.back(), "Write 1 2");
}

TEST_F(FT232IF, AFailingStepClosesTheAdapterDropsTheStatesAndTheNextTransferOpensAgain) {
    struct Case {
        const char* operation;
        int32_t status;
        Calls calls;
        QStringList lines;  // after " Entry" and " Device Open "
    };
    // A failed open leaves handle 0, and closing that fails in turn, hence the additional FT_Close
    // line. UpdateDevice still returns the status of the step that failed first.
    const Case cases[] = {
        {"Open", 2, {OpenCalls[0], "Close 0"},
         {"FT232IF_USB.FT_Error_Report Open_USB_Device_By_Device_Description' - Device not found...",
          Step(" Unable to open USB Interface \"FT232R USB UART\": the adapter is not connected, or not accessible"),
          "FT232IF_USB.FT_Error_Report FT_Close - Invalid handle...", Step(" Open Failed")}},
        {"SetBitMode", 4, {OpenCalls[0], OpenCalls[1], "Close 1"},
         {Step(" Setting Async Bit Bang Mode"), "FT232IF_USB.FT_Error_Report FT_SetBitMode  - General IO error...",
          Step(" Mode Set Failed")}},
        {"SetBaudRate", 7, {OpenCalls[0], OpenCalls[1], OpenCalls[2], "Close 1"},
         {Step(" Setting Async Bit Bang Mode"), Step(" Setting Baud Rate=38400"),
          "FT232IF_USB.FT_Error_Report FT_SetBaudRate   - Invalid baud rate...", Step(" Setting Baud Failed")}},
        {"Write", 10, {OpenCalls[0], OpenCalls[1], OpenCalls[2], "Write 1 35", "Close 1"},
         {Step(" Setting Async Bit Bang Mode"), Step(" Setting Baud Rate=38400"),
          Step(" Writing Buffer to Device=35 Bytes"), "FT232IF_USB.FT_Error_Report FT_Write   - Failed to write...",
          Step(" Buffer Write Failure")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // A new fake and handler for each case make the handles start at 1 again, with no open
        // adapter carried over.
        auto fresh = std::make_shared<FakeFtdi>();
        fresh->attached = {"FT232R USB UART"};
        fresh->failing = {{c.operation, c.status}};
        clsFT232IF adapter(fresh);
        adapter.Name("DDSInterface.DDSFTDIFT232IF");
        TraceCapture trace;
        adapter.I2CSendSeq({0xA5}, 1);
        EXPECT_EQ(adapter.UpdateDevice(), c.status);
        EXPECT_EQ(fresh->calls, c.calls);
        EXPECT_EQ(trace.Lines(), QStringList({Step(" Entry, USB Device=FT232R USB UART"), Step(" Device Open ")}) + c.lines);
        EXPECT_TRUE(adapter.PendingStates().empty());

        fresh->failing.clear();
        fresh->calls.clear();
        trace.Clear();
        adapter.I2CInit();
        EXPECT_EQ(adapter.UpdateDevice(), 0);
        EXPECT_EQ(trace.Lines().value(1), Step(" Device Open "));
        EXPECT_EQ(fresh->calls.size(), 4u);
        // Only the two init states arrive; the 35 states of the failed transfer are not sent late.
        EXPECT_EQ(fresh->writes.back().size(), 2u);
    }
}

TEST_F(FT232IF, CloseUSBPortAlwaysOpensAndClosesTheAdapterForEveryTransfer) {
    struct Case {
        QVariant closeAlways;
        Calls calls;
    };
    // An unset value acts like false: one open serves both transfers. With true the second
    // transfer runs on handle 2, because the adapter was closed and opened again.
    const Case cases[] = {
        {QVariant(), {OpenCalls[0], OpenCalls[1], OpenCalls[2], "Write 1 2", "Write 1 2"}},
        {QVariant(false), {OpenCalls[0], OpenCalls[1], OpenCalls[2], "Write 1 2", "Write 1 2"}},
        {QVariant(true),
         {OpenCalls[0], OpenCalls[1], OpenCalls[2], "Write 1 2", "Close 1", "Open FT232R USB UART 0:0",
          "SetBitMode 2 0xFF 1", "SetBaudRate 2 38400", "Write 2 2", "Close 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAlways.toString().toStdString());
        auto fresh = std::make_shared<FakeFtdi>();
        fresh->attached = {"FT232R USB UART"};
        clsFT232IF adapter(fresh);
        EXPECT_FALSE(adapter.CloseUSBPortAlways().isValid());
        adapter.CloseUSBPortAlways(c.closeAlways);
        for (int transfer = 0; transfer < 2; ++transfer) {
            adapter.I2CInit();
            EXPECT_EQ(adapter.UpdateDevice(), 0);
        }
        EXPECT_EQ(fresh->calls, c.calls);
    }
}

TEST_F(FT232IF, ClosePortClosesTheAdapterOpenOrNotAndOpenPortOpensNothing) {
    // Reports success without touching the adapter, since opening is left to UpdateDevice.
    // ClosePort then passes on handle 0, as none is held.
    EXPECT_EQ(handler.OpenPort(), 0);
    EXPECT_EQ(handler.ClosePort(), 0);
    EXPECT_EQ(fake->calls, Calls{"Close 0"});

    handler.UpdateDevice();
    EXPECT_EQ(handler.ClosePort(), 0);
    EXPECT_EQ(fake->calls.back(), "Close 1");
    handler.UpdateDevice();
    // Open stands fourth from the end: three more calls follow it, although no states were
    // pending.
    EXPECT_EQ(fake->calls.at(fake->calls.size() - 4), "Open FT232R USB UART 0:0");
    EXPECT_EQ(std::tuple(handler.ResetDevice(), handler.StartSequence(), handler.EndSequence()), std::tuple(0, 0, 0));
}

// The buffer holds 1025 states: one more sends those held first, so nothing is written past its
// end.
TEST_F(FT232IF, AStateBeyondTheBufferSendsTheHeldStatesFirst) {
    // A buffer that is exactly full is not sent yet. The 1026th state triggers the transfer and is
    // then the only one held.
    for (int32_t i = 0; i < clsFT232IF::StateCapacity; ++i) handler.UpdatePortState();
    EXPECT_TRUE(fake->writes.empty());
    handler.I2CSCL(1);
    ASSERT_EQ(fake->writes.size(), 1u);
    EXPECT_EQ(fake->writes[0], std::vector<uint8_t>(size_t(clsFT232IF::StateCapacity), 0x00));
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>{SCL});
}

TEST_F(FT232IF, InitialiseRestoresTheSettingsAndFixesThePinsSaveAndReleaseWriteThemBack) {
    settings.WriteFile("[RXModel.Test]\r\nSerialWaitTime=1e-05\r\nPortState=172\r\n");
    handler.RxName("RXModel.Test");
    handler.SCLBitNo(13);
    // 13 comes back as 5, which is 13 - 8, and the data bit still has its initial 0.
    EXPECT_EQ(std::tuple(handler.SCLBitNo(), handler.SDABitNo()), std::tuple(5, 0));
    // A write here would replace the stored 172 with the current port state before Initialise
    // reads it.
    handler.SaveSettings();  // not initialised: nothing written
    handler.SCLBitNo(5);
    handler.SDABitNo(6);
    EXPECT_EQ(handler.Initialise(), 0);
    EXPECT_TRUE(handler.Initialised());
    EXPECT_DOUBLE_EQ(handler.WaitTime(), 1e-5);
    EXPECT_EQ(handler.PortState(), 172);
    // Initialise overrides the 5 and 6 just set; the pins go to bits 1 and 0, matching the SCL and
    // SDA masks.
    EXPECT_EQ(std::tuple(handler.SCLBitNo(), handler.SDABitNo()), std::tuple(1, 0));
    EXPECT_TRUE(handler.PendingStates().empty());
    EXPECT_TRUE(fake->calls.empty());

    handler.PortState(0x5C);
    // Opens the adapter, so that Release has handle 1 to close.
    handler.UpdateDevice();
    fake->calls.clear();
    handler.Release();
    EXPECT_EQ(fake->calls, Calls{"Close 1"});
    FlushSettings();
    EXPECT_EQ(settings.FileLines(), QStringList({"[RXModel.Test]", "SerialWaitTime=1e-05", "PortState=92"}));

    clsFT232IF restarted(fake);
    restarted.RxName("RXModel.Test");
    restarted.Initialise();
    EXPECT_EQ(restarted.PortState(), 0x5C);

    // A stored value that is no byte leaves the switching lines as they were.
    settings.WriteFile("[RXModel.Test]\r\nPortState=300\r\n");
    restarted.Initialise();
    // 300 does not fit a byte. Cut down to one it would be 0x2C, so the unchanged 0x5C shows that
    // the value was ignored.
    EXPECT_EQ(restarted.PortState(), 0x5C);
}

TEST_F(FT232IF, AThreeWireDriverFailsAtInitialiseWithoutALineChange) {
    clsAD9850 driver;
    // The handler is a fixture member, so the shared pointer gets a deleter that does nothing;
    // otherwise the object would be destroyed twice.
    driver.IFHandler(std::shared_ptr<DDSInterface>(&handler, [](DDSInterface*) {}));
    handler.Initialise();
    // The error comes before any state is buffered or the adapter is opened, as the checks below
    // confirm.
    EXPECT_THROW(driver.Initialise(), MissingMemberError);
    EXPECT_FALSE(driver.Initialised());
    EXPECT_TRUE(handler.PendingStates().empty());
    EXPECT_TRUE(fake->calls.empty());
}
