// The real message box, answered as a user would: outside text in its prompt is shown as it
// stands.

#include "platform/UserDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBox, APromptHoldingMarkupIsShownAsItStands) {
    const QString prompt = QStringLiteral("Unable to open <h1>big</h1><font color=red>x</font>.wav");
    QString shown;
    Qt::TextFormat format = Qt::RichText;
    // Read when the box's own loop runs, then answered.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        format = label->textFormat();
        box->accept();
    });
    Dialogs().MsgBox(prompt, MsgBoxStyle::OKOnly, QStringLiteral("RovuvOZI"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, prompt);
}

// A notice names a device or a file from the settings too; it stays open while the caller goes on,
// and the windows behind it stay usable: it is not modal.
TEST(MessageBox, ANoticeHoldingMarkupIsShownAsItStands) {
    const QString prompt = QStringLiteral("Unable to open <img src=\"/dev/stdin\"><font size=7>x</font>");
    Dialogs().Notice(prompt, QStringLiteral("RovuvOZI"));
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(widget); shown != nullptr && shown->isVisible()) box = shown;
    }
    ASSERT_NE(box, nullptr);
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), prompt);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    box->close();
}
