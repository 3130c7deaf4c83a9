/*
 * Collects details of the running program and the vector library into a Facts record, and
 * separately turns such a record into the page's text. Text uses only the record it is given, so
 * it can be called with facts from elsewhere.
 */
#include "config/AboutText.h"

#include "app/App.h"
#include "app/CFileVersionInfo.h"
#include "dsp/Dorur.h"

#include <QCoreApplication>
#include <QStringList>

namespace AboutText {

QString Text(const Facts& facts) {
    const QStringList paragraphs{
        QStringLiteral("%1 Executable=%2,  Ver=%3.%4.%5")
            .arg(facts.product, facts.executable)
            .arg(facts.major)
            .arg(facts.minor)
            .arg(facts.revision),
        QStringLiteral(" Dorur.DLL=%1,  Ver=%2").arg(facts.libraryPath, facts.libraryVersion),
        facts.legalCopyright,
        facts.comments,
        QStringLiteral("Help and Support at ") + facts.support,
    };
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

Facts OfThisProgram() {
    Facts facts;
    facts.product = App::Title();
    facts.executable = QCoreApplication::applicationFilePath();
    facts.major = App::Major();
    facts.minor = App::Minor();
    facts.revision = App::Revision();
    facts.libraryPath = QString::fromStdString(Dorur::DLLPath);
    facts.libraryVersion = QString::fromStdString(Dorur::DLLVersion);
    CFileVersionInfo version;
    // Uses the path stored above, so facts.executable must be filled first.
    version.FullPathName(facts.executable);
    facts.legalCopyright = version.LegalCopyright();
    facts.comments = version.Comments();
    facts.support = QStringLiteral(ROVUVOZI_SUPPORT);
    return facts;
}

}  // namespace AboutText
