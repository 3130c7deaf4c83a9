#pragma once
// A CY27EE16 driver on a recording handler, with the settings store in a temporary folder and
// the shared state, the value-label records and the display of a fresh program.

#include "tuning/RecordingHandler.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "cy27ee16/clsCY27EE16.h"
#include "receiver/FakeDisplay.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <memory>

using Log = RecordingHandler::Log;

// One I2C sequence as the recording handler logs it.
inline std::string I2C(const std::vector<int64_t>& bytes) { return LogLine("I2CSendSeq", bytes); }

class CY27EE16Test : public ::testing::Test {
protected:
    CY27EE16Test() {
        driver.IFHandler(handler);
        display->iqMode = false;
        PublicVars.SpectrumAnalyser = display;
        PublicVars.HiSideLo = true;
    }
    ~CY27EE16Test() override {
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
    }

    // Initialised, with the handler's log emptied.
    void Initialised() {
        ASSERT_EQ(driver.Initialise(), 0);
        handler->log.clear();
    }

    TemporarySettings settings;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>();
    clsCY27EE16 driver;
};
