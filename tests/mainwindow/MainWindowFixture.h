#pragma once
// A main window on the offscreen platform over a real settings file, with a scripted sound card
// that reports its starts, stops and release, the process priority faked, the trace log listed.

#include "app/frmLog.h"
#include "mainwindow/frmMain.h"
#include "receiver/ReceivePath.h"
#include "support/FakeProcessPriority.h"
#include "support/FakeSoundDevice.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The fake card, telling `event` when the sound starts ("StartSound"), stops ("StopSound") and
// its devices are released ("ReleaseDevices").
class ReportingSoundDevice final : public SoundDevice {
public:
    ReportingSoundDevice(FakeSoundDevice& fake, std::function<void(const char*)> event)
        : fake_(fake), event_(std::move(event)) {}
    QStringList CaptureDeviceNames() override { return fake_.CaptureDeviceNames(); }
    QStringList PlaybackDeviceNames() override { return fake_.PlaybackDeviceNames(); }
    void OpenCapture(int32_t index, const SoundFormat& format, int32_t bytes) override {
        fake_.OpenCapture(index, format, bytes);
    }
    void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bytes) override {
        fake_.OpenPlayback(index, format, bytes);
    }
    void Close() override {
        event_("ReleaseDevices");
        fake_.Close();
    }
    void SetCaptureNotifications(std::vector<SoundNotification> table) override {
        fake_.SetCaptureNotifications(std::move(table));
    }
    void SetPlaybackNotifications(std::vector<SoundNotification> table) override {
        fake_.SetPlaybackNotifications(std::move(table));
    }
    void SetEventHandler(std::function<void(int32_t)> handler) override { fake_.SetEventHandler(std::move(handler)); }
    void StartCapture() override {
        event_("StartSound");
        fake_.StartCapture();
    }
    void StopCapture() override {
        event_("StopSound");
        fake_.StopCapture();
    }
    bool Capturing() override { return fake_.Capturing(); }
    void StartPlayback(BlockSource first) override { fake_.StartPlayback(first); }
    void StopPlayback() override { fake_.StopPlayback(); }
    bool Playing() override { return fake_.Playing(); }
    int32_t PlaybackHeardTo() override { return fake_.PlaybackHeardTo(); }
    void SetPlaybackVolume(int32_t hundredthsDb) override { fake_.SetPlaybackVolume(hundredthsDb); }
    void ReadCapture(int32_t startByte, std::span<int16_t> destination) override {
        fake_.ReadCapture(startByte, destination);
    }
    void WritePlayback(int32_t startByte, std::span<const int16_t> source) override {
        fake_.WritePlayback(startByte, source);
    }

private:
    FakeSoundDevice& fake_;
    std::function<void(const char*)> event_;
};

class MainWindowFixture : public ::testing::Test {
protected:
    FakeProcessPriority& Priority() { return *priorityFake; }
    FakeSoundDevice& Card() { return *cardFake; }
    void SetUp() override;
    void TearDown() override;

    // The trace lines written since the window was made.
    std::vector<std::string> Trace() const;
    bool Traced(const std::string& line) const;

    TemporarySettings settings;
    QTemporaryDir logFolder;
    FakeUserDialogs dialogs;
    // Made afresh by each SetUp, so that a test may run SetUp and TearDown for each case of a table.
    std::unique_ptr<FakeProcessPriority> priorityFake;
    std::unique_ptr<FakeSoundDevice> cardFake;
    // Called at each event of the sound card; the tests record the window's state there. Set
    // before SetUp, it sees the load too.
    std::function<void(const char*)> onSoundEvent = [](const char*) {};
    std::unique_ptr<frmLog> log;
    std::unique_ptr<frmMain> main;
    // The window's receive path as SetUp handed it over, with the filters start-up makes; it
    // goes with the window's unload.
    frmMainDSP::ReceivePath* rx = nullptr;
};
