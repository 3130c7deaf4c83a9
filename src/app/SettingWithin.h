#pragma once
// A stored number that is used as an index, a limit or a divisor, read within its range: a
// hand-edited value outside it would stop the receiver further on (a model row that does not
// exist, a frequency that overflows the VFO's tenths of a hertz, a division by zero).

#include <QString>
#include <cstdint>

// `stored` when it lies in low..high; otherwise `fallback` (the model table's or the key's
// default), with one trace line that names the section, the key and both values.
int32_t SettingWithin(const QString& section, const QString& key, int32_t stored, int32_t fallback, int32_t low,
                      int32_t high);
// The key read as a Long, `fallback` when missing or unreadable, then held to low..high as above.
int32_t GetSettingLongWithin(const QString& section, const QString& key, int32_t fallback, int32_t low, int32_t high);
