/*
 * Checks the library's version text, then its build number, and asks the user about each failure.
 * A No ends the check at once with false; a Yes goes on to the next test.
 */
#include "app/DSPLibraryCheck.h"

#include "app/App.h"
#include "platform/UserDialogs.h"

namespace {

constexpr int32_t RequiredBuild = 330;
const QString Title = QStringLiteral("frmSupervisor.Initialise");

bool Continue(const QString& prompt)
{
    // Any answer but Yes, such as a closed box, counts as No.
    return Dialogs().MsgBox(prompt, MsgBoxStyle::YesNo, Title) == MsgBoxResult::Yes;
}

}  // namespace

bool CheckDSPLibrary(const std::string& dllVersion, int32_t dllBuild, const std::string& dllPath)
{
    const QString version = QString::fromStdString(dllVersion);
    if (version.trimmed().isEmpty()) {
        const QString prompt =
            QStringLiteral("FATAL ERROR - Unable to locate Dorur.DLL\n") +
            QStringLiteral("Dorur.DLL should be located in ") +
            App::Path() + QStringLiteral("\n") +
            QStringLiteral("Or ") + qEnvironmentVariable("windir") + QStringLiteral("\\system32\n") +
            QStringLiteral("Continue anyway ?");
        if (!Continue(prompt)) return false;
    }
    // Tested even after a Yes to the first box, so a missing library with build 0 asks twice.
    // Build 329 asks, 330 passes.
    if (dllBuild < RequiredBuild) {
        const QString prompt =
            QStringLiteral("FATAL ERROR - Incorrect Version of Dorur.DLL found at ") +
            QString::fromStdString(dllPath) + QStringLiteral("\n") +
            QStringLiteral("Version found is ") + version + QStringLiteral("\n") +
            QStringLiteral("Version must be 1.0.0.") + QString::number(RequiredBuild) +
            QStringLiteral(" or greater \n") + QStringLiteral("Continue anyway ?");
        if (!Continue(prompt)) return false;
    }
    return true;
}
