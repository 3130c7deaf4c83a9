/*
 * Make takes the records in order, skips those whose Duration is not positive and has Line format
 * the rest.
 */
#include "recorder/CueList.h"

#include "app/VB.h"

#include <cmath>
#include <cstdlib>

namespace CueList {

QString SecondsToHMS(float seconds) {
    // Converting NaN or infinity to an integer is undefined, so both become 0 here.
    const auto whole = std::isfinite(seconds) && seconds > 0 ? int64_t(seconds) : int64_t(0);
    const auto two = [](int64_t n) { return QString::number(n).rightJustified(2, QChar('0')); };
    return two(whole / 3600) + QChar(':') + two(whole / 60 % 60) + QChar(':') + two(whole % 60);
}

int64_t Duration(const LogRecord& record, int32_t rate, int32_t bytesPerSample) {
    if (rate <= 0 || bytesPerSample <= 0) return 0;
    const double bytes = double(int64_t(record.EndOffset) - record.StartOffset);
    // 66150 one-byte samples at a rate of 44100 give 1.5 + 0.5, so 2.
    return int64_t(VB::Int(bytes / rate / bytesPerSample + 0.5));
}

QString Line(const LogRecord& record, int64_t duration) {
    // Cut, not rounded, and without its sign: 71005000 gives 7100.
    const int64_t kHz = std::abs(int64_t(record.Frequency) / 10000);
    return QString::number(kHz).rightJustified(6) + QChar(' ') +
           record.LogDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QChar(' ') +
           SecondsToHMS(float(duration));
}

Lines Make(const std::vector<LogRecord>& records, int32_t count, int32_t rate, int32_t bytesPerSample) {
    Lines lines;
    for (int32_t i = 0; i < count && size_t(i) < records.size(); ++i) {
        const int64_t duration = Duration(records[size_t(i)], rate, bytesPerSample);
        if (duration <= 0) continue;
        lines.text.append(Line(records[size_t(i)], duration));
        // Grows in step with text; skipped records leave gaps in these indexes.
        lines.records.push_back(i);
    }
    return lines;
}

}  // namespace CueList
