/*
 * One table ties the main window's check boxes and option buttons to their settings keys and to a
 * function that reads the state in force. ShowUserControls carries those states to the buttons,
 * CaptureUserControls copies them into a settings block, and SaveUserControls writes the rows that
 * have a section of their own and no other owner. A state is 0 or 1 for a single box and a
 * zero-based index for an array; a negative one means that there is nothing to select or keep.
 */
#include "mainwindow/UserControls.h"

#include "app/PublicVars.h"
#include "display/clsSpectrumAnalyser.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "receiver/ReceivePath.h"
#include "recorder/clsWavFile.h"
#include "tuning/clsVFO.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QSignalBlocker>
#include <bit>

namespace {

// A filter of the receive path: its state, -1 while there is none.
template <typename Object>
int32_t Of(const frmMain& w, std::shared_ptr<Object> frmMainDSP::ReceivePath::*member, int32_t (*get)(const Object&)) {
    // Both the receive path and the object inside it may be absent. The -1 then clears the control
    // on show, and makes the capture and the save leave the old value alone.
    const frmMainDSP::ReceivePath* rx = w.Receiver();
    if (rx == nullptr || !(rx->*member)) return -1;
    return get(*(rx->*member));
}

const clsSpectrumAnalyser& Display() { return SharedSpectrumAnalyser(); }

// The recorder's option: -1 while there is none.
int32_t Recording(frmMain& w, int32_t (*option)(const clsWavFile&)) {
    // The cast gives null both for no recorder and for an object of another type, so either case
    // reads as -1.
    const auto* recorder = dynamic_cast<const clsWavFile*>(w.WavFile());
    return recorder != nullptr ? option(*recorder) : -1;
}

// A box that holds the user's choice while the window keeps its function off: the compact sizes
// switch the display and the statistics off, and the display draws the filters only over radio
// frequencies. What the close keeps is the choice, not what the window made of it.
int32_t Choice(const QCheckBox* box) { return int32_t(box->isChecked()); }

}  // namespace

const std::vector<UserControl>& UserControls() {
    using R = frmMainDSP::ReceivePath;
    using B = BandSettings;
    // Built once, at the first call, and shared from then on, so the functions in the rows capture
    // nothing and take the window as an argument. Two rows may share a value: optNotch and
    // chkNotchAuto both read NotchMode, and as both capture the same number their order does not
    // matter. The lone box is ticked only at 1.
    static const std::vector<UserControl> rows{
        {"optMode", "DemodMode", nullptr, [](frmMain&) { return PublicVars.DemodMode; }, &B::DemodMode},
        // The oscillator's side as the user chose it; a block keeps the side its offset is read
        // on, which an I/Q receiver's tuning chooses.
        {"chkTuneLo", "[RXModel.<model>] HiSideLo", nullptr, [](frmMain&) { return int32_t(!SharedVFO().HiSideLo()); },
         {}, true},
        {"optFilter", "FilterMode", nullptr, [](frmMain&) { return PublicVars.FilterMode; }, &B::FilterMode},
        {"chkMusic", "MusicModeActive", nullptr, [](frmMain&) { return int32_t(PublicVars.MusicModeActive); },
         &B::MusicModeActive},
        {"chkDynFilter", "DynFilterActive", nullptr, [](frmMain&) { return int32_t(PublicVars.DynFilterActive); },
         &B::DynFilterActive},
        {"chkIFFilter", "IFFilterActive", nullptr, [](frmMain&) { return int32_t(PublicVars.IFFilterActive); },
         &B::IFFilterActive},
        {"optIFFilter", "IFFilterMode", "chkIFFilter", [](frmMain&) { return PublicVars.IFFilterMode; },
         &B::IFFilterMode},
        {"chkAGC", "AGCOn", nullptr, [](frmMain&) { return int32_t(PublicVars.AGCOn); }, &B::AGCOn},
        {"optAGC", "AGCMode", "chkAGC", [](frmMain&) { return PublicVars.AGCMode; }, &B::AGCMode},
        {"chkNotchOn", "NotchActive", nullptr, [](frmMain&) { return int32_t(PublicVars.NotchActive); },
         &B::NotchActive},
        {"chkNotchType", "NotchType", "chkNotchOn", [](frmMain&) { return PublicVars.NotchType; }, &B::NotchType},
        {"optNotch", "NotchMode", "chkNotchOn", [](frmMain&) { return PublicVars.NotchMode; }, &B::NotchMode},
        {"chkNotchAuto", "NotchMode", "chkNotchOn", [](frmMain&) { return PublicVars.NotchMode; }, &B::NotchMode},
        {"chkNotchMirror", "NotchMirror", "chkNotchOn", [](frmMain&) { return int32_t(PublicVars.NotchMirror); },
         &B::NotchMirror},
        {"chkNoiseReducer", "LMSNRActive", nullptr, [](frmMain&) { return int32_t(PublicVars.NROn); },
         &B::LMSNRActive},
        // The strength goes into the block the close keeps (ReceiverBlock); a preset keeps its own.
        {"optNR", "LMSNROpt", "chkNoiseReducer",
         [](frmMain& w) {
             // With no block field and no bracketed section in its key, this row is only shown:
             // the capture and the save both pass over it.
             return Of<clsLMSFilter_S>(w, &R::LMSNoiseReducer, [](const clsLMSFilter_S& f) { return f.Strength(); });
         }},
        {"chkNB", "AFNRActive", nullptr, [](frmMain&) { return int32_t(PublicVars.NBOn); }, &B::AFNRActive},
        {"chkLMSNotch", "LMSNotchActive", nullptr,
         [](frmMain& w) {
             return Of<clsLMSFilter_S>(w, &R::LMSNotchFilter, [](const clsLMSFilter_S& f) { return int32_t(f.Active()); });
         },
         &B::LMSNotchActive},
        {"chkNBlanker", "[NoiseBlanker] Active", nullptr,
         [](frmMain& w) {
             // This row has a block field and is also marked as kept by its owner: the capture
             // copies it into the block, but SaveUserControls does not write the section's key.
             return Of<clsNoiseBlanker>(w, &R::NoiseBlanker, [](const clsNoiseBlanker& b) { return int32_t(b.Active()); });
         },
         &B::NoiseBlankerActive, true},
        {"optNBlanker", "[NoiseBlanker] BlankingOpt", "chkNBlanker",
         [](frmMain& w) {
             return Of<clsNoiseBlanker>(w, &R::NoiseBlanker, [](const clsNoiseBlanker& b) { return b.BlankingOpt(); });
         },
         &B::NoiseBlankingOpt, true},
        {"chkMute", "[frmMain] MuteAf", nullptr, [](frmMain&) { return int32_t(PublicVars.MuteAf); }, {}, true},
        {"chkFlipIQ", "[frmMain] FlipIQ", nullptr, [](frmMain&) { return int32_t(PublicVars.FlipIQ); }, {}, true},
        {"optDisplaySize", "[frmMain] DisplayMode", nullptr, [](frmMain&) { return PublicVars.DisplayMode; }, {}, true},
        {"chkPerfStatsOn", "[frmMain] PerfStatsOn", nullptr, [](frmMain& w) { return Choice(w.chkPerfStatsOn); }},
        // The display: on or off, its mode and the signal it shows, and the mode's view.
        {"chkSpectrumAnalyser", "[SpectrumAnalyser] Active", nullptr,
         [](frmMain& w) { return Choice(w.chkSpectrumAnalyser); }},
        {"chkScopeMode", "[SpectrumAnalyser] Mode", nullptr, [](frmMain&) { return Display().mode(); }, {}, true},
        {"optSpectrumSource", "[frmMain] ScopeSource", nullptr, [](frmMain&) { return PublicVars.ScopeSource; }, {},
         true},
        {"chkScopeShowFilters", "[SpectrumAnalyser] ShowFilter", nullptr,
         [](frmMain& w) { return Choice(w.chkScopeShowFilters); }},
        {"chkSpectrumAutoGain", "[SpectrumAnalyser] AutoGain", nullptr,
         [](frmMain&) { return int32_t(Display().AutoGain); }, {}, true},
        // Ticked: the linear scale.
        {"chkLog", "[SpectrumAnalyser.Mode.<mode>] LogMode", nullptr,
         [](frmMain&) { return int32_t(!Display().LogMode()); }, {}, true},
        {"chkSmoothSpectrum", "[SpectrumAnalyser.Mode.<mode>] FastMode", nullptr,
         [](frmMain&) { return int32_t(Display().FastMode()); }, {}, true},
        {"chkChn1On", "[SpectrumAnalyser.Mode.<mode>] Chn1.Enabled", nullptr,
         [](frmMain&) { return int32_t(Display().Chn1Enabled()); }, {}, true},
        {"chkChn2On", "[SpectrumAnalyser.Mode.<mode>] Chn2.Enabled", nullptr,
         [](frmMain&) { return int32_t(Display().Chn2Enabled()); }, {}, true},
        // The trigger's pair, channel 1 or 2, kept as the two channels' ticks.
        {"chkTrigOn", "[SpectrumAnalyser.Mode.<mode>] Chn1.TriggerOn", nullptr,
         [](frmMain&) { return Display().Chn2Trig() ? 1 : Display().Chn1Trig() ? 0 : -1; }, {}, true},
        // The recorder keeps its decimator (1 to 16) and sample size (16 or 8 bits).
        {"optRecordSampleRate", "[WavFile] Decimator", nullptr,
         [](frmMain& w) {
             // The power of two becomes an index: 1 gives 0, 2 gives 1, and 16 has a bit width of
             // 5 and so gives 4.
             return Recording(w, [](const clsWavFile& r) { return int32_t(std::bit_width(uint32_t(r.Decimator()))) - 1; });
         }, {}, true},
        {"optRecordSamplePerBit", "[WavFile] BitsPerSample", nullptr,
         [](frmMain& w) {
             // Index 1 stands for 8 bits; any other size shows as index 0.
             return Recording(w, [](const clsWavFile& r) { return r.BitsPerSample() == 8 ? 1 : 0; });
         }, {}, true},
    };
    return rows;
}

// Finds the button or buttons behind a row's name. An exact match is a lone control; otherwise the
// name is the stem of a numbered array, returned in order so that a state can index it. The result
// is empty when neither exists.
std::vector<QAbstractButton*> UserControlButtons(const QWidget& window, const char* name) {
    const QString n = QString::fromLatin1(name);
    if (auto* box = window.findChild<QAbstractButton*>(n)) return {box};
    std::vector<QAbstractButton*> options;
    // Arrays may be numbered from 0 or from 1. With buttons _1 to _3 the state 0 means _1.
    const size_t first = window.findChild<QAbstractButton*>(n + QStringLiteral("_0")) != nullptr ? 0 : 1;
    // The first missing number ends the array, so a gap in the numbering would hide the buttons
    // after it.
    while (auto* option = window.findChild<QAbstractButton*>(n + u'_' + QString::number(first + options.size()))) {
        options.push_back(option);
    }
    return options;
}

// Brings the buttons into line with the state in force. Signals are blocked for the whole of a
// row, so no handler runs and changes the state while it is being shown.
void ShowUserControls(frmMain& window) {
    for (const UserControl& row : UserControls()) {
        const int32_t state = row.State(window);
        const std::vector<QAbstractButton*> buttons = UserControlButtons(window, row.Name);
        std::vector<QSignalBlocker> quiet;
        quiet.reserve(buttons.size());
        for (QAbstractButton* button : buttons) quiet.emplace_back(button);
        if (buttons.size() == 1) {
            // Any state but 1 clears a lone box: -1 for a missing object, or NotchMode 2 on
            // chkNotchAuto.
            buttons[0]->setChecked(state == 1);
        } else if (state >= 0 && size_t(state) < buttons.size()) {
            // A row of check boxes acting as options has its others unticked by hand.
            buttons[size_t(state)]->setChecked(true);
            for (QAbstractButton* other : buttons) {
                if (other != buttons[size_t(state)]) other->setChecked(false);
            }
        } else {
            // None selected: an exclusive set keeps one otherwise.
            for (QAbstractButton* option : buttons) {
                // Exclusiveness can come from a group or from the buttons' shared parent, and
                // either would refuse to clear the last ticked option. Both are lifted before the
                // button is cleared and set again afterwards.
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

// Copies the states into the block from the same readers that ShowUserControls uses, not from the
// buttons. Fields without a row keep what the caller put there.
void CaptureUserControls(frmMain& window, BandSettings& block) {
    for (const UserControl& row : UserControls()) {
        if (std::holds_alternative<std::monostate>(row.Field)) continue;
        const int32_t state = row.State(window);
        // A missing filter leaves the block's earlier value instead of storing -1 or false.
        if (state < 0) continue;
        // `flag` points to a pointer to member, hence the two stars. Fields that are not bool take
        // the number unchanged.
        if (const auto* flag = std::get_if<bool BandSettings::*>(&row.Field)) block.**flag = state != 0;
        else block.*std::get<int32_t BandSettings::*>(row.Field) = state;
    }
}

void SaveUserControls(frmMain& window) {
    for (const UserControl& row : UserControls()) {
        const QString key = QString::fromLatin1(row.Key);
        // Keys without a bracket belong to the block. Of the bracketed rows only those read
        // through Choice remain. A key with a part such as <mode> must stay marked as its owner's,
        // since the text would be used literally as the section name here.
        if (row.ByOwner || !key.startsWith(u'[')) continue;
        const int32_t state = row.State(window);
        if (state < 0) continue;
        // "[SpectrumAnalyser] Active" splits at the bracket into the section "SpectrumAnalyser"
        // and the name "Active".
        const QString section = key.section(u']', 0, 0).mid(1);
        const QString name = key.section(u']', 1).trimmed();
        // The number of buttons found decides the stored form: a lone box is kept as a bool, an
        // array as its index.
        if (UserControlButtons(window, row.Name).size() == 1) SaveSettingBool(section, name, state == 1);
        else SaveSettingLong(section, name, state);
    }
}
