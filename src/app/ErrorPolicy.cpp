#include "app/ErrorPolicy.h"

#include "app/PublicVars.h"
#include "app/frmLog.h"

namespace ErrorPolicy {

bool ErrorsSkipped() { return !PublicVars.RunningInIDE; }

void TraceLine(const QString& text) {
    try {
        frmLog::AddLog(text);
    } catch (const VBError&) {
        // The line is in the log window's list; only the file misses it.
    }
}

void TraceSkipped(const char* where, const VBError& error) {
    TraceLine(QStringLiteral("%1:Error %2 skipped: %3")
                  .arg(QString::fromUtf8(where))
                  .arg(error.Number())
                  .arg(QString::fromStdString(error.what())));
}

}  // namespace ErrorPolicy
