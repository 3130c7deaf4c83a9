#pragma once
// A main window that keeps what was shown on its front panel, by control name, and counts the
// filter rebuilds, tuning shows and shaft-procedure runs asked of it, and the frequencies
// displayed.

#include "app/MainWindowService.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeMainWindow : public MainWindowService {
public:
    void RequestFilters() override { ++filterRequests; }
    void ShowTuning() override {
        ++tuningShown;
        if (onShowTuning) onShowTuning();
    }
    void UpdatePassbandDisplay() override {}
    WavFileService* WavFile() override { return wavFile; }
    QObject* MSComm1() override { return serialControl; }
    void ControlCaption(const QString& control, const QString& text) override { captions[control] = text; }
    void ControlForeColor(const QString& control, int32_t colour) override { colours[control] = colour; }
    void ControlToolTip(const QString& control, const QString& text) override { toolTips[control] = text; }
    void ControlVisible(const QString& control, bool value) override { visible[control] = value; }
    void ControlChecked(const QString& control, bool value) override { checked[control] = value; }
    void Display7SegInt32(int32_t dHz) override { display7Seg.push_back(dHz); }
    void tmrShaft_Timer() override { ++shaftTimer; }
    bool PlacingBandPlan() const override { return placingBandPlan; }
    void BackColor(int32_t colour) override {
        backColor = colour;
        appearance.push_back("BackColor");
    }
    void ReColour() override { appearance.push_back("ReColour"); }
    void DarkenControls() override { appearance.push_back("DarkenControls"); }
    void UnFocusFrames() override { appearance.push_back("UnFocusFrames"); }
    int16_t DisplaySize() const override { return displaySize; }
    void optDisplaySize_Click(int16_t index) override {
        displaySize = index;
        appearance.push_back("optDisplaySize_Click " + std::to_string(index));
    }
    void Caption(const QString& text) override { caption = text; }
    void ShowTitleBar(bool show) override {
        titleBarShown = show;
        appearance.push_back(show ? "ShowTitleBar on" : "ShowTitleBar off");
    }

    WavFileService* wavFile = nullptr;
    QObject* serialControl = nullptr;
    int32_t filterRequests = 0;
    int32_t tuningShown = 0;
    std::function<void()> onShowTuning;  // what showing the tuning does besides being counted
    std::vector<int32_t> display7Seg;  // every frequency shown
    int32_t shaftTimer = 0;             // runs of the shaft procedure
    bool placingBandPlan = false;
    std::map<QString, QString> captions, toolTips;
    std::map<QString, int32_t> colours;
    std::map<QString, bool> visible, checked;
    // The appearance calls in order, and what they left.
    std::vector<std::string> appearance;
    int32_t backColor = 0;
    int16_t displaySize = 2;
    QString caption;
    bool titleBarShown = true;
};

// A fake main window installed for its lifetime; the one before comes back after it.
class InstalledMainWindow : public FakeMainWindow {
public:
    InstalledMainWindow() : previous_(SetMainWindow(this)) {}
    ~InstalledMainWindow() override { SetMainWindow(previous_); }
    InstalledMainWindow(const InstalledMainWindow&) = delete;
    InstalledMainWindow& operator=(const InstalledMainWindow&) = delete;

private:
    MainWindowService* previous_;
};
