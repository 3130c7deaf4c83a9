#include "app/modWheelMouse.h"

#include "platform/VBError.h"

namespace modWheelMouse {

namespace {
std::array<WheelControl, ctlArrayCount> FreshRecords() {
    std::array<WheelControl, ctlArrayCount> records{};
    for (int16_t i = 0; i < ctlArrayCount; ++i) records[i].Index = i;
    return records;
}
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

void ResetForTest() { ctlArray = FreshRecords(); }

}  // namespace modWheelMouse
