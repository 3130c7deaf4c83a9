/*
 * Isolates each test from process-wide state and replaces the supervisor's outward effects with
 * counters. SetUp and TearDown both reset the globals, so a test starts clean even when the one
 * before it stopped early. The environment and working directory are saved before they are changed
 * and restored at the end.
 */
#include "SupervisorFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "hwif/MouseOverS.h"
#include "hwif/modEncoder.h"
#include "platform/SettingsStore.h"
#include "tuning/RXDefinitions.h"
#include "tuning/modRigList.h"
#include "tuning/modSetupRX.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
void ResetState() {
    ResetPublicVarsForTest();
    modBandPlan::ResetForTest();
    modWheelMouse::ResetForTest();
    RXDefinitions::ResetForTest();
    modSetupRX::ResetForTest();
    modRigList::Rigs.clear();
    modRigList::LastRigIndex = 0;
    MouseOverS::ResetForTest();
    modEncoder::ResetForTest();
    ResetSettingsForTest();
}
}  // namespace

void SupervisorFixture::NewProcess() { ResetState(); }

void SupervisorFixture::SetUp() {
    ResetState();
    previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());
    previousDevelopment_ = qgetenv("ROVUVOZI_DEVELOPMENT");
    DevelopmentMode(false);
    previousDirectory_ = QDir::currentPath();
}

void SupervisorFixture::TearDown() {
    QDir::setCurrent(previousDirectory_);
    qputenv("XDG_RUNTIME_DIR", previousRuntime_);
    qputenv("ROVUVOZI_DEVELOPMENT", previousDevelopment_);
    ResetState();
}

void SupervisorFixture::DevelopmentMode(bool on) { qputenv("ROVUVOZI_DEVELOPMENT", on ? "1" : "0"); }

void SupervisorFixture::AddBandPlan(const QString& name) {
    // A failed open returns from this helper only; the calling test goes on without the file.
    QFile file(programFolder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[SubBand.0]\r\nAGCMode=-1\r\nNotchFilterWidth=-1\r\n");
}

std::unique_ptr<frmSupervisor> SupervisorFixture::MakeSupervisor(const QStringList& extraArguments) {
    // The program's own path goes first, as in argv; callers add only what follows it. The
    // callbacks below hold the fixture, so the supervisor must not outlive it.
    auto supervisor = std::make_unique<frmSupervisor>(
        programFolder.path(), QStringList{programFolder.filePath(QStringLiteral("rovuvozi"))} + extraArguments);
    supervisor->EndProgram = [this](int status) {
        ++ended;
        endStatus = status;
    };
    supervisor->CloseDecoderWindows = [this] { ++decoderClosed; };
    return supervisor;
}

bool SupervisorFixture::TickUntilEnded(frmSupervisor& supervisor, int endsBefore) {
    return QTest::qWaitFor(
        [&] {
            // Waiting also runs events, so the supervisor's timer may end it first; the check
            // avoids a second end.
            if (ended == endsBefore) supervisor.Timer1_Timer();
            return ended > endsBefore;
        },
        3000);
}
