#include "MainWindowFixture.h"

#include "app/HiLiteBorder.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "dsp/Dorur.h"
#include "dsp/FilterRoster.h"
#include "tuning/modSetupRX.h"

#include <QListWidget>
#include <algorithm>

void MainWindowFixture::SetUp() {
    ResetPublicVarsForTest();
    modWheelMouse::ResetForTest();
    modSetupRX::ResetForTest();
    modBandPlan::CurrentMainBandIndex = 0;
    MouseOverS::HiLiteBorder = false;
    Dorur::SPLAvailable = Dorur::UseSPL = false;
    PublicVars.TraceOn = true;
    // The filters as start-up makes them before the window.
    auto path = std::make_unique<frmMainDSP::ReceivePath>();
    CreateFilters(path->Filters, 12000);
    rx = path.get();
    main.reset();
    log.reset();
    priorityFake.reset();
    priorityFake = std::make_unique<FakeProcessPriority>();
    cardFake = std::make_unique<FakeSoundDevice>();
    log = std::make_unique<frmLog>(logFolder.path());
    main = std::make_unique<frmMain>(
        std::make_unique<ReportingSoundDevice>(*cardFake, [this](const char* event) { onSoundEvent(event); }),
        std::move(path));
    // The test owns the window, also once it is closed.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->Form_Load();
    // What the load told the user (no receiver is set up here) is not the tests' business.
    log->lstLog->clear();
    dialogs.shown.clear();
}

void MainWindowFixture::TearDown() {
    onSoundEvent = [](const char*) {};  // the window's end releases the card
    main.reset();
    rx = nullptr;
    log.reset();
    priorityFake.reset();
    modSetupRX::ResetForTest();
    modWheelMouse::ResetForTest();
    Dorur::SPLAvailable = Dorur::UseSPL = false;
    ResetPublicVarsForTest();
}

std::vector<std::string> MainWindowFixture::Trace() const {
    std::vector<std::string> lines;
    for (int i = 0; i < log->lstLog->count(); ++i) lines.push_back(log->lstLog->item(i)->text().toStdString());
    return lines;
}

bool MainWindowFixture::Traced(const std::string& line) const {
    const std::vector<std::string> lines = Trace();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
