#include "app/modWheelMouse.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "platform/VBError.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>

namespace modWheelMouse {

namespace {

std::array<WheelControl, ctlArrayCount> FreshRecords() {
    std::array<WheelControl, ctlArrayCount> records{};
    for (int16_t i = 0; i < ctlArrayCount; ++i) records[i].Index = i;
    return records;
}

constexpr int32_t Notch = 120;  // angle delta of one wheel notch

// The current record, when there is one that takes steps.
WheelControl* Steppable(int16_t index) {
    if (index <= 0 || index >= ctlArrayCount || ctlArray[index].Disabled) return nullptr;
    return &ctlArray[index];
}

// Sees every event of the application before its receiver does; acts on the wheel only.
class WheelHook final : public QObject {
public:
    explicit WheelHook(QWidget& window) : window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The widget the wheel is delivered to, not the window system's window ahead of it. The
        // wheel acts on the window under the pointer, as everywhere on the desktop, whichever of
        // the program's windows is active.
        if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
        if (window_ == nullptr || static_cast<QWidget*>(watched)->window() != window_) return false;
        const int16_t index = PublicVars.FocusArea;
        if (Steppable(index) == nullptr) return false;
        event->accept();
        const auto& wheel = *static_cast<QWheelEvent*>(event);
        // Some desktops turn a wheel held with Shift sideways.
        const QPoint angle = wheel.angleDelta();
        pending_ += angle.y() != 0 ? angle.y() : angle.x();
        Step(index, wheel.modifiers());
        return true;
    }

private:
    // The whole notches turned so far. A turn while a handler pumps messages is saved up and
    // stepped once that handler has returned.
    void Step(int16_t index, Qt::KeyboardModifiers modifiers) {
        const BusyGuard busy(busy_, [this, index, modifiers] { Step(index, modifiers); });
        if (!busy) return;
        const int32_t notches = pending_ / Notch;
        pending_ -= notches * Notch;
        for (int32_t i = 0; i < std::abs(notches); ++i) StepValue(index, notches > 0 ? 1 : -1, modifiers);
    }

    QPointer<QWidget> window_;
    int32_t pending_ = 0;  // the part of a notch turned so far, carried over to the next record
    BusyFlag busy_;
};

std::unique_ptr<WheelHook> hook;

}  // namespace

std::array<WheelControl, ctlArrayCount> ctlArray = FreshRecords();

void SetWheelLabel(QLabel* label) {
    for (WheelControl& record : ctlArray) record.Label = label;
}

void RunHandler(int16_t index) {
    if (index < 0 || index >= ctlArrayCount) throw SubscriptError("modWheelMouse.ctlArray");
    // A copy: a handler may replace its record's handler while it runs.
    if (const std::function<void()> handler = ctlArray[index].Handler) handler();
}

void WriteCaption(const WheelControl& record, const QString& text) {
    if (record.Label == nullptr) throw NoObjectError("ctlArray(" + std::to_string(record.Index) + ").Label");
    record.Label->setText(text);
}

void WriteValue(const WheelControl& record) { WriteCaption(record, VB::Format(record.Value, record.Format)); }

void StepValue(int16_t index, int32_t direction, Qt::KeyboardModifiers modifiers) {
    WheelControl* record = Steppable(index);
    if (record == nullptr) return;
    const ErrorPolicy::Steps steps("modWheelMouse.WheelHookProc", ErrorPolicy::Skip::Always);
    record->LastMsg = direction > 0 ? Notch : -Notch;
    const float step = modifiers.testFlag(Qt::ControlModifier) ? record->FineStep
                       : modifiers.testFlag(Qt::ShiftModifier) ? record->CoarseStep
                                                                : record->Step;
    record->Value = direction > 0 ? record->Value + step : record->Value - step;
    if (!(record->Value > record->Min)) record->Value = record->Min;
    if (record->Value >= record->Max) record->Value = record->Max;
    if (!record->Format.isEmpty() && record->ShowValue) {
        steps.Run([&] { WriteCaption(*record, VB::Format(record->Value, record->Format)); });
    }
    steps.Run([&] { RunHandler(index); });
}

void HookWheel(QWidget& window) {
    UnhookWheel();
    hook = std::make_unique<WheelHook>(window);
    QCoreApplication::instance()->installEventFilter(hook.get());
}

void UnhookWheel() {
    if (hook == nullptr) return;
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(hook.get());
    hook.reset();
}

bool Hooked() { return hook != nullptr; }

void ResetForTest() {
    UnhookWheel();
    ctlArray = FreshRecords();
    TuningRateLocked = false;
}

}  // namespace modWheelMouse
