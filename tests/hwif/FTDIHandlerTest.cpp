// The two FTDI bit-bang handlers: the states they buffer, decoded back into what the chip reads,
// the transfers that reach the adapter, their failures, the reset pulse and the settings.

#include "hwif/TraceCapture.h"
#include "hwif/clsFTDIDRB30.h"
#include "hwif/clsFTDIUS232C.h"
#include "hwif/modD2XX.h"
#include "platform/SettingsStore.h"
#include "support/FakeFtdi.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9951.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks two three-wire handlers, which differ in the adapter lines they use for data, clock and
// strobe, by replaying their buffered states as the receiving chip would see them. Line operations
// and frames append states, and UpdateDevice opens the adapter when needed, writes the states and
// empties the buffer. ChipView reduces states to a short string of strobe edges and clocked bits,
// and FrameView builds the string expected for a frame. Sequences need Initialise first, while
// single line operations do not. The later tests put real DDS drivers on the handlers and follow
// the settings through Initialise and save.
struct Lines {
    uint8_t data, clock, strobe;
};
// Together these masks make 0x15, the direction mask this adapter is given in SetBitMode. Pins
// outside it stay inputs, among them the two of 0x28 read as encoder bits.
constexpr Lines US232CLines{0x04, 0x01, 0x10};
// The masks stand for bits 1, 2 and 0, the numbers Initialise forces on this handler.
constexpr Lines DRB30Lines{0x02, 0x04, 0x01};

// What the chip reads from the states, starting from `before`: "v" where the strobe falls, "^"
// where it rises, and the data level at each rising clock edge.
std::string ChipView(const std::vector<uint8_t>& states, Lines lines, uint8_t before = 0) {
    std::string view;
    for (const uint8_t state : states) {
        if ((before & lines.strobe) && !(state & lines.strobe)) view += 'v';
        if (!(before & lines.clock) && (state & lines.clock)) view += (state & lines.data) ? '1' : '0';
        if (!(before & lines.strobe) && (state & lines.strobe)) view += '^';
        before = state;
    }
    return view;
}

// One frame as ChipView shows it: strobe low, each value's bits from the most significant, strobe
// high.
std::string FrameView(std::initializer_list<uint32_t> values, int width) {
    std::string view = "v";
    for (const uint32_t value : values) {
        for (int bit = width - 1; bit >= 0; --bit) view += (value >> bit & 1) ? '1' : '0';
    }
    return view + "^";
}

// Lets a driver hold a handler that the test itself owns: the deleter does nothing, so dropping
// the pointer does not destroy the handler.
std::shared_ptr<DDSInterface> Borrowed(DDSInterface& handler) {
    return std::shared_ptr<DDSInterface>(&handler, [](DDSInterface*) {});
}

template <typename Handler>
class FTDIHandlerTest : public ::testing::Test {
protected:
    // Must stay ahead of handler, which is built from it; members are initialised in declaration
    // order.
    std::shared_ptr<FakeFtdi> fake = std::make_shared<FakeFtdi>();
    Handler handler{fake};
    TemporarySettings settings;
    FakeUserDialogs dialogs;
};

class US232CTest : public FTDIHandlerTest<clsFTDIUS232C> {
protected:
    US232CTest() { fake->attached = {"US232C"}; }
};

class DRB30Test : public FTDIHandlerTest<clsFTDIDRB30> {
protected:
    DRB30Test() { fake->attached = {"DRB USB ADP"}; }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(US232CTest, BeforeInitialiseFramesBufferNothingWhileLineOperationsDo) {
    // The sequences report success even though nothing was buffered, so the return value does not
    // reveal a missing Initialise.
    EXPECT_EQ(handler.SendSeqMSB({0xA5}, 1), 0);
    EXPECT_EQ(handler.SendSeqLSB({0xA5}, 1), 0);
    EXPECT_TRUE(handler.PendingStates().empty());
    handler.Out8(0xA5);
    // Eight bits of three states each and one closing state.
    EXPECT_EQ(handler.PendingStates().size(), 25u);
    handler.Out8LSB(0xA5);
    handler.Out16(0x1234);
    handler.sData(1);
    handler.SCLCK(1);
    handler.IOUPD(1);
    handler.UpdatePortState();
    // The three calls after the first byte add 25, 25 and 51 states, and the four line operations
    // one each... the first byte's 25 are still held too.
    EXPECT_EQ(handler.PendingStates().size(), 25u + 25 + 51 + 4);
    // 0xA5 reads the same in both bit orders, so both bytes look alike. Out16 shows no "v" because
    // the strobe was already low. It leaves the strobe high, so the later IOUPD(1) makes no edge,
    // and only the clock edge with data high adds the final "1".
    EXPECT_EQ(ChipView(handler.PendingStates(), US232CLines), "10100101" "10100101" "0001001000110100^" "1");

    handler.Initialise();
    handler.UpdateDevice();
    // Taken after the buffer is emptied, so that the replay starts from the levels the next frame
    // really follows, with the strobe high.
    const uint8_t before = handler.PortState();
    EXPECT_EQ(handler.SendSeqMSB({0xA5, 0x01}, 2), 0);
    EXPECT_EQ(handler.SendSeqLSB({0xA5}, 1), 0);
    // Each sequence costs three framing states and 24 states per byte, here 51 + 27 = 78.
    EXPECT_EQ(handler.PendingStates().size(), 3u + 24 * 2 + 3 + 24);
    EXPECT_EQ(ChipView(handler.PendingStates(), US232CLines, before), "v1010010100000001^v10100101^");
}

TEST(FTDIHandlers, Out16PutsTheWordsBitsOnTheirClocks) {
    // These cover the top bit alone, the bottom bit alone, a negative 16-bit value, which becomes
    // 0xFFFE, and a mixed pattern.
    const uint16_t words[] = {0x8000, 0x0001, uint16_t(int16_t(-2)), 0xA55A};
    FakeUserDialogs dialogs;  // no adapter is plugged in
    auto fake = std::make_shared<FakeFtdi>();
    clsFTDIUS232C us232c(fake);
    clsFTDIDRB30 drb30(fake);
    for (const auto& [handler, lines] : {std::pair<FTDIBitBangIF*, Lines>{&us232c, US232CLines}, {&drb30, DRB30Lines}}) {
        for (const uint16_t word : words) {
            SCOPED_TRACE(testing::Message() << handler->Name().toStdString() << " " << word);
            handler->Out16(word);
            const std::vector<uint8_t> states = handler->PendingStates();
            EXPECT_EQ(states.size(), 51u);
            // Starting from a high strobe makes the opening fall visible whatever level the
            // handler had before.
            EXPECT_EQ(ChipView(states, lines, lines.strobe), FrameView({word}, 16));
            // The transfer fails for want of an adapter but still drops the states, so the next
            // word is counted from an empty buffer.
            handler->UpdateDevice();
        }
    }
}

TEST_F(US232CTest, InvertingWrittenAfterInitialiseFlipsTheData) {
    handler.Initialise();
    // Has to follow Initialise, which sets the polarity back to not inverted.
    handler.Inverting(true);
    handler.sData(5);
    handler.sData(0);
    // A nonzero value counts as 1, so 5 becomes a low data line when inverted and 0 becomes a high
    // one.
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>({0x00, 0x04}));
}

TEST_F(US232CTest, TheFirstTransferOpensSetsTheModeAndBaudThenWrites) {
    handler.Out8(0xA5);
    EXPECT_EQ(handler.UpdateDevice(), 0);
    handler.UpdatePortState();
    EXPECT_EQ(handler.UpdateDevice(), 0);
    // The second transfer reuses handle 1 and goes straight to its one-state write.
    EXPECT_EQ(fake->calls, Calls({"Open US232C 0:0", "SetBitMode 1 0x15 1", "SetBaudRate 1 38400", "Write 1 25",
                                  "Write 1 1"}));
    EXPECT_EQ(ChipView(fake->writes.at(0), US232CLines), "10100101");
    EXPECT_TRUE(handler.PendingStates().empty());
}

TEST_F(US232CTest, AFailingStepClosesTheAdapterDropsTheStatesAndTheNextTransferOpensAgain) {
    struct Case {
        const char* operation;  // empty: the adapter is not plugged in
        int32_t status;
        Calls calls;
        QString line;
    };
    const Case cases[] = {
        {"", 2, {"Open US232C 0:0", "Close 0"},
         ".FT_Error_Report Open_USB_Device_By_Device_Description' - Device not found..."},
        {"SetBitMode", 4, {"Open US232C 0:0", "SetBitMode 1 0x15 1", "Close 1"},
         ".FT_Error_Report FT_SetBitMode  - General IO error..."},
        {"SetBaudRate", 7, {"Open US232C 0:0", "SetBitMode 1 0x15 1", "SetBaudRate 1 38400", "Close 1"},
         ".FT_Error_Report FT_SetBaudRate   - Invalid baud rate..."},
        {"Write", 10,
         {"Open US232C 0:0", "SetBitMode 1 0x15 1", "SetBaudRate 1 38400", "Write 1 25", "Close 1"},
         ".FT_Error_Report FT_Write   - Failed to write..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto fresh = std::make_shared<FakeFtdi>();
        clsFTDIUS232C us232c(fresh);
        TraceCapture trace;
        // An empty operation leaves no adapter of the expected name, so the open fails by itself
        // with status 2 and no failure has to be set up.
        fresh->attached = {std::string(*c.operation ? "US232C" : "")};
        if (*c.operation) fresh->failing = {{c.operation, c.status}};
        us232c.Out8(0xA5);
        EXPECT_EQ(us232c.UpdateDevice(), c.status);
        EXPECT_EQ(fresh->calls, c.calls);
        EXPECT_EQ(trace.Lines().value(0), c.line);
        EXPECT_TRUE(us232c.PendingStates().empty());

        fresh->attached = {"US232C"};
        fresh->failing.clear();
        fresh->calls.clear();
        us232c.Out8(0x01);
        EXPECT_EQ(us232c.UpdateDevice(), 0);
        EXPECT_EQ(fresh->calls.size(), 4u);
        // Only the 25 states of the new byte arrive. Had the failed transfer kept its own, 50
        // would be written.
        EXPECT_EQ(fresh->writes.back().size(), 25u);
    }
}

// An adapter that is not plugged in is reported once, in the trace and to the user, however
// many transfers try it; once it has opened, a new absence is reported again. The message says
// what to do and does not wait: the program goes on behind it.
TEST_F(DRB30Test, AnAbsentAdapterIsReportedOnceUntilItOpens) {
    const QString message = QStringLiteral("Unable to open USB Interface \"DRB USB ADP") +
                            QStringLiteral("\": the adapter is not connected, or not accessible");
    const auto absentReports = [&](const TraceCapture& trace) {
        return trace.Lines().count(handler.Name() + QStringLiteral(".UpdateDevice ") + message);
    };
    // The passes go absent, present, absent: the successful open in the middle is what allows the
    // third pass to report again.
    for (const bool plugged : {false, true, false}) {
        SCOPED_TRACE(plugged);
        TraceCapture trace;
        dialogs.shown.clear();
        fake->attached = {plugged ? "DRB USB ADP" : ""};
        for (int transfer = 0; transfer < 3; ++transfer) {
            handler.Out8(0x5A);
            EXPECT_EQ(handler.UpdateDevice() == 0, plugged);
        }
        EXPECT_EQ(absentReports(trace), plugged ? 0 : 1);
        ASSERT_EQ(dialogs.shown.size(), plugged ? 0u : 1u);
        if (plugged) {
            // Gives up the handle. While it is held, transfers do not open the adapter, and the
            // next pass would not notice the absence.
            handler.ClosePort();
        } else {
            EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(message + ".\nNo adapter of that name is plugged in.\n"
                                                           "Plug it in"));
            EXPECT_TRUE(dialogs.shown[0].prompt.endsWith("pick its model in Config and Apply."));
            EXPECT_FALSE(dialogs.shown[0].waited);
        }
    }
}

// An adapter that is there but cannot be opened is told apart from one that is not there: the
// fix is the access the README describes.
TEST_F(DRB30Test, AnAdapterThatCannotBeOpenedNamesTheAccessFix) {
    // The name stays in the attached list from the fixture, so only the open itself fails and the
    // other message is chosen.
    fake->failing = {{"Open", FtdiDeviceNotOpened}};
    handler.Out8(0x5A);
    EXPECT_NE(handler.UpdateDevice(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("plugged in but could not be opened")) << dialogs.shown[0].prompt.toStdString();
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("scripts/60-rovuvozi-ftdi.rules"));
    EXPECT_FALSE(dialogs.shown[0].waited);
}

// An AD9850 frame is 3 + 24 x 5 states, sent by the driver's own UpdateDevice; the chip reads
// the tuning word least significant bit first, then the control byte.
TEST_F(US232CTest, AnAD9850FrameLeavesInOneWrite) {
    clsAD9850 driver;
    driver.IFHandler(Borrowed(handler));
    // The handler comes first, because its sequences buffer nothing until it is initialised and
    // the driver's first frame would be lost.
    handler.Initialise();
    driver.Initialise();
    // Sends whatever is still held, so that the write examined below contains the frequency frame
    // alone.
    handler.UpdateDevice();
    const uint8_t before = handler.PortState();
    fake->writes.clear();
    driver.SetFrequency(28048000);
    ASSERT_EQ(fake->writes.size(), 1u);
    EXPECT_EQ(fake->writes[0].size(), 123u);
    const uint32_t word = uint32_t(driver.CurrentTuningWord());
    // A zero word would make the bit comparison below pass on an idle data line.
    EXPECT_NE(word, 0u);
    std::string bits;  // the driver's Initialise left the strobe low
    // Bits 32 to 39 are the control byte, expected as zero. The bound also keeps the shift below
    // the word's 32 bits, past which it is undefined.
    for (int bit = 0; bit < 40; ++bit) bits += bit < 32 && (word >> bit & 1) ? '1' : '0';
    EXPECT_EQ(ChipView(fake->writes[0], US232CLines, before), bits + "^");
}

TEST_F(US232CTest, PortOperationsAndPortStateWritesAppendNothing) {
    handler.sData(1);
    // Replaces the whole byte, so the data level set just before is gone: the next state is 0xE1,
    // the new lines plus the clock, and not 0xE5.
    handler.PortState(0xE0);
    EXPECT_EQ(handler.ResetDevice(), 0);
    EXPECT_EQ(handler.OpenPort(), 1);
    EXPECT_EQ(handler.ClosePort(), 0);
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>{0x04});
    handler.SCLCK(1);
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>({0x04, 0xE1}));
}

TEST_F(US232CTest, AFullBufferIsSentBeforeTheNextStateNeverOverrun) {
    // Filling the buffer exactly does not send it; the transfer happens when one more state needs
    // room.
    for (int32_t i = 0; i < FTDIBitBangIF::StateCapacity; ++i) handler.UpdatePortState();
    EXPECT_TRUE(fake->writes.empty());
    handler.sData(1);
    ASSERT_EQ(fake->writes.size(), 1u);
    EXPECT_EQ(fake->writes[0].size(), size_t(FTDIBitBangIF::StateCapacity));
    EXPECT_EQ(handler.PendingStates(), std::vector<uint8_t>{0x04});
}

TEST_F(US232CTest, ThePinsAreReadOnceThroughAHandleOfTheirOwnWhileTheAdapterIsFree) {
    fake->pins = 0x28;
    EXPECT_EQ(handler.GetEncoderBits(), 0x28);
    // The pins are sampled through a handle that is opened and closed within the call, which
    // leaves the shared FTHandle at 0.
    EXPECT_EQ(fake->calls, Calls({"Open US232C 0:0", "GetBitMode 1", "Close 1"}));
    EXPECT_EQ(modD2XX::FTHandle(), 0);

    handler.UpdateDevice();  // the handler now holds the adapter
    // The fake's pins are still 0x28, so the 0 is the result when no reading could be taken, not a
    // level.
    EXPECT_EQ(handler.GetEncoderBits(), 0);
    EXPECT_EQ(modD2XX::FTHandle(), 0);

    fake->input = {0x08, 0x20, 0x28};
    // Both calls return a status and hand back their counts through the reference arguments.
    int32_t waiting = 0, read = 0;
    std::vector<uint8_t> bytes(3);
    EXPECT_EQ(handler.Get_USB_Device_Queue_Status(waiting), 0);
    EXPECT_EQ(waiting, 3);
    EXPECT_EQ(handler.Read_USB_Device(bytes, 3, read), 0);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(bytes, std::vector<uint8_t>({0x08, 0x20, 0x28}));
}

TEST(FTDIHandlers, ClosePortAndReleaseLetTheAdapterGo) {
    TemporarySettings settings;
    auto fake = std::make_shared<FakeFtdi>();
    fake->attached = {"US232C", "DRB USB ADP"};
    clsFTDIUS232C us232c(fake);
    clsFTDIDRB30 drb30(fake);
    for (FTDIBitBangIF* handler : {static_cast<FTDIBitBangIF*>(&us232c), static_cast<FTDIBitBangIF*>(&drb30)}) {
        SCOPED_TRACE(handler->Name().toStdString());
        handler->UpdateDevice();
        fake->calls.clear();
        EXPECT_EQ(handler->ClosePort(), 0);
        // The fake numbers handles across both handlers, and each open here is followed by exactly
        // one write, so the number of writes so far is also the current handle.
        EXPECT_EQ(fake->calls.back(), "Close " + std::to_string(fake->writes.size()));
        handler->UpdateDevice();
        EXPECT_EQ(fake->calls.at(fake->calls.size() - 4).substr(0, 4), "Open");
        fake->calls.clear();
        handler->RxName("RXModel.Test");
        handler->Initialise();
        handler->Release();
        // Release saves the settings and closes the handle without sending anything. A second
        // Release finds nothing to close and makes no call.
        EXPECT_EQ(fake->calls, Calls{"Close " + std::to_string(fake->writes.size())});
        FlushSettings();
        EXPECT_TRUE(settings.FileLines().contains("PortAddress=888"));
        fake->calls.clear();
        handler->Release();
        EXPECT_TRUE(fake->calls.empty());
    }
}

// The handlers read the parallel handler's keys of the receiver's section, but write back only
// the port address and delay: the bit numbers and polarity they force stay the parallel port's.
TEST(FTDIHandlers, TheParallelPortsBitNumbersAndPolaritySurviveInitialiseAndSave) {
    TemporarySettings settings;
    FakeUserDialogs dialogs;
    // The polarity and the three bit numbers differ from what either handler forces, so a save
    // that wrote them back would change the file.
    const QStringList section = {"[RXModel.Test]", "PortAddress=632", "ParallelWaitTime=1e-05", "Inverting=True",
                                 "IOUPDBitNo=5", "SDATABitNo=3", "SCLCKBitNo=6"};
    auto fake = std::make_shared<FakeFtdi>();
    clsFTDIUS232C us232c(fake);
    clsFTDIDRB30 drb30(fake);
    struct Case {
        FTDIBitBangIF* handler;
        int32_t sdata, sclck, ioupd;
    };
    for (const Case& c : {Case{&us232c, 2, 0, 4}, Case{&drb30, 1, 2, 0}}) {
        SCOPED_TRACE(c.handler->Name().toStdString());
        // Written anew for each handler, because the previous pass saved a different port address.
        settings.WriteFile((section.join("\r\n") + "\r\n").toUtf8());
        c.handler->RxName("RXModel.Test");
        EXPECT_EQ(c.handler->Initialise(), 0);
        EXPECT_EQ(c.handler->PortAddress(), 632);
        EXPECT_DOUBLE_EQ(c.handler->WaitTime(), 1e-5);
        // The file's Inverting=True and bit numbers 3, 6 and 5 are overridden. The US232C gets 2,
        // 0 and 4, the positions of its masks 0x04, 0x01 and 0x10.
        EXPECT_EQ(std::tuple(c.handler->SDATABitNo(), c.handler->SCLCKBitNo(), c.handler->IOUPDBitNo(),
                             c.handler->Inverting()),
                  std::tuple(c.sdata, c.sclck, c.ioupd, false));
        c.handler->PortAddress(700);
        c.handler->SaveSettings();
        FlushSettings();
        QStringList expected = section;
        // Entry 1 is the port address line; the others, the unchanged delay included, must come
        // back exactly as they were.
        expected[1] = "PortAddress=700";
        EXPECT_EQ(settings.FileLines(), expected);
    }
}

TEST_F(US232CTest, FTDIDeviceNamesTheAdaptersOwnIDs) {
    struct Case {
        const char* value;
        const char* open;
        bool traced;
    };
    // The IDs are hexadecimal and lose leading zeros, and spaces around the colon are accepted. A
    // missing second part or a five-digit one falls back to 0:0 with one trace line, while an
    // empty value falls back silently.
    for (const Case& c : {Case{"0403:6015", "Open US232C 403:6015", false}, Case{"1a86 : 7523", "Open US232C 1a86:7523", false},
                          Case{"0403", "Open US232C 0:0", true}, Case{"0403:16015", "Open US232C 0:0", true},
                          Case{"", "Open US232C 0:0", false}}) {
        SCOPED_TRACE(c.value);
        TraceCapture trace;
        settings.WriteFile(QByteArray("[RXModel.Test]\r\nFTDIDevice=") + c.value + "\r\n");
        handler.RxName("RXModel.Test");
        handler.Initialise();
        // Drops the close left by the previous pass, so that the first call recorded is this
        // pass's open.
        fake->calls.clear();
        handler.UpdateDevice();
        EXPECT_EQ(fake->calls.front(), c.open);
        EXPECT_EQ(trace.Lines().size(), c.traced ? 1 : 0);
        // Without this the next value would not be tried, since an open handle is reused.
        handler.ClosePort();
    }
}

TEST_F(DRB30Test, TheResetPulseDropsWhatWasBufferedAndHoldsTheOtherLines) {
    handler.Out8(0xFF);
    // Sets the level of the other lines that the pulse has to preserve; it adds no state of its
    // own.
    handler.PortState(0x10);
    EXPECT_EQ(handler.ResetDevice(), 0);
    ASSERT_EQ(fake->writes.size(), 1u);
    std::vector<uint8_t> expected(100, 0x10);
    // Only bit 0x08 changes during the pulse, so 0x10 becomes 0x18. The whole write is 100 + 1001
    // + 100 = 1201 states, without the 25 buffered by Out8.
    expected.insert(expected.end(), 1001, 0x18);
    expected.insert(expected.end(), 100, 0x10);
    EXPECT_EQ(fake->writes[0], expected);
    EXPECT_EQ(handler.PortState(), 0x10);
    EXPECT_EQ(fake->calls.at(1), "SetBitMode 1 0xFF 1");
}

TEST_F(DRB30Test, HighIPModeDrivesTheIP3LineLowInLaterStates) {
    handler.Initialise();
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high);
        handler.HighIPMode(high);
        // Reading the property back gives false after either setting; the effect shows only in the
        // line states.
        EXPECT_FALSE(handler.HighIPMode());
        EXPECT_TRUE(handler.PendingStates().empty());
        handler.SendSeqMSB({0xA5}, 1);
        // The line is active low: bit 0x10 is clear in the states of the frame when the mode is on
        // and set when it is off.
        for (const uint8_t state : handler.PendingStates()) EXPECT_EQ(state & 0x10, high ? 0 : 0x10);
        // Empties the buffer, so that the next pass can check that changing the mode appends
        // nothing.
        handler.UpdateDevice();
    }
}

// Initialising an AD9951 resets the receiver, then writes two registers, each in its own transfer.
TEST_F(DRB30Test, AnAD9951InitialiseIsTheResetThenTwoRegisterTransfers) {
    clsAD9951 driver;
    driver.IFHandler(Borrowed(handler));
    driver.ClkIn(360096000);
    // Must precede the driver's Initialise, since register frames sent to an uninitialised handler
    // are not buffered.
    handler.Initialise();
    driver.Initialise();
    ASSERT_EQ(fake->writes.size(), 3u);
    // The length of the reset pulse alone, 100 + 1001 + 100 states, so no register bits share that
    // transfer.
    EXPECT_EQ(fake->writes[0].size(), 1201u);
    // The first byte selects the register and the rest is its value: four bytes for register 0
    // here, three for register 1 below. Each frame is closed by its own strobe rise.
    EXPECT_EQ(ChipView(fake->writes[1], DRB30Lines, DRB30Lines.strobe), FrameView({0x00, 0x00, 0x00, 0x02, 0x02}, 8));
    EXPECT_EQ(ChipView(fake->writes[2], DRB30Lines, DRB30Lines.strobe), FrameView({0x01, 0x00, 0x00, 0x47}, 8));
}
