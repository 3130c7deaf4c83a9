// The load's default tables: the audio filter presets, the AGC speeds, the IF filter edges and the
// notch, and the filter, AGC and blanker controls that go with them. The settings restored next
// may change what is set here.

#include "mainwindow/frmMain.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "dsp/clsNoiseBlanker.h"
#include "mainwindow/LoadTrace.h"
#include "mainwindow/SliderPosition.h"
#include "platform/VBError.h"
#include "receiver/ReceivePath.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

using DemodModes::Edges;

// The five filter buttons: "5.0 KHz", "400 Hz", "2.4 KHz", "3.2 KHz", "4.0 KHz".
constexpr Edges AudioPresets[] = {{50, 5000}, {200, 600}, {150, 2300}, {150, 3300}, {150, 4000}};

constexpr int32_t IFManualRow = 1;
constexpr int32_t IFTrackRow = 2;

constexpr int32_t NotchWidth = 200;    // Hz
constexpr int32_t NotchCentre = 1000;  // Hz

VariableFilter Preset(Edges edges) {
    return {.DefHi = edges.Hi, .DefLo = edges.Lo, .Hi = edges.Hi, .Lo = edges.Lo, .Hi2 = edges.Hi, .Lo2 = edges.Lo,
            .Flag = false};
}

}  // namespace

void frmMain::FillDefaultTables() {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;

    for (size_t i = 0; i < std::size(AudioPresets); ++i) {
        LoadTrace(QStringLiteral(":Initialising Variable Filter Default Values (%1)").arg(i));
        v.AFFilterTable[i] = Preset(AudioPresets[i]);
    }

    // "Fast" a quarter, "Normal" half and "Slow" all of the labels' maxima.
    for (const int32_t speed : {1, 2, 3}) {
        LoadTrace(QStringLiteral(":Initialising Variable AGC Default Values (%1)").arg(speed));
        const double divisor = speed == 1 ? 4 : speed == 2 ? 2 : 1;
        const int32_t attack = VB::CLng(modWheelMouse::ctlArray[lblAGCAttackIndex].Max / divisor);
        const int32_t decay = VB::CLng(modWheelMouse::ctlArray[lblAGCDecayIndex].Max / divisor);
        v.AGCTable[speed] = {attack, attack, attack, decay, decay, decay};
    }
    steps.Run([&] { optAGC.at(size_t(v.AGCMode))->setChecked(true); });
    steps.Run([&] { chkAGC_Click(); });

    v.IFFilterMode = IFTrackRow;
    steps.Run([&] { optIFFilter[IFTrackRow]->setChecked(true); });
    v.IFFilterActive = false;
    steps.Run([&] { chkIFFilter->setChecked(false); });

    LoadTrace(QStringLiteral(":Initialising Variable IF Filter Default Values (0)"));
    static_assert(DemodModes::Table.size() <= std::tuple_size_v<decltype(v.IFFilterTable)::value_type>,
                  "the IF filter table holds a column for every mode");
    for (size_t mode = 0; mode < DemodModes::Table.size(); ++mode) {
        v.IFFilterTable[IFManualRow][mode] = Preset(DemodModes::Table[mode].IFManual);
        v.IFFilterTable[IFTrackRow][mode] = Preset(DemodModes::Table[mode].IFTrack);
    }

    LoadTrace(QStringLiteral(":Initialising NotchFilter Default Values"));
    v.NotchWidth = v.NotchWidthPrevious = NotchWidth;
    v.NotchCentre = v.NotchCentrePrevious = NotchCentre;

    // The blanker has read its option, threshold and state: they are shown, its option kept.
    steps.Run([&] {
        if (!Path().NoiseBlanker) throw NoObjectError("NoiseBlanker");
        const clsNoiseBlanker& blanker = *Path().NoiseBlanker;
        const int32_t threshold = VB::CLng(blanker.Threshold());
        v.NBlankerOption = blanker.BlankingOpt();
        steps.Run([&] { SelectQuietly(optNBlanker, blanker.BlankingOpt()); });
        steps.Run([&] {
            const QSignalBlocker quiet(sldNBlanker);
            SetSliderPosition(*sldNBlanker, -threshold);
        });
        steps.Run([&] { SetQuietly(*chkNBlanker, blanker.Active()); });
        if (blanker.BlankerAlgorithm() == 0) frNoiseBlanker->setTitle(QStringLiteral("NB(a)"));
        else if (blanker.BlankerAlgorithm() == 1) frNoiseBlanker->setTitle(QStringLiteral("NB(b)"));
    });

    steps.Run([&] { optNR[0]->setChecked(true); });
}
