/*
 * Keeps the state of a call made in three steps: a loaded library, a function found in it, and the
 * call that uses the function up. A successful step clears the last error and a failed one records
 * its own through Fail; only arguments that cannot be passed throw.
 */
#include "tuning/clsDllCall.h"

#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "platform/LoadedLibrary.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"

#include <QFile>
#include <array>

namespace {
const QString CallErrorTitle = QStringLiteral("Function call error");
}  // namespace

// 2.5 goes as 2 and 3.5 as 4; a negative number is sign-extended over the word, so its low half is
// still the same 32-bit value.
intptr_t clsDllCall::Argument::Word() const {
    return isAddress_ ? reinterpret_cast<intptr_t>(address_) : VB::CLng(number_);
}

// Defined here, where LoadedLibrary is a complete type, because the unique_ptr needs that to
// delete it.
clsDllCall::clsDllCall() = default;
clsDllCall::~clsDllCall() = default;

void clsDllCall::Fail(int32_t code, const QString& description, const QString& title) {
    lastErrorCode_ = code;
    lastErrorDesc_ = description;
    if (onScreenErrors_) {
        Dialogs().MsgBox(description, MsgBoxStyle::Critical | MsgBoxStyle::OKOnly, title);
    } else {
        // The text for a missing export holds a line break, replaced here to keep the trace entry
        // on one line.
        ErrorPolicy::TraceLine(QStringLiteral("clsDllCall:Error %1 ").arg(code) +
                               QString(description).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    }
}

void clsDllCall::LibraryName(const QString& name) {
    // The old library goes first, so a failed load leaves none held and an empty name.
    library_.reset();
    libraryName_.clear();
    if (name.isEmpty()) return;
    library_ = LoadedLibrary::OpenFile(QFile::encodeName(name).toStdString());
    if (!library_) {
        Fail(1, QStringLiteral("Cannot find library \"%1\"").arg(name), CallErrorTitle);
        return;
    }
    libraryName_ = name;
    lastErrorCode_ = 0;
    lastErrorDesc_.clear();
}

void clsDllCall::FunctionName(const QString& name) {
    // Without a library the lookup fails with code 2, like a missing export.
    function_ = library_ ? library_->Symbol(name.toLatin1().toStdString()) : nullptr;
    if (function_ == nullptr) {
        Fail(2,
             QStringLiteral("Cannot find function entry point for \"%1\"\r\nNote: function names are case sensitive, "
                            "check out you function spelling!")
                 .arg(name),
             CallErrorTitle);
        return;
    }
    lastErrorCode_ = 0;
    lastErrorDesc_.clear();
}

int32_t clsDllCall::CallFunction(const std::vector<Argument>& FuncParams) {
    if (function_ == nullptr) {
        Fail(3, QStringLiteral("Function not defined!"), QStringLiteral("Call function error"));
        return 0;
    }
    // This throw and an overflow in Word both come before function_ is cleared, so the function
    // found can still be called.
    if (FuncParams.size() > 4) throw InvalidCallError("clsDllCall.CallFunction");
    std::array<intptr_t, 4> w{};
    for (size_t k = 0; k < FuncParams.size(); ++k) w[k] = FuncParams[k].Word();

    // Consumed before the call, so that a call the function makes back into this object starts
    // from a clean state.
    void* const function = function_;
    function_ = nullptr;
    using W = intptr_t;
    int32_t result = 0;
    switch (FuncParams.size()) {
    case 0: result = reinterpret_cast<int32_t (*)()>(function)(); break;
    case 1: result = reinterpret_cast<int32_t (*)(W)>(function)(w[0]); break;
    case 2: result = reinterpret_cast<int32_t (*)(W, W)>(function)(w[0], w[1]); break;
    case 3: result = reinterpret_cast<int32_t (*)(W, W, W)>(function)(w[0], w[1], w[2]); break;
    default: result = reinterpret_cast<int32_t (*)(W, W, W, W)>(function)(w[0], w[1], w[2], w[3]); break;
    }
    lastErrorCode_ = 0;
    lastErrorDesc_.clear();
    return result;
}
