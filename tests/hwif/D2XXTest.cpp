// The adapter calls' wrapper: statuses passed through, the handle's life, the trace lines, down
// to a recording adapter layer, and the libftdi layer with no adapter plugged in.

#include "hwif/TraceCapture.h"
#include "hwif/clsD2XX.h"
#include "platform/VBError.h"
#include "support/FakeFtdi.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts a clsD2XX on top of a fake adapter layer. A test sets the fake's attached and failing
// members, then reads its calls and the captured trace lines.
class D2XXTest : public ::testing::Test {
protected:
    // Shared with the driver, so the test can still steer and inspect the layer. It has to be
    // declared before driver, whose initialiser uses it.
    std::shared_ptr<FakeFtdi> fake = std::make_shared<FakeFtdi>();
    clsD2XX driver{fake};
    TraceCapture trace;

    // Brings the driver to an open handle and then empties the call log, so later checks see only
    // what the test itself triggers.
    void Open() {
        fake->attached = {"US232C"};
        ASSERT_EQ(driver.Open_USB_Device_By_Device_Description("US232C"), 0);
        fake->calls.clear();
    }
};

}  // namespace

TEST_F(D2XXTest, AFailureTracesTheCallsLabelAndTheStatusText) {
    // One row names the fake's operation to fail, the status to inject, the driver's Name, the
    // call to make and the exact trace line expected.
    struct Case {
        const char* operation;
        int32_t status;
        QString name;
        std::function<int32_t(clsD2XX&)> call;
        QString line;
    };
    // Exactly as long as the count of 4 passed below, so the length check does not get in before
    // the injected failure.
    std::vector<uint8_t> bytes(4);
    int32_t count = 0;
    // The lines are compared character by character, so their uneven spacing and punctuation are
    // part of the expectation. With an empty Name the line starts with the dot.
    const Case cases[] = {
        {"Write", 4, "FT232IF_USB", [&](clsD2XX& d) { return d.Write_USB_Device_Buffer(bytes, 4); },
         "FT232IF_USB.FT_Error_Report FT_Write   - General IO error..."},
        {"Write", 10, "", [&](clsD2XX& d) { return d.Write_USB_Device_Buffer(bytes, 4); },
         ".FT_Error_Report FT_Write   - Failed to write..."},
        {"SetBitMode", 5, "", [](clsD2XX& d) { return d.Set_USB_Device_BitMode(0x15, 1); },
         ".FT_Error_Report FT_SetBitMode - Insufficient resources..."},
        {"SetBaudRate", 7, "", [](clsD2XX& d) { return d.Set_USB_Device_BaudRate(38400); },
         ".FT_Error_Report FT_SetBaudRate   - Invalid baud rate..."},
        {"GetQueueStatus", 8, "", [&](clsD2XX& d) { return d.Get_USB_Device_Queue_Status(count); },
         ".FT_Error_Report FT_GetQueueStatus   Device not opened for erase..."},
        {"Read", 18, "", [&](clsD2XX& d) { return d.Read_USB_Device(bytes, 4, count); },
         ".FT_Error_Report FT_Read   - Other error ...';"},
        {"Close", 16, "X", [](clsD2XX& d) { return d.Close_USB_Device(); },
         "X.FT_Error_Report FT_Close - Invalid arguments..."},
        // Statuses without a text trace the short line.
        {"Write", 17, "X", [&](clsD2XX& d) { return d.Write_USB_Device_Buffer(bytes, 4); }, "X.FT_Error_Report "},
        {"Write", -3, "X", [&](clsD2XX& d) { return d.Write_USB_Device_Buffer(bytes, 4); }, "X.FT_Error_Report "},
        {"Write", 19, "X", [&](clsD2XX& d) { return d.Write_USB_Device_Buffer(bytes, 4); }, "X.FT_Error_Report "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        driver.Name = c.name;
        // Runs without reporting first. The status must be returned and kept in FT_IO_Status
        // either way; only the trace line depends on the switch.
        for (const bool report : {false, true}) {
            // The Close row needs this in its second round, because a failing close still clears
            // the handle. The other rows keep theirs.
            if (driver.FT_Handle() == 0) Open();
            // Set after Open, so that only the call under test can meet the injected status.
            fake->failing = {{c.operation, c.status}};
            trace.Clear();
            driver.FT_Enable_Error_Report(report);
            EXPECT_EQ(c.call(driver), c.status);
            EXPECT_EQ(driver.FT_IO_Status(), c.status);
            EXPECT_EQ(trace.Lines(), report ? QStringList{c.line} : QStringList{});
        }
        // Cleared first so that the close made by Release does not meet the injected status. The
        // next row then starts without a handle and opens again.
        fake->failing.clear();
        driver.Release();
    }
}

TEST_F(D2XXTest, AFailedOpenLeavesNoHandleAndSaysTheDeviceIsNotFound) {
    driver.FT_Enable_Error_Report(true);
    // Nothing is in the fake's attached list, so the open ends with status 2.
    EXPECT_EQ(driver.Open_USB_Device_By_Device_Description("US232C"), 2);
    EXPECT_EQ(driver.FT_Handle(), 0);
    EXPECT_EQ(trace.Lines(),
              QStringList{".FT_Error_Report Open_USB_Device_By_Device_Description' - Device not found..."});
}

TEST_F(D2XXTest, ClosingClearsTheHandleWhateverTheStatus) {
    driver.FT_Enable_Error_Report(true);
    // The wrapper does not stop the call itself; the invalid handle status 1 comes from the layer.
    EXPECT_EQ(driver.Close_USB_Device(), 1);  // nothing open: handle 0 goes to the layer
    EXPECT_EQ(driver.FT_Handle(), 0);
    EXPECT_EQ(fake->calls, std::vector<std::string>{"Close 0"});
    EXPECT_EQ(trace.Lines(), QStringList{".FT_Error_Report FT_Close - Invalid handle..."});

    Open();
    // Even with General IO error the handle is gone afterwards, so a caller cannot repeat the
    // close on it.
    fake->failing = {{"Close", 4}};
    EXPECT_EQ(driver.Close_USB_Device(), 4);
    EXPECT_EQ(driver.FT_Handle(), 0);
}

TEST_F(D2XXTest, TheBaudRateIsRecordedEvenWhenRefused) {
    // The value before any rate has been set.
    EXPECT_EQ(driver.FT_Current_Baud(), 9600);
    Open();
    fake->failing = {{"SetBaudRate", 7}};
    EXPECT_EQ(driver.Set_USB_Device_BaudRate(12345678), 7);
    // FT_Current_Baud tells the rate last asked for, not the one the adapter accepted; the
    // returned status is the only sign of the refusal.
    EXPECT_EQ(driver.FT_Current_Baud(), 12345678);
}

TEST_F(D2XXTest, ReleaseClosesAnOpenDeviceOnly) {
    // With handle 0 Release makes no call at all, unlike Close_USB_Device, which passes the 0 on.
    driver.Release();
    EXPECT_TRUE(fake->calls.empty());
    Open();
    // Taken before Release, which sets the handle to 0.
    const std::string close = "Close " + std::to_string(driver.FT_Handle());
    driver.Release();
    EXPECT_EQ(fake->calls, std::vector<std::string>{close});
    EXPECT_EQ(driver.FT_Handle(), 0);
}

TEST_F(D2XXTest, ABufferShorterThanItsCountIsRefusedBeforeTheAdapter) {
    Open();
    // One byte short of the count of 4. Both directions throw, and the empty call log shows that
    // the layer was not reached.
    std::vector<uint8_t> bytes(3);
    int32_t read = 0;
    EXPECT_THROW(driver.Write_USB_Device_Buffer(bytes, 4), SubscriptError);
    EXPECT_THROW(driver.Read_USB_Device(bytes, 4, read), SubscriptError);
    EXPECT_TRUE(fake->calls.empty());
}

TEST(D2XXLibFtdi, WithNoAdapterPluggedInTheOpenFailsAsNotFound) {
    TraceCapture trace;
    // Uses the libftdi layer instead of the fake, so the statuses come from a real search for
    // devices.
    clsD2XX driver(LibFtdiBackend());
    driver.Name = "FT232IF_USB";
    driver.FT_Enable_Error_Report(true);
    // The description is peculiar to this test, so an ordinary adapter on the machine should not
    // match it.
    EXPECT_EQ(driver.Open_USB_Device_By_Device_Description("RovuvOZI test adapter"), 2);
    EXPECT_EQ(driver.FT_Handle(), 0);
    EXPECT_EQ(driver.Set_USB_Device_BaudRate(38400), 1);  // no device: invalid handle
    // Both failures are traced in call order, each with its own label.
    EXPECT_EQ(trace.Lines(),
              QStringList({"FT232IF_USB.FT_Error_Report Open_USB_Device_By_Device_Description' - Device not found...",
                           "FT232IF_USB.FT_Error_Report FT_SetBaudRate   - Invalid handle..."}));
}
