#include "app/frmLog.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/PublicVars.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
frmLog* logWindow = nullptr;
QString logFileName;
bool addLogBusy = false;

// Writes one line to the log file and closes it again; returns why that failed, empty when it
// worked. The line that starts the log replaces whatever holds the log's name, a link included,
// instead of truncating what it points at; the later lines never follow a link either.
QString WriteLine(bool start, const QString& text) {
    const QByteArray path = QFile::encodeName(logFileName);
    const auto failure = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    if (start && ::unlink(path.constData()) != 0 && errno != ENOENT) return failure();
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (start ? O_EXCL : O_APPEND);
    const int fd = ::open(path.constData(), flags, 0644);
    if (fd < 0) return failure();
    QFile file;
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
        file.write((text + QStringLiteral("\r\n")).toUtf8()) >= 0 && file.flush()) {
        return {};
    }
    return file.errorString();
}
}  // namespace

frmLog::frmLog(const QString& programFolder)
    : lstLog(new QListWidget(this)), cmdClose(new QPushButton(QStringLiteral("&Close"), this)) {
    setObjectName(QStringLiteral("frmLog"));
    lstLog->setObjectName(QStringLiteral("lstLog"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    resize(444, 327);  // 6660 x 4905 twips
    connect(cmdClose, &QPushButton::clicked, this, &frmLog::cmdClose_Click);
    logWindow = this;

    logFileName = QDir(programFolder).filePath(QStringLiteral("RovuvOZI.log"));
    if (!PublicVars.TraceOn) return;
    const QLocale locale;
    const QString failure =
        WriteLine(true, QStringLiteral("RovuvOZI Log File Started at Date=") +
                                           locale.toString(QDate::currentDate(), QLocale::ShortFormat) +
                                           QStringLiteral(" Time=") +
                                           locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    if (!failure.isEmpty()) {
        // Said once; the trace then goes to the window's list only.
        Dialogs().MsgBox(QStringLiteral("Unable to create the log file ") + logFileName + QStringLiteral("\n") +
                             failure + QStringLiteral("\nThe trace goes on in the log window only."),
                         MsgBoxStyle::Exclamation | MsgBoxStyle::OKOnly, App::Title());
        logFileName.clear();
    }
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                   QStringLiteral(" Log Display"));
    lstLog->clear();
}

frmLog::~frmLog() {
    if (logWindow == this) logWindow = nullptr;
}

QString frmLog::LogFileName() { return logFileName; }

void frmLog::AddLog(const QString& text) {
    if (!PublicVars.TraceOn) return;
    // Dropped when entered again: only a line traced while this one is listed (its layout), never a user request.
    BusyGuard busy(addLogBusy);
    if (!busy) return;
    if (logWindow != nullptr) {
        // Each addition lays the whole list out again to show the new last line: each distinct
        // line is measured once, here (a trace repeats its lines, a step failing at every block),
        // so that neither that layout nor a long trace measures its lines again.
        QListWidget* list = logWindow->lstLog;
        list->addItem(text);
        const int row = list->count() - 1;
        QHash<QString, QSize>& sizes = logWindow->lineSizes_;
        auto size = sizes.constFind(text);
        if (size == sizes.cend()) size = sizes.insert(text, list->sizeHintForIndex(list->model()->index(row, 0)));
        list->item(row)->setSizeHint(*size);
        list->setCurrentRow(row);
    }
    if (logFileName.isEmpty()) return;
    const QString failure = WriteLine(false, text);
    if (!failure.isEmpty()) {
        throw FileAccessError((logFileName + QStringLiteral(" (") + failure + u')').toStdString());
    }
}

void frmLog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!PublicVars.TraceOn) return;
    const QSize button = cmdClose->sizeHint();
    cmdClose->setGeometry((width() - button.width()) / 2, height() - button.height(), button.width(),
                          button.height());
    lstLog->setGeometry(0, 0, width(), height() - button.height());
}

void frmLog::cmdClose_Click() { hide(); }
