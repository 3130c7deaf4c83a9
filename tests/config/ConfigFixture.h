#pragma once
// A configuration dialog over the real shared objects: the VFO with the software oscillator, the
// interface handlers, the Hamlib and CY27EE16 drivers, the display, the model and rig tables, and
// a sound card over a scripted device with "Default", "A" and "B", capture device 3 and
// playback device 1 in use, and a receive path. Settings go to a temporary
// folder.

#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/modWheelMouse.h"
#include "config/frmConfig.h"
#include "cy27ee16/clsCY27EE16.h"
#include "display/clsSpectrumAnalyser.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "support/FakeSoundDevice.h"
#include "support/TemporarySettings.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"
#include "tuning/modRigList.h"
#include "tuning/modSetupRX.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPublicVarsForTest();
        modSetupRX::ResetForTest();
        modSetupRX::IQMode = false;
        RXDefinitions::ResetForTest();
        RXDefinitions::Initialise();
        modRigList::BuildRigList();
        vfo = std::make_shared<clsVFO>();
        PublicVars.VFO = vfo;
        PublicVars.SoftDDS = std::make_shared<clsSoftDDS>();
        vfo->OscType(PublicVars.SoftDDS);
        PublicVars.DDSSerialIF = std::make_shared<clsDDSSerialIF>();
        PublicVars.DDSParallelIF = std::make_shared<clsDDSParallelIF>();
        PublicVars.CY27EE16 = std::make_shared<clsCY27EE16>();
        PublicVars.Hamlib = std::make_shared<clsHamlib>();
        PublicVars.SpectrumAnalyser = std::make_shared<clsSpectrumAnalyser>();

        auto device = std::make_unique<FakeSoundDevice>();
        sound = device.get();
        sound->captureNames = {"Default", "A", "B"};
        sound->playbackNames = {"Default", "A", "B"};
        card = std::make_unique<RozadAV8>(std::move(device));
        card->CurrentCaptureDevice(3);
        card->CurrentPlaybackDevice(1);
        owner = std::make_unique<QWidget>();
        receiver = std::make_unique<frmMainDSP::ReceivePath>();
    }

    void TearDown() override {
        owner.reset();
        card.reset();
        modSetupRX::ResetForTest();
        modSetupRX::IQMode = false;
        RXDefinitions::ResetForTest();
        modWheelMouse::ResetForTest();
        ResetPublicVarsForTest();
    }

    // Loads a dialog with the sound card, as its first opening does, without showing it.
    void Load(frmConfig& dialog) {
        dialog.SoundCard = card.get();
        dialog.Receiver = receiver.get();
        dialog.Form_Load();
    }
    // Opens the dialog as the Config button does; the first opening loads it.
    frmConfig& Open() { return frmConfig::Open(*owner, *card, *receiver); }

    TemporarySettings settings;
    std::shared_ptr<clsVFO> vfo;
    FakeSoundDevice* sound = nullptr;
    std::unique_ptr<RozadAV8> card;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<frmMainDSP::ReceivePath> receiver;
};
