#pragma once
// The one helper for procedures whose failing steps are skipped: outside development mode a
// VBError in the step is written to the trace log and the procedure goes on with its next step;
// in development mode (PublicVars.RunningInIDE) the error is not caught, unless the procedure
// skips its errors always.

#include "platform/VBError.h"

#include <QString>
#include <utility>

namespace ErrorPolicy {

bool ErrorsSkipped();
// One trace line (frmLog::AddLog) whose failure is skipped in both modes: a log that cannot be
// written never stops its caller.
void TraceLine(const QString& text);
// The trace line of a skipped error; a failed trace leaves it skipped.
void TraceSkipped(const char* where, const VBError& error);

// When a failing step is skipped: outside development mode only, or always (a procedure whose
// errors are never reported).
enum class Skip { OutsideDevelopment, Always };

// Runs one step; true when it completed, false when it failed and was skipped.
template <typename Step>
bool RunStep(const char* where, Step&& step, Skip skip = Skip::OutsideDevelopment) {
    if (skip == Skip::OutsideDevelopment && !ErrorsSkipped()) {
        std::forward<Step>(step)();
        return true;
    }
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const VBError& error) {
        TraceSkipped(where, error);
        return false;
    }
}

// A step's condition: one that cannot be evaluated counts as holding, so that the steps it
// guards run and fail on their own.
template <typename Test>
bool Holds(const char* where, Test&& test, Skip skip = Skip::OutsideDevelopment) {
    bool held = true;
    RunStep(where, [&] { held = std::forward<Test>(test)(); }, skip);
    return held;
}

// The steps of one procedure under its policy.
class Steps {
public:
    explicit Steps(const char* where, Skip skip = Skip::OutsideDevelopment) : where_(where), skip_(skip) {}

    template <typename Step>
    bool Run(Step&& step) const { return RunStep(where_, std::forward<Step>(step), skip_); }
    template <typename Test>
    bool Holds(Test&& test) const { return ErrorPolicy::Holds(where_, std::forward<Test>(test), skip_); }

private:
    const char* where_;
    Skip skip_;
};

}  // namespace ErrorPolicy
