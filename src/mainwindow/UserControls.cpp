#include "mainwindow/UserControls.h"

#include "app/PublicVars.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "mainwindow/frmMain.h"
#include "receiver/ReceivePath.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalBlocker>

namespace {

// A filter of the receive path: its state, -1 while there is none.
template <typename Object>
int32_t Of(const frmMain& w, std::shared_ptr<Object> frmMainDSP::ReceivePath::*member, int32_t (*get)(const Object&)) {
    const frmMainDSP::ReceivePath* rx = w.Receiver();
    if (rx == nullptr || !(rx->*member)) return -1;
    return get(*(rx->*member));
}

}  // namespace

const std::vector<UserControl>& UserControls() {
    using R = frmMainDSP::ReceivePath;
    static const std::vector<UserControl> rows{
        {"optFilter", "FilterMode", nullptr, [](const frmMain&) { return PublicVars.FilterMode; }},
        {"chkMusic", "MusicModeActive", nullptr, [](const frmMain&) { return int32_t(PublicVars.MusicModeActive); }},
        {"chkDynFilter", "DynFilterActive", nullptr, [](const frmMain&) { return int32_t(PublicVars.DynFilterActive); }},
        {"chkIFFilter", "IFFilterActive", nullptr, [](const frmMain&) { return int32_t(PublicVars.IFFilterActive); }},
        {"optIFFilter", "IFFilterMode", "chkIFFilter", [](const frmMain&) { return PublicVars.IFFilterMode; }},
        {"chkAGC", "AGCOn", nullptr, [](const frmMain&) { return int32_t(PublicVars.AGCOn); }},
        {"optAGC", "AGCMode", "chkAGC", [](const frmMain&) { return PublicVars.AGCMode; }},
        {"chkNotchOn", "NotchActive", nullptr, [](const frmMain&) { return int32_t(PublicVars.NotchActive); }},
        {"chkNotchType", "NotchType", "chkNotchOn", [](const frmMain&) { return PublicVars.NotchType; }},
        {"optNotch", "NotchMode", "chkNotchOn", [](const frmMain&) { return PublicVars.NotchMode; }},
        {"chkNotchAuto", "NotchMode", "chkNotchOn", [](const frmMain&) { return PublicVars.NotchMode; }},
        {"chkNotchMirror", "NotchMirror", "chkNotchOn", [](const frmMain&) { return int32_t(PublicVars.NotchMirror); }},
        {"chkNoiseReducer", "LMSNRActive", nullptr, [](const frmMain&) { return int32_t(PublicVars.NROn); }},
        {"optNR", "LMSNROpt", "chkNoiseReducer",
         [](const frmMain& w) {
             return Of<clsLMSFilter_S>(w, &R::LMSNoiseReducer, [](const clsLMSFilter_S& f) { return f.Strength(); });
         }},
        {"chkNB", "AFNRActive", nullptr, [](const frmMain&) { return int32_t(PublicVars.NBOn); }},
        {"chkLMSNotch", "LMSNotchActive", nullptr,
         [](const frmMain& w) {
             return Of<clsLMSFilter_S>(w, &R::LMSNotchFilter, [](const clsLMSFilter_S& f) { return int32_t(f.Active()); });
         }},
        {"chkNBlanker", "[NoiseBlanker] Active", nullptr,
         [](const frmMain& w) {
             return Of<clsNoiseBlanker>(w, &R::NoiseBlanker, [](const clsNoiseBlanker& b) { return int32_t(b.Active()); });
         }},
        {"optNBlanker", "[NoiseBlanker] BlankingOpt", "chkNBlanker",
         [](const frmMain& w) {
             return Of<clsNoiseBlanker>(w, &R::NoiseBlanker, [](const clsNoiseBlanker& b) { return b.BlankingOpt(); });
         }},
        {"chkMute", "[frmMain] MuteAf", nullptr, [](const frmMain&) { return int32_t(PublicVars.MuteAf); }},
    };
    return rows;
}

std::vector<QAbstractButton*> UserControlButtons(const QWidget& window, const char* name) {
    const QString n = QString::fromLatin1(name);
    if (auto* box = window.findChild<QAbstractButton*>(n)) return {box};
    std::vector<QAbstractButton*> options;
    while (auto* option = window.findChild<QAbstractButton*>(n + u'_' + QString::number(options.size()))) {
        options.push_back(option);
    }
    return options;
}

void ShowUserControls(frmMain& window) {
    for (const UserControl& row : UserControls()) {
        const int32_t state = row.State(window);
        const std::vector<QAbstractButton*> buttons = UserControlButtons(window, row.Name);
        std::vector<QSignalBlocker> quiet;
        quiet.reserve(buttons.size());
        for (QAbstractButton* button : buttons) quiet.emplace_back(button);
        if (buttons.size() == 1) {
            buttons[0]->setChecked(state == 1);
        } else if (state >= 0 && size_t(state) < buttons.size()) {
            buttons[size_t(state)]->setChecked(true);
        } else {
            // None selected: an exclusive set keeps one otherwise.
            for (QAbstractButton* option : buttons) {
                QButtonGroup* group = option->group();
                const bool autoExclusive = option->autoExclusive();
                if (group != nullptr) group->setExclusive(false);
                option->setAutoExclusive(false);
                option->setChecked(false);
                option->setAutoExclusive(autoExclusive);
                if (group != nullptr) group->setExclusive(true);
            }
        }
    }
}
