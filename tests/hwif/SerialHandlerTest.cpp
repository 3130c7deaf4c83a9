// The serial handler on recorded lines: the bits and I2C bytes its line changes carry, their
// waits, the port it opens and the boxes when it cannot, its settings, and the modem-line events
// of event mode.

#include "hwif/I2CBusView.h"
#include "hwif/MSComm.h"
#include "hwif/clsDDSSerialIF.h"
#include "platform/SerialLines.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/FakeClock.h"
#include "support/FakeSerialLines.h"
#include "support/FakeUserDialogs.h"
#include "support/ScopedPump.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Changes = std::vector<FakeSerialLines::Change>;

// The bits a chip reads: the data line (RTS, inverted) at each rising clock (break going on).
std::string ClockedBits(const Changes& changes) {
    // Only a change of Break to on yields a bit, taken from the last RTS state recorded before it.
    // RTS off, Break on, Break off, RTS on, Break on therefore reads "10".
    std::string bits;
    // RTS counts as off until a change says otherwise, so a clock recorded before any RTS change
    // reads as '1'. After ClearChanges the earlier state of the line is lost, so a sequence must
    // set its data before its first clock.
    bool rtsSet = false;
    for (const auto& change : changes) {
        if (change.line == SerialLine::RTS) rtsSet = change.on;
        if (change.line == SerialLine::Break && change.on) bits += rtsSet ? '0' : '1';
    }
    return bits;
}

// Keeps the order of the changes but drops their states and waits, for tests that check a sequence
// line by line.
std::vector<SerialLine> LinesOf(const Changes& changes) {
    std::vector<SerialLine> lines;
    for (const auto& change : changes) lines.push_back(change.line);
    return lines;
}

// A multiset because the tests count how many changes share a wait, whatever their order.
std::multiset<int64_t> WaitsOf(const Changes& changes) {
    std::multiset<int64_t> waits;
    for (const auto& change : changes) waits.insert(change.waitMicroseconds);
    return waits;
}

// Runs the event loop until `done` holds; false when it does not within 10 s.
bool RunUntil(const std::function<bool()>& done) {
    // The bound runs on real time, not on the fixture's FakeClock, so a condition that stays false
    // still ends the loop.
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // The condition is asked once more after the loop, so one that comes true just as the time
    // runs out still counts. `done` must therefore bear being called again after it has held.
    return done();
}

// The handler is the last member, so it is built after the settings and the fakes and destroyed
// before them. Whatever it does while being constructed or destroyed still finds them in place.
class SerialHandler : public ::testing::Test {
protected:
    // One microsecond, given in seconds: a change made with the wait records 1 and one made
    // without it records 0, which lets the tests tell the two apart.
    SerialHandler() { handler.WaitTime(0.000001); }

    // Opens in poll mode and forgets the changes made so far.
    void OpenPoll() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with a closed port.
        ASSERT_GT(handler.OpenPort(), 0);
        lines.ClearChanges();
    }

    TemporarySettings settings;
    FakeClock clock{0, 1};
    FakeSerialLines lines;
    FakeUserDialogs dialogs;
    clsDDSSerialIF handler;
};

}  // namespace

// The table fixes the polarity of each line. SCLCK, I2CSCL and I2CSDA turn their line on for 1,
// while sData and IOUPD turn theirs off for 1. RTS and DTR serve both groups, so the same line has
// the opposite sense in the I2C calls.
TEST_F(SerialHandler, EachLineOperationChangesItsLineWithOrWithoutAWait) {
    OpenPoll();
    struct Case {
        const char* operation;
        std::function<void()> call;
        SerialLine line;
        bool on;
        // In microseconds: 1 is the fixture's wait time, 0 means the operation asked for no wait.
        int64_t wait;
    };
    // Values other than 0 and 1 are not treated alike: SCLCK looks at bit 0, so 2 acts as 0, while
    // IOUPD takes -1 as 0 although its bit 0 is set.
    const std::vector<Case> cases = {
        {"SCLCK 1", [&] { handler.SCLCK(1); }, SerialLine::Break, true, 1},
        {"SCLCK 0", [&] { handler.SCLCK(0); }, SerialLine::Break, false, 1},
        {"SCLCK 2", [&] { handler.SCLCK(2); }, SerialLine::Break, false, 1},  // bit 0 only
        {"SCLCKNoWait 1", [&] { handler.SCLCKNoWait(1); }, SerialLine::Break, true, 0},
        {"sData 1", [&] { handler.sData(1); }, SerialLine::RTS, false, 1},
        {"sData 0", [&] { handler.sData(0); }, SerialLine::RTS, true, 1},
        {"IOUPD 1", [&] { handler.IOUPD(1); }, SerialLine::DTR, false, 1},
        {"IOUPD 0", [&] { handler.IOUPD(0); }, SerialLine::DTR, true, 1},
        {"IOUPD -1", [&] { handler.IOUPD(-1); }, SerialLine::DTR, true, 1},
        {"IOUPDNoWait 1", [&] { handler.IOUPDNoWait(1); }, SerialLine::DTR, false, 0},
        {"I2CSCL 1", [&] { handler.I2CSCL(1); }, SerialLine::RTS, true, 0},
        {"I2CSCL 0", [&] { handler.I2CSCL(0); }, SerialLine::RTS, false, 0},
        {"I2CSDA 1", [&] { handler.I2CSDA(1); }, SerialLine::DTR, true, 0},
        {"I2CSDA 0", [&] { handler.I2CSDA(0); }, SerialLine::DTR, false, 0},
        {"StartSequence", [&] { handler.StartSequence(); }, SerialLine::DTR, true, 0},
        {"EndSequence", [&] { handler.EndSequence(); }, SerialLine::DTR, false, 0},
    };
    for (const Case& c : cases) {
        // Without this the count of one below would include the changes of the earlier cases.
        lines.ClearChanges();
        c.call();
        const Changes changes = lines.Changes();
        // Has to stop the test on failure, because the checks below index the first change.
        ASSERT_EQ(changes.size(), 1u) << c.operation;
        EXPECT_EQ(changes[0].handle, handler.hComm()) << c.operation;
        EXPECT_EQ(changes[0].line, c.line) << c.operation;
        EXPECT_EQ(changes[0].on, c.on) << c.operation;
        EXPECT_EQ(changes[0].waitMicroseconds, c.wait) << c.operation;
    }
    // The getter hands back the value as it was passed, 7, not reduced to 0 or 1.
    handler.I2CSCL(7);
    EXPECT_EQ(handler.I2CSCL(), 7);
}

TEST_F(SerialHandler, WordsGoOutMostSignificantBitFirstOnTheInvertedDataLine) {
    OpenPoll();
    struct Case {
        const char* operation;
        std::function<void()> call;
        std::string bits;
        bool strobed;
        int unwaited;  // changes without a wait: the strobe and the first clock change
    };
    // INT32_MIN | 1 sets just the two end bits, so the 30 zeros between them show that the sign
    // bit goes out first and that no bit is lost or repeated.
    const std::vector<Case> cases = {
        {"Out8 0xA5", [&] { handler.Out8(0xA5); }, "10100101", false, 0},
        {"Out16 0x8421", [&] { handler.Out16(0x8421); }, "1000010000100001", true, 3},
        {"Out32 bits 31 and 0", [&] { handler.Out32(INT32_MIN | 1); }, "1" + std::string(30, '0') + "1", true, 0},
    };
    for (const Case& c : cases) {
        lines.ClearChanges();
        c.call();
        const Changes changes = lines.Changes();
        EXPECT_EQ(ClockedBits(changes), c.bits) << c.operation;
        // Per bit: data, clock on, clock off; before them the clock off, and the strobe around them.
        ASSERT_EQ(changes.size(), 3 * c.bits.size() + 1 + (c.strobed ? 2 : 0)) << c.operation;
        // With a strobe the first change is DTR and the clock off comes second. That clock off
        // matters: if the clock were still on, the first bit would have no rising edge.
        const size_t first = c.strobed ? 1 : 0;
        EXPECT_EQ(changes[first].line, SerialLine::Break) << c.operation;
        EXPECT_FALSE(changes[first].on) << c.operation;
        if (c.strobed) {
            EXPECT_EQ(changes.front().line, SerialLine::DTR);
            EXPECT_TRUE(changes.front().on) << c.operation;  // strobe low
            EXPECT_EQ(changes.back().line, SerialLine::DTR);
            EXPECT_FALSE(changes.back().on) << c.operation;  // strobe high
        }
        // Worked through: Out8 makes 3 * 8 + 1 = 25 changes, all waited. Out16 makes 3 * 16 + 1 +
        // 2 = 51, of which the two strobe edges and the first clock off go without a wait, leaving
        // 48. Out32 makes 99, all waited.
        const std::multiset<int64_t> waits = WaitsOf(changes);
        EXPECT_EQ(waits.count(0), size_t(c.unwaited)) << c.operation;
        EXPECT_EQ(waits.count(1), changes.size() - c.unwaited) << c.operation;
    }
}

// A closed port's line operations reach no descriptor at all.
TEST_F(SerialHandler, AClosedPortSendsNothing) {
    // Send returns 1 when the port is closed and 0 when the byte went out, the reverse of a
    // success flag.
    EXPECT_EQ(handler.Send(0x5A), 1);
    handler.Out32(-1);
    handler.I2CSendSeq({1, 2}, 2);
    EXPECT_EQ(handler.GetEncoderBits(), 0);
    EXPECT_TRUE(lines.Changes().empty());
    // The 0 from GetEncoderBits above came without asking for the modem status, so it is not a
    // reading.
    EXPECT_EQ(lines.statusReads, 0);

    OpenPoll();
    EXPECT_EQ(handler.Send(0x5A), 0);
    EXPECT_EQ(ClockedBits(lines.Changes()), "01011010");
    // 1 is what closing a port opened in poll mode returns; the event mode returns 0.
    EXPECT_EQ(handler.ClosePort(), 1);
    EXPECT_TRUE(lines.open.empty());
    lines.ClearChanges();
    EXPECT_EQ(handler.Send(0x5A), 1);
    EXPECT_TRUE(lines.Changes().empty());
}

TEST_F(SerialHandler, AFrameWaitsForInitialiseAndGoesOutBetweenTheStrobeEdges) {
    OpenPoll();
    // Before Initialise the frame is dropped, yet the result is 0 just as for a frame that was
    // sent. A caller can't tell the two apart by the return value and has to ask Initialised().
    EXPECT_EQ(handler.SendSeqMSB({0x12, 0x34}, 2), 0);
    EXPECT_TRUE(lines.Changes().empty());

    EXPECT_EQ(handler.Initialise(), 0);
    EXPECT_TRUE(handler.Initialised());
    // Data, strobe and clock to 0: RTS set, DTR set, break off.
    const Changes idle = lines.Changes();
    EXPECT_EQ(LinesOf(idle), (std::vector{SerialLine::RTS, SerialLine::DTR, SerialLine::Break}));
    // The data line is inverted, so RTS on is data 0; DTR on is the strobe held low.
    EXPECT_TRUE(idle[0].on && idle[1].on && !idle[2].on);

    lines.ClearChanges();
    EXPECT_EQ(handler.SendSeqMSB({0x12, 0x34}, 2), 0);
    const Changes frame = lines.Changes();
    // 0x12 is 00010010 and 0x34 is 00110100: the bytes go in array order, each from its highest
    // bit, within a single pair of strobe edges.
    EXPECT_EQ(ClockedBits(frame), "0001001000110100");
    EXPECT_EQ(frame.front().line, SerialLine::DTR);
    EXPECT_EQ(frame.back().line, SerialLine::DTR);
}

// A wait above 500 us lets message handlers in; a frame started from one is refused.
TEST_F(SerialHandler, AFrameReenteredFromAPumpingWaitIsRefused) {
    OpenPoll();
    handler.Initialise();
    // 600 us, just above the limit for pumping. It is set after Initialise and before the changes
    // are cleared, so what is recorded below belongs to the frame alone.
    handler.WaitTime(0.0006);
    lines.ClearChanges();
    std::vector<int32_t> inner;
    {
        // The pump lasts for this block only. The guard on `inner` keeps the attempt to one,
        // though the pump may run in many of the frame's waits.
        const ScopedPump pump([&] {
            if (inner.empty()) inner.push_back(handler.SendSeqMSB({0xFF}, 1));
        });
        EXPECT_EQ(handler.SendSeqMSB({0xC3}, 1), 0);
    }
    // -32767 is the result of a refused frame, distinct from the 0 of a sent or dropped one.
    EXPECT_EQ(inner, std::vector<int32_t>{-32767});
    const Changes frame = lines.Changes();
    // Just the bits of 0xC3: the refused 0xFF put no clock into the outer frame.
    EXPECT_EQ(ClockedBits(frame), "11000011");
    for (const auto& change : frame) EXPECT_EQ(change.waitMicroseconds, 600);
}

TEST_F(SerialHandler, I2CSendsStartBytesWithAcknowledgeClocksAndStop) {
    OpenPoll();
    lines.modemStatus = {0};  // no slave answers
    // Returns 0 although nothing acknowledges, and the bytes after the first still go out: a
    // missing acknowledge does not stop the sequence.
    EXPECT_EQ(handler.I2CSendSeq({0xD2, 0x13, 0x00}, 3), 0);
    const I2CBus bus = DecodeI2C(lines.Changes());
    EXPECT_EQ(bus.starts, 1);
    EXPECT_EQ(bus.stops, 1);
    // Three bytes of eight data clocks and one acknowledge clock: 3 * 9 = 27.
    EXPECT_EQ(bus.pulses, 27);
    EXPECT_EQ(bus.bytes, (std::vector<uint8_t>{0xD2, 0x13, 0x00}));
    EXPECT_EQ(bus.released, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(handler.I2COutByte(0x55));  // the read-back never sees an acknowledge

    lines.ClearChanges();
    // The length is checked before the bus is touched, so not even a start condition goes out. A
    // length of 3 for two bytes is a subscript error. 40000 is also beyond the array but reports
    // an overflow, so the range of the number is checked first.
    EXPECT_THROW(handler.I2CSendSeq({1, 2}, 3), SubscriptError);
    EXPECT_THROW(handler.I2CSendSeq({1, 2}, 40000), OverflowError);
    EXPECT_TRUE(lines.Changes().empty());
}

TEST_F(SerialHandler, WaitTimeIsHeldInMicroseconds) {
    // The default is one bit time at 230400 baud, about 4.3 us; the value is passed and returned
    // in seconds.
    EXPECT_DOUBLE_EQ(clsDDSSerialIF().WaitTime(), 1.0 / 230400);
    EXPECT_EQ(handler.WaitTime(), 0.000001);
    OpenPoll();
    handler.sData(1);
    // 0.000001 s reaches the line as a whole 1 us; at() throws if no change was recorded.
    EXPECT_EQ(lines.Changes().at(0).waitMicroseconds, 1);
}

TEST_F(SerialHandler, EncoderBitsAreTheModemStatusOfAnOpenPort) {
    OpenPoll();
    lines.modemStatus = {ModemStatusBit::CTS | ModemStatusBit::RLSD};
    // 16 for CTS and 128 for RLSD, returned as one mask; CTS() below gives 1 rather than the mask
    // bit.
    EXPECT_EQ(handler.GetEncoderBits(), 144);
    EXPECT_EQ(handler.CTS(), 1);
    // A failed status read gives 0, the same as a closed port or one with no modem line on.
    lines.statusError = EIO;
    EXPECT_EQ(handler.GetEncoderBits(), 0);
}

TEST_F(SerialHandler, SettingsAreRestoredWithAPortNumberAbove0AndSavedOnceInitialised) {
    const QString section = QStringLiteral("RXModel.Test");
    handler.RxName(section);
    struct Case {
        const char* stored;
        int32_t portNo;
    };
    // A port number below 1 or no number keeps the one in use, reported.
    for (const Case c : {Case{"0", 5}, Case{"-3", 5}, Case{"12", 12}, Case{"COM3", 5}}) {
        // Set afresh for each case, so a result of 5 means the stored text was turned down, and
        // not that an earlier case's number was left over.
        handler.PortNo(5);
        SaveSetting(section, QStringLiteral("PortNo"), QString::fromLatin1(c.stored));
        handler.RestoreSettings();
        EXPECT_EQ(handler.PortNo(), c.portNo) << c.stored;
    }
    SaveSettingDouble(section, QStringLiteral("SerialWaitTime"), 0.00002);
    handler.RestoreSettings();
    EXPECT_DOUBLE_EQ(handler.WaitTime(), 0.00002);

    // These values differ from the stored ones, so a save that wrongly went through would show in
    // the check below.
    handler.PortNo(7);
    handler.WaitTime(0.000003);
    // Not yet initialised: nothing written. The port number that was no number holds the value
    // used in its place since it was read.
    handler.SaveSettings();
    EXPECT_EQ(GetSetting(section, QStringLiteral("PortNo")), "5");
    handler.Initialise();
    // Set again so that the values expected below do not depend on what Initialise leaves in
    // place.
    handler.PortNo(7);
    handler.WaitTime(0.000003);
    handler.SaveSettings();
    EXPECT_EQ(GetSettingLong(section, QStringLiteral("PortNo"), 0), 7);
    EXPECT_DOUBLE_EQ(GetSettingDouble(section, QStringLiteral("SerialWaitTime"), 0), 0.000003);
}

TEST_F(SerialHandler, PortNumberNamesTheDeviceUnlessTheReceiverNamesOne) {
    const QString section = QStringLiteral("RXModel.Test");
    struct Case {
        int32_t portNo;
        QString rxName;
        QString serialDevice;
        std::string device;
    };
    // Port numbers count from 1 and the devices from 0, so 12 is /dev/ttyS11. A device name in the
    // settings wins over the number, and an empty one counts as none.
    for (const Case& c : {Case{1, section, {}, "/dev/ttyS0"}, Case{12, section, {}, "/dev/ttyS11"},
                          Case{12, section, "/dev/ttyUSB0", "/dev/ttyUSB0"}, Case{2, {}, {}, "/dev/ttyS1"}}) {
        SaveSetting(section, QStringLiteral("SerialDevice"), c.serialDevice);
        for (bool eventMode : {false, true}) {
            // Declared before the handler that points to it, so it is destroyed after it.
            MSComm control;
            clsDDSSerialIF serial;
            serial.RxName(c.rxName);
            serial.PortNo(c.portNo);
            serial.MSCommCtl(&control);
            // The list of openings grows over the cases; cleared here, it shows that this call
            // tried one device and no other.
            lines.opened.clear();
            EXPECT_GT(serial.OpenPort(&eventMode), 0);
            EXPECT_EQ(lines.opened, std::vector<std::string>{c.device}) << c.portNo << " " << eventMode;
            serial.ClosePort();
        }
    }
}

// One message that names the device, the cause and its fix, and does not wait for its OK.
TEST_F(SerialHandler, APortThatDoesNotOpenIsNamedWithItsCauseAndFix) {
    lines.openErrors = {{"/dev/ttyS11", ENOENT}, {"/dev/ttyS0", SerialLines::ConsoleRefused},
                        {"/dev/ttyS2", EACCES}, {"/dev/ttyS3", EBUSY}, {"/dev/ttyS4", EIO}};
    handler.RxName(QStringLiteral("RXModel.Test"));
    const QString head = QStringLiteral("Unable to open the receiver's serial interface on ");
    // The remedy follows the cause: a missing device, the console or an unknown error asks for
    // another device, a denied one for group membership, and a busy one offers both closing the
    // other program and choosing another device.
    const QString setDevice = QStringLiteral("Put the port your interface is on in \"SerialDevice\" (SerialDevice=/dev/ttyUSB0, "
                                             "say) in the [RXModel.Test] section of ") +
                              SettingsFilePath() + QStringLiteral(", then restart.");
    const QString dialout = QStringLiteral("Join the \"dialout\" group (sudo usermod -aG dialout $USER), then log in again.");
    const QString model = QStringLiteral("\nIf your receiver has no serial interface, pick its model in Config and Apply.");
    MSComm control;
    struct Case {
        int32_t portNo;
        bool eventMode;
        bool withControl;
        QString prompt;
    };
    const std::vector<Case> cases = {
        {12, false, true, head + "/dev/ttyS11: no such device.\n" + setDevice + model},
        {1, false, true, head + "/dev/ttyS0: it is the system console.\n" + setDevice + model},
        {3, false, true, head + "/dev/ttyS2: permission denied.\n" + dialout + model},
        {4, false, true, head + "/dev/ttyS3: in use by another program.\nClose the program that holds it, then restart. Or: " +
                             setDevice + model},
        {5, false, true, head + "/dev/ttyS4: " + QString::fromLocal8Bit(std::strerror(EIO)) + ".\n" + setDevice + model},
        {12, true, true, head + "/dev/ttyS11: no such device.\n" + setDevice + model},
        {1, true, true, head + "/dev/ttyS0: it is the system console.\n" + setDevice + model},
        {3, true, true, head + "/dev/ttyS2: permission denied.\n" + dialout + model},
        // Without the serial control the port is never tried: no cause to name.
        {12, true, false, head + "/dev/ttyS11: it did not open.\n" + setDevice + model},
    };
    // A copy on purpose: OpenPort takes a pointer to a bool that is not const, which an element of
    // the const table can't give.
    for (Case c : cases) {
        dialogs.shown.clear();
        handler.PortNo(c.portNo);
        handler.MSCommCtl(c.withControl ? &control : nullptr);
        EXPECT_EQ(handler.OpenPort(&c.eventMode), 0);
        EXPECT_EQ(handler.hComm(), 0);
        // One box per failed opening, in either mode; the check must stop the test because the
        // next lines read the first entry.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].prompt, c.prompt);
        EXPECT_FALSE(dialogs.shown[0].waited);
    }
    EXPECT_TRUE(lines.open.empty());
}

// An open port is kept, whatever mode a later OpenPort asks for, and closed in its own mode.
TEST_F(SerialHandler, AnOpenPortIsOpenedOnceAndClosedInItsOwnMode) {
    // Local to the test, so it is destroyed before the fixture's handler that points to it; the
    // handler's pointer becomes null by itself when that happens.
    MSComm control;
    handler.MSCommCtl(&control);
    for (const bool first : {false, true}) {
        bool eventMode = first;
        const int32_t handle = handler.OpenPort(&eventMode);
        ASSERT_GT(handle, 0);
        // Only in event mode does the control own the open port; in poll mode the handler opens it
        // directly.
        EXPECT_EQ(control.PortOpen(), first);
        for (bool again : {false, true}) EXPECT_EQ(handler.OpenPort(&again), handle);
        // EventMode() gives the mode last asked for, not the one the port is in. In the first
        // round the port was opened in poll mode, yet this is true because the last call above
        // asked for event mode. The close below still goes by the mode of the opening.
        EXPECT_TRUE(handler.EventMode());
        EXPECT_EQ(lines.opened.size(), 1u);
        EXPECT_EQ(handler.ClosePort(), first ? 0 : 1);
        EXPECT_TRUE(lines.open.empty());
        EXPECT_FALSE(control.PortOpen());
        // Closing a closed port also returns 0, so 0 alone does not show that a port was closed.
        EXPECT_EQ(handler.ClosePort(), 0);
        lines.opened.clear();
    }
}

TEST_F(SerialHandler, PollModeTakesThePortFromTheControl) {
    MSComm control;
    // The control opens the port before the handler knows of it. The poll mode then has to close
    // it there first, so that one descriptor remains and not two.
    control.PortOpen(true);
    handler.MSCommCtl(&control);
    ASSERT_GT(handler.OpenPort(), 0);
    EXPECT_FALSE(control.PortOpen());
    EXPECT_EQ(lines.open.size(), 1u);
}

TEST_F(SerialHandler, EventModeSetsTheControlUpAndReportsEachModemLineChange) {
    // Port number 4 and this device disagree on purpose: the control keeps the number as CommPort,
    // while the name decides what is opened.
    SaveSetting(QStringLiteral("RXModel.Test"), QStringLiteral("SerialDevice"), QStringLiteral("/dev/ttyUSB1"));
    handler.RxName(QStringLiteral("RXModel.Test"));
    handler.PortNo(4);
    MSComm control;
    handler.MSCommCtl(&control);
    std::vector<int> events;
    bool onGuiThread = true;
    // Connected before the port opens so that no event is missed. With no receiver object given,
    // Qt runs the lambda in the thread that emits the signal, which is what makes the thread check
    // below mean something.
    QObject::connect(&control, &MSComm::OnComm, [&](int event) {
        events.push_back(event);
        // Once false it stays false, so a single event from another thread is enough to fail.
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // Read at opening, then by the poll: CTS rises, DSR rises, nothing more.
    lines.modemStatus = {0, ModemStatusBit::CTS, ModemStatusBit::CTS | ModemStatusBit::DSR};
    bool eventMode = true;
    const int32_t handle = handler.OpenPort(&eventMode);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(handle, control.CommID());
    EXPECT_EQ(control.CommPort(), 4);
    EXPECT_EQ(control.DeviceName(), "/dev/ttyUSB1");
    EXPECT_EQ(control.Settings(), "1200,n,8,1");
    EXPECT_FALSE(control.DTREnable());
    EXPECT_EQ(control.Handshaking(), 0);
    EXPECT_FALSE(control.EOFEnable());
    EXPECT_EQ(control.InputMode(), 1);
    EXPECT_FALSE(control.RTSEnable());
    EXPECT_TRUE(lines.Changes().empty());  // DTR and RTS left as the port opened

    const int readsBefore = lines.statusReads;
    // Five more reads go beyond the two scripted changes, so an event raised for an unchanged
    // status would turn up in the list below.
    EXPECT_TRUE(RunUntil([&] { return lines.statusReads >= readsBefore + 5; }));
    EXPECT_EQ(events, (std::vector<int>{MSComm::comEvCTS, MSComm::comEvDSR}));
    EXPECT_TRUE(onGuiThread);

    EXPECT_EQ(handler.ClosePort(), 0);
    EXPECT_FALSE(control.PortOpen());
    // Closing must stop the poll timer too, or it would go on asking for the status of a closed
    // port.
    EXPECT_FALSE(handler.modemPoll.isActive());
}

// Uses the control without the handler, so it brings its own fakes; they are declared first and
// outlive both controls.
TEST(MSComm, RaisesTheLinesItIsSetToAndClosesWhenDestroyed) {
    FakeClock clock{0, 1};
    FakeSerialLines lines;
    {
        MSComm control;
        control.CommPort(3);
        control.RTSEnable(true);
        control.PortOpen(true);
        EXPECT_EQ(lines.opened, std::vector<std::string>{"/dev/ttyS2"});
        const Changes raised = lines.Changes();
        EXPECT_EQ(LinesOf(raised), (std::vector{SerialLine::DTR, SerialLine::RTS}));  // DTREnable is on at first
        EXPECT_TRUE(raised[0].on && raised[1].on);
        // Setting PortOpen on an open port changes nothing; a second opening would leave the first
        // descriptor behind.
        control.PortOpen(true);
        EXPECT_EQ(lines.opened.size(), 1u);
    }
    EXPECT_TRUE(lines.open.empty());

    lines.openErrors = {{"/dev/ttyS0", EACCES}};
    // A new control with no CommPort set opens port 1, /dev/ttyS0, the device that has just been
    // made to fail.
    MSComm control;
    // Caught by hand rather than with EXPECT_THROW, because the error's status has to be read: it
    // carries the errno of the failed opening.
    try {
        control.PortOpen(true);
        ADD_FAILURE() << "opened";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.Status(), EACCES);
    }
    EXPECT_FALSE(control.PortOpen());
}

TEST_F(SerialHandler, ReleaseClosesSavesAndLetsTheControlGo) {
    const QString section = QStringLiteral("RXModel.Test");
    MSComm control;
    handler.RxName(section);
    handler.MSCommCtl(&control);
    // Needed for the save that Release makes: SaveSettings writes nothing until the handler is
    // initialised.
    handler.Initialise();
    handler.PortNo(9);
    ASSERT_GT(handler.OpenPort(), 0);
    handler.Release();
    EXPECT_TRUE(lines.open.empty());
    EXPECT_EQ(handler.hComm(), 0);
    EXPECT_EQ(handler.MSCommCtl(), nullptr);
    EXPECT_EQ(GetSettingLong(section, QStringLiteral("PortNo"), 0), 9);

    // The control is destroyed while the handler still refers to it; the handler must then give
    // null rather than a pointer to a dead object.
    auto gone = std::make_unique<MSComm>();
    handler.MSCommCtl(gone.get());
    gone.reset();
    EXPECT_EQ(handler.MSCommCtl(), nullptr);
}
