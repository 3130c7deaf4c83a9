#include "app/ErrorPolicy.h"

#include "app/PublicVars.h"
#include "app/frmLog.h"

namespace ErrorPolicy {

bool ErrorsSkipped() { return !PublicVars::RunningInIDE; }

void TraceSkipped(const char* where, const VBError& error) {
    frmLog::AddLog(QStringLiteral("%1:Error %2 skipped: %3")
                       .arg(QString::fromUtf8(where))
                       .arg(error.Number())
                       .arg(QString::fromStdString(error.what())));
}

}  // namespace ErrorPolicy
