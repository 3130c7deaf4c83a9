// The window's keyboard map: every key meant for this window passes here before the control with
// the keyboard focus sees it, and changes or walks the value record that has the front panel's
// focus, opens the keypad (Alt+K) or switches the receiver (Alt+O).

#include "mainwindow/frmMain.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Virtual-key codes and shift bits of the map.
enum : int16_t { VKSpace = 32, VKLeft = 37, VKUp = 38, VKRight = 39, VKDown = 40, VKA = 65, VKK = 75, VKO = 79, VKZ = 90 };
enum : int16_t { ShiftBit = 1, CtrlBit = 2, AltBit = 4 };
constexpr int16_t FirstWalked = 1;
constexpr int16_t LastWalked = 20;

int16_t KeyCodeOf(int key) {
    switch (key) {
    case Qt::Key_Left: return VKLeft;
    case Qt::Key_Up: return VKUp;
    case Qt::Key_Right: return VKRight;
    case Qt::Key_Down: return VKDown;
    default: return key >= Qt::Key_Space && key <= Qt::Key_Z ? int16_t(key) : 0;
    }
}

int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
    return int16_t((modifiers.testFlag(Qt::ShiftModifier) ? ShiftBit : 0) |
                   (modifiers.testFlag(Qt::ControlModifier) ? CtrlBit : 0) |
                   (modifiers.testFlag(Qt::AltModifier) ? AltBit : 0));
}

// Watches the whole application, so that it sees a key before the focused control's own
// filters; a key that no control takes climbs to the parents, and only its first delivery runs
// the map.
class KeyMap final : public QObject {
public:
    explicit KeyMap(frmMain& window) : QObject(&window), w_(window) { qApp->installEventFilter(this); }
    ~KeyMap() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::KeyPress;
        if (!press && event->type() != QEvent::ShortcutOverride) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != &w_) return false;
        auto& key = *static_cast<QKeyEvent*>(event);
        const int16_t code = KeyCodeOf(key.key());
        const int16_t shift = ShiftOf(key.modifiers());
        if (!press) {
            // Alt+K and Alt+O are the map's, whatever a control would make of them.
            if ((shift & AltBit) && (code == VKK || code == VKO)) key.accept();
            return false;
        }
        // The same object may carry the next key too (a modifier's press, then the key's, both
        // from one frame of the event loop): a delivery climbs only with the same key and time.
        const bool climbing = event == lastEvent_ && key.key() == lastKey_ && key.timestamp() == lastTimestamp_ &&
                              lastReceiver_ && widget->isAncestorOf(lastReceiver_);
        lastEvent_ = event;
        lastKey_ = key.key();
        lastTimestamp_ = key.timestamp();
        lastReceiver_ = widget;
        if (!climbing && code != 0) w_.Form_KeyDown(code, shift);
        return false;
    }

private:
    frmMain& w_;
    const QEvent* lastEvent_ = nullptr;
    int lastKey_ = 0;
    quint64 lastTimestamp_ = 0;
    QPointer<QWidget> lastReceiver_;
};

}  // namespace

void frmMain::ConnectKeyMap() { new KeyMap(*this); }

void frmMain::Form_KeyDown(int16_t KeyCode, int16_t Shift) {
    SharedState& v = PublicVars;
    // The keypad and power keys are the window's wherever the pointer rests: the frequency
    // display has no keys with Alt of its own, and the keypad opened over it must close there.
    if ((Shift & AltBit) && KeyCode == VKK) {
        cmdEnterFreq->click();
        return;
    }
    if ((Shift & AltBit) && KeyCode == VKO) {
        (optPwr[0]->isChecked() ? optPwr[1] : optPwr[0])->setChecked(true);
        return;
    }
    if (v.FocusArea == lbl7SegIndex) return;
    if (v.FocusArea < 0 || v.FocusArea >= modWheelMouse::ctlArrayCount) return;
    WheelControl& r = modWheelMouse::ctlArray[v.FocusArea];
    // Shift wins over Ctrl here; the wheel has it the other way round.
    const float step = (Shift & ShiftBit) ? r.CoarseStep : (Shift & CtrlBit) ? r.FineStep : r.Step;
    switch (KeyCode) {
    case VKUp:
    case VKA:
        r.Value += step;
        if (r.Value >= r.Max) r.Value = r.Max;
        if (r.Value <= r.Min) r.Value = r.Min;
        break;
    case VKDown:
    case VKZ:
        r.Value -= step;
        if (r.Value <= r.Min) r.Value = r.Min;
        if (r.Value >= r.Max) r.Value = r.Max;
        break;
    case VKSpace: {
        // The pass band's edges return to the current preset's; a preset outside the table
        // leaves the default as it is.
        const bool edge = v.FocusArea == lblFilterHiIndex || v.FocusArea == lblFilterLoIndex;
        if (edge && v.FilterMode >= 0 && v.FilterMode < int32_t(v.AFFilterTable.size())) {
            const VariableFilter& preset = v.AFFilterTable[size_t(v.FilterMode)];
            r.Default = float(v.FocusArea == lblFilterHiIndex ? preset.DefHi : preset.DefLo);
        }
        r.Value = r.Default;
        break;
    }
    case VKLeft: WalkFocus(-1); return;
    case VKRight: WalkFocus(+1); return;
    default: return;
    }
    // As the wheel's step: a caption or handler that fails is traced, and the key is done.
    const ErrorPolicy::Steps steps("frmMain.Form_KeyDown", ErrorPolicy::Skip::Always);
    if (!r.Format.isEmpty() && r.ShowValue) steps.Run([&] { modWheelMouse::WriteValue(r); });
    steps.Run([&] { modWheelMouse::RunHandler(r.Index); });
}

void frmMain::WalkFocus(int16_t direction) {
    const int16_t current = PublicVars.FocusArea;
    UnhighlightLabel(current);
    // A record switched off with its frame (the notch, AGC and IF edges) takes no focus: the walk
    // passes over it rather than stopping on no record at all.
    int16_t next = current;
    for (int16_t step = FirstWalked; step <= LastWalked; ++step) {
        next = int16_t(next + direction);
        if (next < FirstWalked) next = LastWalked;
        if (next > LastWalked) next = FirstWalked;
        if (!modWheelMouse::ctlArray[next].Disabled) break;
    }
    HighlightLabel(next);
}
