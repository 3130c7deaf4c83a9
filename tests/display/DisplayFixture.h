#pragma once
// A display object as the main window's load makes it: shared in PublicVars, the display
// labels' handlers in their records, 48000 Hz and 2048 points, settings in a temporary folder.

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "display/DisplayValueHandlers.h"
#include "display/clsSpectrumAnalyser.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <memory>

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
        MouseOverS::InstallDisplayValueHandlers();
        Make();
    }
    void TearDown() override {
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
    }

    // A fresh object, as the load hands it over; init runs when asked.
    clsSpectrumAnalyser& Make(bool initialise = false) {
        analyser = std::make_shared<clsSpectrumAnalyser>();
        PublicVars.SpectrumAnalyser = analyser;
        analyser->FSampling = 48000;
        analyser->Order = 11;
        if (initialise) analyser->init();
        return *analyser;
    }
    clsSpectrumAnalyser& Init() { return Make(true); }

    static WheelControl& Record(CtlArrayIndex index) { return modWheelMouse::ctlArray[index]; }

    TemporarySettings settings;
    std::shared_ptr<clsSpectrumAnalyser> analyser;
};
