#pragma once
// A supervisor in this process: a temporary program folder and runtime folder, scripted dialogs,
// the development switch, the process priority kept aside, and the program's end and the
// decoder-close service counted instead of carried out.

#include "mainwindow/frmSupervisor.h"
#include "support/FakeProcessPriority.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

class SupervisorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a band plan into the program folder whose first sub-band, the one the load applies,
    // keeps the AGC mode and the notch width that the load's own steps set.
    void AddBandPlan(const QString& name);
    // Sets or clears ROVUVOZI_DEVELOPMENT for the start-up to come; the test's end restores it.
    void DevelopmentMode(bool on);
    // What a new process starts from, the files aside: for a test that starts the program twice.
    static void NewProcess();
    std::unique_ptr<frmSupervisor> MakeSupervisor(const QStringList& extraArguments = {});
    // Fires the supervisor's tick until the program has ended once more than `endsBefore` times
    // (closing the main window ends it at the next tick); the tick's own one-second interval is
    // checked once, in SupervisorTest. False when it has not ended within 3 s.
    bool TickUntilEnded(frmSupervisor& supervisor, int endsBefore = 0);

    QTemporaryDir programFolder;
    QTemporaryDir runtimeFolder;
    TemporarySettings settings;
    FakeUserDialogs dialogs;
    // A receiver switched on sets its run priority here, not on the test process.
    FakeProcessPriority priority;
    int ended = 0;
    int endStatus = -1;  // the exit status of the last end
    int decoderClosed = 0;

private:
    QByteArray previousRuntime_;
    QByteArray previousDevelopment_;
    QString previousDirectory_;
};
