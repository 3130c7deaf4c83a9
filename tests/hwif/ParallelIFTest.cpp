// The parallel-port handler: every line change is one write of the whole register byte, followed
// by the bit delay; frames, words, the reset pulse and settings, down to a recording port.

#include "hwif/clsDDSParallelIF.h"
#include "platform/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeParallelPort.h"
#include "support/ScopedPump.h"
#include "support/TemporarySettings.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Written = FakeParallelPort::Written;

// What a chip on the default lines (data bit 0, clock bit 1, strobe bit 2) reads from the
// register bytes written, starting from `before`: "v" where the strobe falls, "^" where it
// rises, and the data level at each rising clock edge.
std::string ChipView(const std::vector<uint8_t>& values, uint8_t before) {
    constexpr uint8_t data = 0x01, clock = 0x02, strobe = 0x04;
    std::string view;
    for (const uint8_t value : values) {
        if ((before & strobe) && !(value & strobe)) view += 'v';
        if (!(before & clock) && (value & clock)) view += (value & data) ? '1' : '0';
        if (!(before & strobe) && (value & strobe)) view += '^';
        before = value;
    }
    return view;
}

class ParallelIFTest : public ::testing::Test {
protected:
    FakeClock clock{0, 1};
    std::unique_ptr<FakeParallelPort> owned = std::make_unique<FakeParallelPort>();
    FakeParallelPort& port = *owned;
    clsDDSParallelIF handler{std::move(owned)};
};

}  // namespace

TEST_F(ParallelIFTest, ABitNumberKeepsItsLowThreeBitsAndTheirMask) {
    struct Case {
        const char* member;
        std::function<void(int32_t)> write;
        std::function<int32_t()> read;
        std::function<void()> raiseLine;
    };
    const Case cases[] = {
        {"SDATABitNo", [&](int32_t n) { handler.SDATABitNo(n); }, [&] { return handler.SDATABitNo(); },
         [&] { handler.sData(1); }},
        {"SCLCKBitNo", [&](int32_t n) { handler.SCLCKBitNo(n); }, [&] { return handler.SCLCKBitNo(); },
         [&] { handler.SCLCK(1); }},
        {"IOUPDBitNo", [&](int32_t n) { handler.IOUPDBitNo(n); }, [&] { return handler.IOUPDBitNo(); },
         [&] { handler.IOUPD(1); }},
        {"RESETBitNo", [&](int32_t n) { handler.RESETBitNo(n); }, [&] { return handler.RESETBitNo(); },
         [&] { handler.ResetDevice(); }},
    };
    struct Number {
        int32_t written, read;
        uint8_t mask;
    };
    for (const Case& c : cases) {
        for (const Number n : {Number{9, 1, 0x02}, Number{-1, 7, 0x80}, Number{5, 5, 0x20}}) {
            SCOPED_TRACE(testing::Message() << c.member << " " << n.written);
            handler.PortState(0);
            port.Clear();
            c.write(n.written);
            EXPECT_EQ(c.read(), n.read);
            c.raiseLine();
            EXPECT_EQ(port.Values().at(0), n.mask);
        }
    }
}

// Idle is strobe high, data low, clock high, as the chip behind an inverting buffer sees it too.
TEST_F(ParallelIFTest, InitialiseDrivesTheIdleLevels) {
    struct Case {
        bool inverting;
        std::vector<uint8_t> writes;  // strobe high, data low, clock high
    };
    for (const Case& c : {Case{false, {0x04, 0x04, 0x06}}, Case{true, {0x00, 0x01, 0x01}}}) {
        SCOPED_TRACE(c.inverting ? "inverting" : "straight");
        handler.PortState(0);
        port.Clear();
        handler.Inverting(c.inverting);
        EXPECT_EQ(handler.Initialise(), 0);
        EXPECT_TRUE(handler.Initialised());
        EXPECT_EQ(port.Values(), c.writes);
        EXPECT_EQ(handler.PortState(), c.writes.back());
    }
    for (const Written& written : port.Writes()) {
        EXPECT_EQ(written.address, 888);
        EXPECT_EQ(written.waitMicroseconds, 5);
    }
}

// Other bits of the register travel along with every line write; a PortState write alone
// reaches the port with the next one.
TEST_F(ParallelIFTest, LineLevelsAndTheStoredPortState) {
    handler.PortState(0x20);
    EXPECT_TRUE(port.Values().empty());
    handler.sData(-3);  // any non-zero data level is high
    handler.SCLCK(-1);  // only a positive clock or strobe level is
    handler.IOUPD(2);
    handler.SCLCK(1);
    handler.sData(0);
    EXPECT_EQ(port.Values(), std::vector<uint8_t>({0x21, 0x21, 0x25, 0x27, 0x26}));
    EXPECT_EQ(handler.PortState(), 0x26);
}

TEST_F(ParallelIFTest, FramesAndWordsAsTheChipReadsThem) {
    struct Case {
        const char* what;
        std::function<int32_t()> send;
        std::string view;
        size_t writes;  // one per line change
    };
    const Case cases[] = {
        {"SendSeqLSB of 0x01", [&] { return handler.SendSeqLSB({0x01}, 1); }, "v10000000^", 27},
        {"SendSeqMSB of 0x01 0x80", [&] { return handler.SendSeqMSB({0x01, 0x80}, 2); }, "v0000000110000000^", 51},
        {"a frame of no bytes", [&] { return handler.SendSeqLSB({0x01}, 0); }, "v^", 3},
        {"Out8 of 0x01", [&] { handler.Out8(0x01); return 0; }, "00000001", 25},
        {"Out8LSB of 0x01", [&] { handler.Out8LSB(0x01); return 0; }, "10000000", 25},
        {"Send of 0x01", [&] { return handler.Send(0x01); }, "00000001", 25},
        {"Out16 of 0x8001", [&] { handler.Out16(0x8001); return 0; }, "v1000000000000001^", 51},
    };
    handler.Initialise();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t before = handler.PortState();
        port.Clear();
        EXPECT_EQ(c.send(), 0);
        EXPECT_EQ(ChipView(port.Values(), before), c.view);
        EXPECT_EQ(port.Values().size(), c.writes);
    }
}

TEST_F(ParallelIFTest, AFrameBeforeInitialiseWritesNothing) {
    EXPECT_EQ(handler.SendSeqLSB({0x01}, 1), 0);
    EXPECT_EQ(handler.SendSeqMSB({0x01}, 1), 0);
    EXPECT_TRUE(port.Values().empty());
}

// A wait above 500 us lets message handlers in: a frame started from one is refused, and the
// frame that waits completes unchanged.
TEST_F(ParallelIFTest, AFrameReenteredFromALongWaitIsRefused) {
    handler.Initialise();
    handler.WaitTime(0.0006);
    std::vector<int32_t> inner;
    const uint8_t before = handler.PortState();
    port.Clear();
    {
        ScopedPump pump([&] {
            if (inner.empty()) inner.push_back(handler.SendSeqLSB({0xFF}, 1));
        });
        EXPECT_EQ(handler.SendSeqLSB({0x01}, 1), 0);
    }
    EXPECT_EQ(inner, std::vector<int32_t>{-32767});
    EXPECT_EQ(ChipView(port.Values(), before), "v10000000^");
}

// The pulse and the settling after it hold the lines 3 ms each, and neither wait lets a message
// handler in.
TEST_F(ParallelIFTest, ResetDevicePulsesTheResetBitWithoutPumping) {
    int pumped = 0;
    ScopedPump pump([&] { ++pumped; });
    struct Case {
        bool inverting;
        uint8_t portState;
        std::vector<Written> writes;
    };
    const Case cases[] = {
        {false, 0x00, {{888, 0x10, 3000}, {888, 0x00, 3000}}},
        {true, 0x10, {{888, 0x00, 3000}, {888, 0x10, 3000}}},
        {false, 0x21, {{888, 0x31, 3000}, {888, 0x21, 3000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverting ? "inverting" : "straight");
        handler.Inverting(c.inverting);
        handler.PortState(c.portState);
        port.Clear();
        EXPECT_EQ(handler.ResetDevice(), 0);
        EXPECT_EQ(port.Writes(), c.writes);
    }
    EXPECT_EQ(pumped, 0);
}

// The settings the configuration dialog writes take effect at the next line change.
TEST_F(ParallelIFTest, TypedMembersTakeEffectAtTheNextLineChange) {
    handler.Initialise();
    port.Clear();
    handler.PortAddress(632);
    handler.WaitTime(0.00002);
    handler.Inverting(true);
    handler.SDATABitNo(3);
    EXPECT_TRUE(port.Values().empty());
    EXPECT_DOUBLE_EQ(handler.WaitTime(), 0.00002);
    handler.sData(0);
    EXPECT_EQ(port.Writes(), std::vector<Written>({{632, 0x0E, 20}}));
}

TEST_F(ParallelIFTest, PortMembersOpenNothingAndClosePortClosesThePort) {
    bool on = true, off = false;
    EXPECT_EQ(handler.OpenPort(), 1);
    EXPECT_EQ(handler.OpenPort(&on), 1);
    EXPECT_EQ(handler.OpenPort(&off), 1);
    EXPECT_EQ(handler.UpdateDevice(), 0);
    EXPECT_EQ(handler.GetEncoderBits(), 0);
    EXPECT_EQ(port.closed, 0);
    EXPECT_EQ(handler.ClosePort(), 0);
    EXPECT_EQ(port.closed, 1);
    EXPECT_TRUE(port.Values().empty());
}

// Initialise restores the six keys over the current values (a bit number masked as on a write);
// they are saved only once initialised, and the release saves them and closes the port.
TEST_F(ParallelIFTest, SettingsRestoredAtInitialiseAndSavedAtRelease) {
    TemporarySettings settings;
    handler.RxName("RXModel.Test");
    handler.SaveSettings();
    FlushSettings();
    EXPECT_TRUE(settings.FileLines().isEmpty());

    SaveSetting("RXModel.Test", "PortAddress", "632");
    SaveSetting("RXModel.Test", "ParallelWaitTime", "0.00001");
    SaveSetting("RXModel.Test", "Inverting", "True");
    SaveSetting("RXModel.Test", "SDATABitNo", "9");
    SaveSetting("RXModel.Test", "IOUPDBitNo", "5");
    SaveSetting("RXModel.Test", "SCLCKBitNo", "6");
    FlushSettings();
    ResetSettingsForTest();  // a new run reads the file
    handler.Initialise();
    EXPECT_EQ(handler.PortAddress(), 632);
    EXPECT_DOUBLE_EQ(handler.WaitTime(), 0.00001);
    EXPECT_TRUE(handler.Inverting());
    EXPECT_EQ(handler.SDATABitNo(), 1);
    EXPECT_EQ(handler.IOUPDBitNo(), 5);
    EXPECT_EQ(handler.SCLCKBitNo(), 6);
    EXPECT_EQ(port.Writes().back(), Written({632, 0x02, 10}));  // inverted idle: only the data bit set

    handler.SDATABitNo(3);
    handler.RxName("RXModel.Saved");  // a fresh section shows the order of the keys
    handler.Release();
    EXPECT_EQ(port.closed, 1);
    FlushSettings();
    const QStringList lines = settings.FileLines();
    EXPECT_EQ(lines.mid(lines.indexOf("[RXModel.Saved]")),
              QStringList({"[RXModel.Saved]", "PortAddress=632", "ParallelWaitTime=1e-05", "Inverting=True",
                           "IOUPDBitNo=5", "SDATABitNo=3", "SCLCKBitNo=6"}));
}

// The whole road on a receiver with an AD9850 at 100 MHz, an I/Q mixer at four times the
// oscillator and the IF 12 kHz above the tuned frequency: 7 MHz tunes the chip to 28.048 MHz,
// one frame of 123 register writes (strobe low, clock low, three per bit, strobe high).
TEST_F(ParallelIFTest, TheVFOsFrequencyReachesThePortAsOneFrame) {
    auto driver = std::make_shared<clsAD9850>();
    driver->IFHandler(std::shared_ptr<DDSInterface>(&handler, [](DDSInterface*) {}));
    clsVFO vfo;
    vfo.OscType(driver);
    vfo.OscMultiplier(4);
    vfo.IFFrequency(12000);
    vfo.HiSideLo(true);
    vfo.RXMinFreq(10000);
    vfo.RxMaxFreq(30000000);
    handler.Initialise();
    driver->Initialise();
    port.Clear();

    vfo.TunedFrequency(70000000);
    const uint32_t word = 1204652427;  // 28048000 Hz x 2^32 / 100 MHz
    std::vector<uint8_t> expected = {0x00, 0x00};  // strobe low, clock low
    for (int bit = 0; bit < 40; ++bit) {
        const uint8_t data = bit < 32 ? uint8_t(word >> bit & 1) : 0;
        expected.insert(expected.end(), {data, uint8_t(data | 0x02), data});
    }
    expected.push_back(uint8_t(expected.back() | 0x04));  // strobe high
    EXPECT_EQ(port.Values(), expected);
    EXPECT_EQ(driver->CurrentTuningWord(), int32_t(word));
}

// The AD9951's register writes and the AD9835's framed words as the chip reads them off the
// port, from Initialise through one frequency: the AD9951 at 45 MHz, the AD9835 at 455 kHz.
TEST_F(ParallelIFTest, TheAD9951AndAD9835DriversReachThePortInOrder) {
    // One frame: strobe low, the values' bits most significant first, strobe high.
    const auto frame = [](std::initializer_list<uint32_t> values, int width) {
        std::string view = "v";
        for (const uint32_t value : values) {
            for (int bit = width - 1; bit >= 0; --bit) view += (value >> bit & 1) ? '1' : '0';
        }
        return view + "^";
    };
    const auto words = [&](std::initializer_list<uint32_t> values) {
        std::string view;
        for (const uint32_t value : values) view += frame({value}, 16);
        return view;
    };
    struct Case {
        const char* what;
        std::shared_ptr<DDSChip> driver;
        double clkIn;
        int32_t frequency;
        std::string view;
    };
    const Case cases[] = {
        {"AD9951", std::make_shared<clsAD9951>(), 360096000, 450000000,
         frame({0x00, 0x00, 0x00, 0x02, 0x02}, 8) + frame({0x01, 0x00, 0x00, 0x47}, 8) +
             frame({0x04, 0x1F, 0xFD, 0xD0, 0xE9}, 8)},
        // The clock pulse before the control words falls outside a frame, where the chip ignores it.
        {"AD9835", std::make_shared<clsAD9835>(), 50000000, 4550000,
         "v^0" + words({0xF800, 0xC000, 0x8000}) + words({0x8000, 0xC000, 0x3302, 0x2254, 0x3160, 0x20AA})},
    };
    handler.Initialise();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.driver->IFHandler(std::shared_ptr<DDSInterface>(&handler, [](DDSInterface*) {}));
        c.driver->ClkIn(c.clkIn);
        const uint8_t before = handler.PortState();
        port.Clear();
        c.driver->Initialise();
        EXPECT_EQ(c.driver->SetFrequency(c.frequency), c.frequency);
        EXPECT_EQ(ChipView(port.Values(), before), c.view);
    }
}
