#pragma once
// The splash window shown while start-up runs and while a band plan is loaded: a small black
// window without a title bar, centred, reading "Loading Bandplans" twice.

#include <QWidget>

class QLabel;

class frmSplash1 : public QWidget {
    Q_OBJECT
public:
    frmSplash1();
    // Qt runs the event loop once while it shows a splash window: a nested loop, counted as one.
    void setVisible(bool visible) override;

    QLabel* lblTitle;
    QLabel* lblBandPlan;  // band-plan loading puts the band plan's name here
};
