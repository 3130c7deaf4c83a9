#pragma once
// The lines of the recorder panel's cue list: one per catalogue record that lasts a second or
// more, with the record it stands for, so that a line always reaches its own record.

#include "app/PublicTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace CueList {

// The list's heading when the file has a catalogue, and when it has none.
inline const QString Headers = QStringLiteral(" F(KHz)   Date      Time   Duration");
inline const QString NoTracks = QStringLiteral("No Track Information Found");

struct Lines {
    QStringList text;
    std::vector<int32_t> records;  // the catalogue record of each line
};

// "hh:mm:ss" of the whole seconds in `seconds`; at least two digits each, more hours when there
// are; negative or not finite reads as 0.
QString SecondsToHMS(float seconds);

// Whole seconds of the record, halves up, in a file of `rate` samples a second of
// `bytesPerSample` bytes each.
int64_t Duration(const LogRecord& record, int32_t rate, int32_t bytesPerSample);

// The kHz (right-aligned in six characters; wider numbers as they are), date, time and duration.
QString Line(const LogRecord& record, int64_t duration);

// The lines of the first `count` records.
Lines Make(const std::vector<LogRecord>& records, int32_t count, int32_t rate, int32_t bytesPerSample);

}  // namespace CueList
