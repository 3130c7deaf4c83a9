#pragma once
// How the configuration pages show stored values in their lists and boxes.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace ConfigRows {

// The process priority list: its rows' texts and priority classes, in list order.
struct PriorityRow {
    const char* text;
    int32_t priorityClass;
};
extern const std::array<PriorityRow, 4> PriorityRows;
// The row of a priority class; a class the list lacks shows "Realtime", row 0.
int PriorityRowOf(int32_t priorityClass);

// A rig list row: the maker and model left-aligned in 33 characters, then the Hamlib model
// number right-aligned in 4, so that the fixed-pitch list shows two columns.
QString RigRow(const QString& desc, int32_t rigNo);
// The rig list is for the model named "Hamlib" only: its settings section, without regard to case.
bool RigListEnabled(const QString& modelSection);

// "1", "2", "4" ... up to 2^(count - 1): the rows of a multiplier list.
QStringList PowersOfTwo(int count);
// The row of a multiplier in such a list: the exponent of the nearest power of two (log2 rounded,
// halves to even, so 3 selects "4" and 6 "8"); none for a multiplier of 0 or less, or one whose
// exponent lies beyond the list's `count` rows.
std::optional<int> MultiplierRow(double multiplier, int count);

// A frequency as the VFO and DDS pages show it: its magnitude to the nearest hertz, "#0 000 000".
QString FrequencyText(double hz);
// A line period in seconds, "0.000000000".
QString PeriodText(double seconds);
// An I/O address as "&H" and upper-case hexadecimal without leading zeros (888 is "&H378").
QString AddressText(int32_t address);

}  // namespace ConfigRows
