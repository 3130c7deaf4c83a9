#pragma once
// The trace log: in trace mode each line goes to the list of the log window and is appended to
// "RovuvOZI.log" in the program folder; outside trace mode nothing is written.

#include <QWidget>

class QListWidget;
class QPushButton;

class frmLog : public QWidget {
    Q_OBJECT
public:
    // Creates the window, hidden (Form_Initialize and Form_Load): in trace mode the log file in
    // programFolder is truncated and given its header line; start-up then shows the window.
    explicit frmLog(const QString& programFolder);
    ~frmLog() override;

    // One trace line; costs only the TraceOn test outside trace mode. A file error goes to the
    // caller after the line has been added to the list.
    static void AddLog(const QString& text);

    static QString LogFileName();

    QListWidget* lstLog;
    QPushButton* cmdClose;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cmdClose_Click();
};
