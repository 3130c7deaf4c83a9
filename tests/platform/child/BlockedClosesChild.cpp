// A program on the X server that DISPLAY names: its window, with a modal dialog open over it as a
// handler's question is (the program's own dialogs, in a nested loop). Once the dialog shows it
// prints the window's X id; then what follows, a line each: the dialog's result and the window's
// close. It ends when its window has closed.
//
//     blocked_closes_child

#include "platform/UserDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

void Say(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

class Window final : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        Say(QStringLiteral("closed"));
        QWidget::closeEvent(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.resize(320, 200);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        QDialog dialog(&window);
        dialog.resize(160, 100);
        // Told from inside the dialog's own loop, once it blocks the window.
        QTimer::singleShot(0, &dialog, [&window] { Say(QStringLiteral("window %1").arg(window.winId())); });
        Say(QStringLiteral("dialog %1").arg(Dialogs().ShowModal(dialog)));
    });
    return QApplication::exec();
}
