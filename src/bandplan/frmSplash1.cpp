/*
 * Shows two centred text lines in a black, frameless splash window, red above light red, both
 * starting with the same loading text. The constructor builds and centres the window but does not
 * show it; showing and hiding go through setVisible.
 */
#include "bandplan/frmSplash1.h"

#include "platform/NestedLoops.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& colour) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // it may name band-plan files
    label->setText(QStringLiteral("Loading Bandplans"));
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(QFont(QStringLiteral("Tahoma"), 12));
    label->setStyleSheet(QStringLiteral("color: %1; background: black;").arg(colour));
    return label;
}
}  // namespace

frmSplash1::frmSplash1() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash1"));
    setStyleSheet(QStringLiteral("background: black;"));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* inner = new QVBoxLayout(frame);
    lblTitle = MakeLabel(frame, "lblTitle", QStringLiteral("#FF0000"));
    lblBandPlan = MakeLabel(frame, "lblBandPlan", QStringLiteral("#FF8080"));
    inner->addWidget(lblTitle);
    inner->addWidget(lblBandPlan);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    resize(300, 100);
    // There may be no primary screen, and the window then keeps its default place. Centring needs
    // the size set just above: on a 1920 by 1080 screen at the origin, (959, 539) - (149, 49) puts
    // the corner at (810, 490).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void frmSplash1::setVisible(bool visible) {
    // Declared before the base call, so that it lasts until QWidget::setVisible has returned.
    const NestedLoops::Running running;
    QWidget::setVisible(visible);
}
