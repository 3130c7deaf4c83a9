// On X11 the window manager's close of a window that a modal dialog blocks, which Qt alone drops,
// cancels the dialog and closes the window once the dialog's handler has returned. The program
// (child/BlockedClosesChild.cpp) runs on a virtual X server of the test's own; where none can
// start, the test is skipped.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// Xvfb on the first free display, for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        server_.setStandardErrorFile(QProcess::nullDevice());
        // It writes the display's number on its output once clients can connect.
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (!server_.waitForStarted(5000)) return;
        const QDeadlineTimer deadline(20000);
        while (!server_.canReadLine() && server_.state() == QProcess::Running && !deadline.hasExpired()) {
            server_.waitForReadyRead(100);
        }
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start.
    QByteArray Name() const { return name_; }

private:
    QProcess server_;
    QByteArray name_;
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager sends when the user closes a window by its title bar.
void SendDeleteWindow(xcb_connection_t* connection, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace

TEST(BlockedClosesOnX11, TheWindowManagersCloseOverAModalDialogCancelsItAndClosesTheWindow) {
    const VirtualDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no X server can start here (Xvfb)";
    xcb_connection_t* windowManager = xcb_connect(display.Name().constData(), nullptr);
    const struct Disconnect {
        xcb_connection_t* connection;
        ~Disconnect() { xcb_disconnect(connection); }
    } disconnect{windowManager};
    ASSERT_EQ(xcb_connection_has_error(windowManager), 0);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromLatin1(display.Name()));
    env.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/blocked_closes_child"), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    const QDeadlineTimer shown(20000);
    while (!program.canReadLine() && program.state() == QProcess::Running && !shown.hasExpired()) {
        program.waitForReadyRead(100);
    }
    const QStringList window = QString::fromUtf8(program.readLine()).trimmed().split(u' ');
    ASSERT_EQ(window.size(), 2);
    ASSERT_EQ(window[0], QStringLiteral("window"));

    SendDeleteWindow(windowManager, window[1].toUInt());
    const bool ended = program.waitForFinished(20000);
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the close was dropped: the dialog is still open";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The dialog was cancelled (QDialog::Rejected) and its handler returned before the close.
    EXPECT_EQ(QString::fromUtf8(program.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"dialog 0", "closed"}));
}
