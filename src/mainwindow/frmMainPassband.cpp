// The pass band's two sliders with their read-outs, the right button on the filter, IF and RIT
// labels, and the input switches: the I/Q channel swap, the I/Q half and the audio mute.

#include "mainwindow/frmMain.h"

#include "app/DemodModes.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "mainwindow/ValueHandlers.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

namespace {

constexpr int32_t UpperColour = 0x0000C0;  // dark red
constexpr int32_t LowerColour = 0x0000FF;  // red
constexpr int32_t MusicLowEdge = 50;       // Hz
constexpr int32_t HoverMargin = 50;        // twips inside the slider's border

// The slider's place for an edge: its value runs the other way.
int Mirrored(const QSlider& slider, int32_t edge) { return slider.maximum() + slider.minimum() - edge; }

}  // namespace

// A slider's place shows an edge; no handler runs.
void frmMain::PlacePassbandSlider(int16_t index, int32_t edge) {
    QSlider& slider = *sldBW.at(size_t(index));
    const QSignalBlocker quiet(&slider);
    slider.setValue(std::clamp(Mirrored(slider, edge), slider.minimum(), slider.maximum()));
}

// A slider moved by the user sets its edge.
void frmMain::sldBW_Change(int16_t index) {
    const QSlider& slider = *sldBW.at(size_t(index));
    const int32_t edge = Mirrored(slider, slider.value());
    const SharedState& v = PublicVars;
    ErrorPolicy::RunStep("frmMain.sldBW_Change", [&] {
        MouseOverS::SetFilterEdges(index == 0 ? edge : v.FilterLo, index == 0 ? v.FilterHi : edge);
    });
}

// The edges in force on the sliders, their read-outs and tips, and the edge labels.
void frmMain::UpdatePassbandDisplay() {
    const ErrorPolicy::Steps steps("frmMain.UpdatePassbandDisplay");
    const SharedState& v = PublicVars;
    const struct {
        int32_t edge;
        QLabel* readOut;
        const char* tip;
    } edges[] = {{v.FilterLo, lblFLo, "Flo : "}, {v.FilterHi, lblFHi, "Fhi : "}};
    for (int16_t i = 0; i < 2; ++i) {
        steps.Run([&] { PlacePassbandSlider(i, edges[i].edge); });
        edges[i].readOut->setText(VB::Format(edges[i].edge, QStringLiteral("#0")));
        sldBW[size_t(i)]->setToolTip(QLatin1String(edges[i].tip) +
                                     VB::Format(edges[i].edge, QStringLiteral("#,##0 Hz")));
    }
    for (const auto& [index, edge] : {std::pair{lblFilterHiIndex, v.FilterHi}, {lblFilterLoIndex, v.FilterLo}}) {
        WheelControl& record = modWheelMouse::ctlArray[index];
        record.Value = float(edge);
        steps.Run([&] { modWheelMouse::WriteValue(record); });
    }
}

void frmMain::sldBW_RightClick(int16_t index) {
    const QSlider& slider = *sldBW.at(size_t(index));
    const int32_t edge = index == 0 && PublicVars.MusicModeActive
                             ? MusicLowEdge
                             : VB::CLng(slider.property("Tag").toString().toDouble());
    const SharedState& v = PublicVars;
    ErrorPolicy::RunStep("frmMain.sldBW_RightClick", [&] {
        MouseOverS::SetFilterEdges(index == 0 ? edge : v.FilterLo, index == 0 ? v.FilterHi : edge);
    });
}

void frmMain::sldBW_MouseMove(int16_t index, int32_t x, int32_t y) {
    QSlider& slider = *sldBW.at(size_t(index));
    slider.setFocus();
    const int32_t width = TwipsOf(slider.width());
    const int32_t height = TwipsOf(slider.height());
    const bool inside = x > HoverMargin && x < width - HoverMargin && y > HoverMargin && y < height - HoverMargin;
    for (QLabel* label : index == 0 ? std::array{lblFloDesc, lblFLo} : std::array{lblFHiDesc, lblFHi}) {
        ForeColour(*label, inside ? Cyan : DimCyan);
    }
}

void frmMain::sldBW_Event(int16_t index, const QEvent& event) {
    if (event.type() == QEvent::MouseMove) {
        const QPointF at = static_cast<const QMouseEvent&>(event).position();
        sldBW_MouseMove(index, TwipsOf(at.x()), TwipsOf(at.y()));
    } else if (event.type() == QEvent::FocusOut) {
        sldBW_LostFocus(index);
    }
}

void frmMain::sldBW_LostFocus(int16_t index) {
    for (QLabel* label : index == 0 ? std::array{lblFloDesc, lblFLo} : std::array{lblFHiDesc, lblFHi}) {
        ForeColour(*label, DimCyan);
    }
}

bool frmMain::EdgeLabel_RightClick(int16_t index) {
    SharedState& v = PublicVars;
    WheelControl& record = modWheelMouse::ctlArray[index];
    const VariableFilter* preset =
        v.FilterMode >= 0 && v.FilterMode < int32_t(v.AFFilterTable.size()) ? &v.AFFilterTable[size_t(v.FilterMode)] : nullptr;
    // The IF table's entry, for the modes whose IF edges it sets: the others keep the record's own default.
    const VariableFilter* ifEntry = v.IFFilterMode >= 0 && v.IFFilterMode < int32_t(v.IFFilterTable.size()) &&
                                            DemodModes::Of(v.DemodMode).IFTable
                                        ? &v.IFFilterTable[size_t(v.IFFilterMode)][size_t(v.DemodMode)]
                                        : nullptr;
    switch (index) {
    case lblFilterHiIndex: record.Value = float(preset ? preset->DefHi : record.Default); break;
    case lblFilterLoIndex:
        record.Value = float(v.MusicModeActive ? MusicLowEdge : preset ? preset->DefLo : record.Default);
        break;
    case lblIFHiIndex: record.Value = float(ifEntry ? ifEntry->DefHi : record.Default); break;
    case lblIFLoIndex: record.Value = float(ifEntry ? ifEntry->DefLo : record.Default); break;
    case lblIFShiftIndex:
    case lblBFOIndex: record.Value = record.Default; break;
    default: return false;
    }
    const ErrorPolicy::Steps steps("frmMain.EdgeLabel_MouseDown", ErrorPolicy::Skip::Always);
    steps.Run([&] { modWheelMouse::WriteValue(record); });
    steps.Run([index] { modWheelMouse::RunHandler(index); });
    return true;
}

void frmMain::chkFlipIQ_Click() { PublicVars.FlipIQ = chkFlipIQ->isChecked(); }

// The half follows from the tuned frequency; a tick for the other half tunes to the same distance
// from the fixed oscillator on its other side.
void frmMain::chkIQSelectUpper_Click() {
    // The oscillator or a real input decides the half on its own.
    if (modSetupRX::VFOControl || !PublicVars.IQMode) return;
    const bool upper = chkIQSelectUpper->isChecked();
    if (upper != Tuning::Upper()) {
        ErrorPolicy::RunStep("frmMain.chkIQSelectUpper_Click", [this, upper] {
            Tuning::Half(upper);
            Display7Seg(SharedVFO().FormattedTunedFreq());
        }, ErrorPolicy::Skip::Always);
    }
    ShowIQHalf();
}

void frmMain::ShowIQHalf() {
    if (modSetupRX::VFOControl || !PublicVars.IQMode) return;
    const bool upper = Tuning::Upper();
    SetQuietly(*chkIQSelectUpper, upper);
    ForeColour(*chkIQSelectUpper, upper ? UpperColour : LowerColour);
}

void frmMain::chkMute_Click() { SetMute(chkMute->isChecked()); }

void frmMain::SetMute(bool mute) {
    SetQuietly(*chkMute, mute);
    ForeColour(*chkMute, mute ? Cyan : DimCyan);
    PublicVars.MuteAf = mute;
}

void frmMain::ConnectPassbandHandlers() {
    for (size_t i = 0; i < sldBW.size(); ++i) {
        QSlider* slider = sldBW[i];
        const auto index = int16_t(i);
        connect(slider, &QSlider::valueChanged, this, [this, index] { sldBW_Change(index); });
        slider->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(slider, &QWidget::customContextMenuRequested, this, [this, index] { sldBW_RightClick(index); });
        // Its pointer moves and focus loss reach sldBW_Event, and the slider as well.
        slider->setMouseTracking(true);
        slider->installEventFilter(this);
    }
}
