// The CY27EE16 driver object: its state at creation, the limits it gives the VFO, its settings,
// bringing the chip up and the crystal load capacitance.

#include "CY27EE16Fixture.h"

#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "support/FakeParallelPort.h"

#include <functional>

// Exercises clsCY27EE16 objects against a recording handler and a settings file, and compares what
// they store, compute and send. Until Initialise has succeeded, a property write changes the
// object alone; afterwards a capacitance write also goes out on the bus. Settings need the section
// name given through RxName, and Initialise and Release go through them as well as the explicit
// save and restore. The handler logs its calls in order, so an expected log fixes the sequence of
// steps as well as the bytes.
TEST_F(CY27EE16Test, ANewDriverHasItsFirstValuesAndLimitsFollowClockScalingAndBase) {
    EXPECT_EQ(driver.Name(), "clsCY27EE16");
    EXPECT_EQ(driver.ClkIn(), 100000000);
    EXPECT_EQ(driver.FreqScaling(), 1.0f);
    EXPECT_EQ(driver.XtalCap(), 0);
    EXPECT_FALSE(driver.Initialised());
    EXPECT_FALSE(driver.CalibMode());
    EXPECT_FALSE(driver.AutoRefresh());
    EXPECT_FALSE(driver.CMDOutActive());
    EXPECT_EQ(driver.CurrentTuningWord(), 0);

    struct Case {
        const char* what;
        std::function<void(clsCY27EE16&)> writes;
        double clkIn, maxFreq, minFreq;
    };
    // The limits are Singles.
    const Case cases[] = {
        {"creation", [](clsCY27EE16&) {}, 100000000, 500000000, 0},
        {"a clock rounds to whole Hz when read", [](clsCY27EE16& d) { d.ClkIn(12345678.96); }, 12345679,
         123456789.6 / 2, 0},
        {"a clock alone sets MaxFreq to five times it and keeps MinFreq",
         [](clsCY27EE16& d) {
             d.BaseFrequency(1000);
             // The order matters. The base was written while the clock was still 100 MHz, giving
             // MinFreq (1000 - 50000000) x 10 = -499990000; the clock then replaces MaxFreq alone.
             // With the two lines swapped, both limits would follow 300 MHz.
             d.ClkIn(300000000);
         },
         300000000, 1500000000, -499990000},
        {"300 MHz, scaling 4, base 0: beyond 32 bits in dHz",
         [](clsCY27EE16& d) {
             d.ClkIn(300000000);
             d.FreqScaling(4);
             // Writing the base, even as 0, is what brings the scaling into the limits: (0 ±
             // 300000000 x 4 / 2) x 10 = ±6e9, in tenths of a hertz.
             d.BaseFrequency(0);
         },
         300000000, 6e9, -6e9},
        {"scaling alone changes neither limit", [](clsCY27EE16& d) { d.FreqScaling(4); }, 100000000, 500000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsCY27EE16 d;
        c.writes(d);
        EXPECT_EQ(d.ClkIn(), c.clkIn);
        // The expected value is rounded to Single as well, since 61728394.8 has no exact one:
        // Singles of that size lie 4 apart.
        EXPECT_EQ(d.MaxFreq(), float(c.maxFreq));
        EXPECT_EQ(d.MinFreq(), float(c.minFreq));
    }
    EXPECT_TRUE(handler->log.empty());
}

// The clock is written as "CLKIn" and found again as "ClkIn"; a missing key keeps the current
// value, except the capacitance, which becomes 0.
TEST_F(CY27EE16Test, SettingsGoThroughTheStoreInTheirOrderAndComeBackOnAnotherDriver) {
    driver.RxName("RXModel.Test");
    driver.ClkIn(300000000);
    driver.BaseFrequency(7000);
    driver.AutoRefresh(true);
    driver.XtalCap(200);
    driver.SaveSettings();
    FlushSettings();
    EXPECT_EQ(settings.FileLines(), (QStringList{"[RXModel.Test]", "CLKIn=300000000", "BaseFrequency=7000",
                                                 "AutoRefresh=True", "XtalCap=200"}));

    // A second object starts from the first values, so what it reports after the restore came from
    // the file. Its limits combine the restored clock and base: (7000 ± 150000000) x 10.
    clsCY27EE16 other;
    other.RxName("RXModel.Test");
    other.RestoreSettings();
    EXPECT_EQ(other.ClkIn(), 300000000);
    EXPECT_EQ(other.BaseFrequency(), 7000);
    EXPECT_TRUE(other.AutoRefresh());
    EXPECT_EQ(other.XtalCap(), 200);
    EXPECT_EQ(other.MaxFreq(), float(1500070000.0));
    EXPECT_EQ(other.MinFreq(), float(-1499930000.0));

    settings.WriteFile("[RXModel.Test]\r\nBaseFrequency=1000\r\n");
    other.ClkIn(12345678.96);
    other.RestoreSettings();
    EXPECT_EQ(other.ClkIn(), 12345679);
    EXPECT_TRUE(other.AutoRefresh());
    EXPECT_EQ(other.XtalCap(), 0);
    // Dividing by 2.0 keeps the half hertz; an integer division would lose 5 tenths of a hertz,
    // enough to reach another Single.
    EXPECT_EQ(other.MaxFreq(), float((12345679 / 2.0 + 1000) * 10));
}

TEST_F(CY27EE16Test, WithoutASectionNameNothingIsSavedOrRestored) {
    // The stored 9 and 1 differ from the driver's 5 and 100000000, so a stray save would show in
    // the file and a stray restore in the driver.
    settings.WriteFile("[RXModel.Test]\r\nXtalCap=9\r\nClkIn=1\r\n");
    driver.XtalCap(5);
    driver.SaveSettings();
    driver.RestoreSettings();
    FlushSettings();
    EXPECT_EQ(driver.XtalCap(), 5);
    EXPECT_EQ(driver.ClkIn(), 100000000);
    EXPECT_EQ(settings.FileLines(), (QStringList{"[RXModel.Test]", "XtalCap=9", "ClkIn=1"}));
}

// A handler without an I2C bus raises on Initialise: nothing is sent and the driver stays
// uninitialised, so that a later Initialise on an I2C handler runs in full.
TEST_F(CY27EE16Test, InitialiseNeedsAnI2CHandlerThenReleasesTheBusAndSendsTheCapacitance) {
    auto owned = std::make_unique<FakeParallelPort>();
    // Taken before the port is moved into its handler, which the array keeps alive, so the values
    // can still be read after the loop.
    FakeParallelPort& port = *owned;
    const std::shared_ptr<DDSInterface> withoutI2C[] = {std::make_shared<clsDDSNullIF>(),
                                                        std::make_shared<clsDDSParallelIF>(std::move(owned))};
    for (const std::shared_ptr<DDSInterface>& other : withoutI2C) {
        driver.IFHandler(other);
        EXPECT_THROW(driver.Initialise(), MissingMemberError);
        EXPECT_FALSE(driver.Initialised());
    }
    EXPECT_TRUE(port.Values().empty());

    driver.IFHandler(handler);
    driver.XtalCap(300);
    EXPECT_TRUE(handler->log.empty());
    int32_t nested = -1;
    // Calls Initialise again from inside the handler's update. The inner call must return 0
    // without adding to the log; otherwise the start-up sequence would appear more than once.
    handler->whileUpdating = [&] { nested = driver.Initialise(); };
    EXPECT_EQ(driver.Initialise(), 0);
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(driver.Initialised());
    // The register takes the low byte: 300 is 0x12C, so 0x2C is sent while the property keeps 300.
    EXPECT_EQ(handler->log, (Log{"I2CInit", "UpdateDevice", I2C({0xD2, 0x13, 0x2C}), "UpdateDevice"}));
    EXPECT_EQ(driver.XtalCap(), 300);

    handler->whileUpdating = nullptr;
    handler->log.clear();
    driver.XtalCap(0x1FF);
    EXPECT_EQ(driver.XtalCap(), 0x1FF);
    EXPECT_EQ(handler->log, (Log{I2C({0xD2, 0x13, 0xFF}), "UpdateDevice"}));
}

// Once initialised, a restore sends the stored capacitance and Initialise sends it again.
TEST_F(CY27EE16Test, ReinitialisingRestoresTheSettingsAndSendsTheCapacitanceTwice) {
    driver.RxName("RXModel.Test");
    Initialised();
    // Written after the first initialisation, so the 12 can only come from the restore inside
    // Initialise. That restore runs before I2CInit, hence the first write ahead of it in the log.
    settings.WriteFile("[RXModel.Test]\r\nXtalCap=12\r\n");
    EXPECT_EQ(driver.Initialise(), 0);
    EXPECT_EQ(handler->log, (Log{I2C({0xD2, 0x13, 12}), "UpdateDevice", "I2CInit", "UpdateDevice",
                                 I2C({0xD2, 0x13, 12}), "UpdateDevice"}));
}

// Each step of the capacitance write is skipped on its own.
TEST_F(CY27EE16Test, AHandlerWithoutTheSequenceStillGetsItsUpdate) {
    Initialised();
    auto lacking = std::make_shared<RecordingHandler>(QStringList{"I2CSendSeq"});
    driver.IFHandler(lacking);
    driver.XtalCap(3);
    EXPECT_EQ(lacking->log, (Log{"UpdateDevice"}));
    // With no handler at all, the write still has to store the value and must not raise.
    driver.IFHandler(nullptr);
    driver.XtalCap(4);
    EXPECT_EQ(driver.XtalCap(), 4);
}

TEST_F(CY27EE16Test, ReleaseSavesTheSettingsOnlyOnceInitialised) {
    driver.RxName("RXModel.Test");
    driver.Release();
    FlushSettings();
    EXPECT_TRUE(settings.FileLines().isEmpty());

    clsCY27EE16 initialised;
    initialised.IFHandler(handler);
    initialised.RxName("RXModel.Test");
    initialised.Initialise();
    initialised.XtalCap(7);
    initialised.Release();
    FlushSettings();
    EXPECT_TRUE(settings.FileLines().contains("XtalCap=7"));
    EXPECT_EQ(initialised.IFHandler(), nullptr);
}
