#pragma once
// The trace log: in trace mode each line goes to the list of the log window and is appended to
// "RovuvOZI.log" in the program folder; outside trace mode nothing is written.

#include <QHash>
#include <QSize>
#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

class frmLog : public QWidget {
    Q_OBJECT
public:
    // Creates the window, hidden (Form_Initialize and Form_Load): in trace mode the log file in
    // programFolder is truncated and given its header line; start-up then shows the window. A
    // log file that cannot be made is reported in a message box, and the trace goes on without
    // it, in the list only.
    explicit frmLog(const QString& programFolder);
    ~frmLog() override;

    // One trace line; costs only the TraceOn test outside trace mode. When the file cannot be
    // written, FileAccessError goes to the caller after the line has been added to the list.
    static void AddLog(const QString& text);

    // The log file; empty when it could not be made.
    static QString LogFileName();

    QListWidget* lstLog;
    QPushButton* cmdClose;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cmdClose_Click();

    QHash<QString, QSize> lineSizes_;  // each distinct line's size in the list, measured once
};
