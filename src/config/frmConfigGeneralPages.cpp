// The General and Soundcard pages: the receiver and rig lists, the general options, the
// recordings folder and the process priority; the sound devices and the I/Q corrections.

#include "config/frmConfig.h"

#include "config/ConfigControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace ConfigControls;

// Builds the General and the Soundcard page in the same two steps: first the widgets, whose
// pointers go into frmConfig's members, then the layouts that place them. The order of the first
// step is free for the most part, but the layout step uses the stored pointers and so has to come
// second. The lists get no entries here and the sliders' labels start with fixed text, so later
// code has to fill the lists and keep the labels in step with the sliders.
void frmConfig::BuildGeneralPage(QFrame& page) {
    cboSDRModel = List(page, "cboSDRModel", QStringLiteral("Select SDR Model"));
    cboHamLibModel = List(page, "cboHamLibModel", QStringLiteral("Select HamLib Rig"));
    // Fixed pitch keeps the rig numbers in a column; the open list is as wide as its rows.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    cboHamLibModel->setFont(fixed);
    // With this policy the closed box takes its width from the minimum of 20 characters set next,
    // not from its longest entry, so long rig names can't widen the page.
    cboHamLibModel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboHamLibModel->setMinimumContentsLength(20);
    // The open list has its own width, independent of the closed box. In a fixed pitch font forty
    // times "M" measures forty characters of any kind, twice the 20 of the closed box.
    cboHamLibModel->view()->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(40, u'M')));
    txtSaveRecordingsPath = TextBox(page, "txtSaveRecordingsPath", QStringLiteral("app.path"),
                                    QStringLiteral("Path where recordings will be saved"));
    // Read-only stops typing but still lets the user select and copy the path, and code can still
    // set it.
    txtSaveRecordingsPath->setReadOnly(true);
    cmdSavePath = Button(page, "cmdSavePath", QStringLiteral("Set Save Recordings Path"));
    const QString priorityTip = QStringLiteral("Set Process Priority when ON is clicked - Default is Realtime");
    lblProcessPriority = Label(page, QStringLiteral("lblProcessPriority_23"), QStringLiteral("Process Priority"), priorityTip);
    cboRunPriority = List(page, "cboRunPriority", priorityTip, true);
    // setEditText reaches only the text field of an editable combo box. It shows the word without
    // adding or selecting an entry, so it works while the list is still empty.
    cboRunPriority->setEditText(QStringLiteral("Realtime"));

    chkUseSPL = CheckBox(page, "chkUseSPL", QStringLiteral("Use Intel SPL ?"), QStringLiteral("Click to use Intel SPL"));
    chkKBDSupport = CheckBox(page, "chkKBDSupport", QStringLiteral("Keyboard Support"),
                             QStringLiteral("Use Keyboard to Adjust Scrollable Labels ?"));
    chkAutoTrackPresets = CheckBox(page, "chkAutoTrackPresets", QStringLiteral("Auto-Track Presets"),
                                   QStringLiteral("Automatically Update Presets with SDR Settings (exc. Frequency)"));
    chkScrollWheelEnableOverScope =
        CheckBox(page, "chkScrollWheelEnableOverScope", QStringLiteral("ScrollWheel Tune over 'scope?"),
                 QStringLiteral("Click to enable Tuning by ScrollWheel over the Spectrum Display"));
    chkEnableEncoder = CheckBox(page, "chkEnableEncoder", QStringLiteral("Enable Shaft Encoder"),
                                QStringLiteral("Enable Shaft Encoder Support"));
    chkShaftAutoRate = CheckBox(page, "chkShaftAutoRate", QStringLiteral("Shaft Encoder Auto Rate"));
    chkAutoStartSDR = CheckBox(page, "chkAutoStartSDR", QStringLiteral("Power On SDR on Start-Up"));
    chkShowClock = CheckBox(page, "chkShowClock", QStringLiteral("Show Clock ?"), QStringLiteral("Show UTC Clock"));
    // The user can't click a disabled box, but setChecked still works on it, which is how the
    // colour page's Defaults button ticks it.
    chkShowClock->setEnabled(false);
    FormCaptionOffOnPwrOn = CheckBox(page, "FormCaptionOffOnPwrOn", QStringLiteral("Title Bar Off"),
                                     QStringLiteral("Turn off Title Bar of Application"));

    auto* grid = new QGridLayout(&page);
    auto* left = new QVBoxLayout;
    left->addWidget(DeviceLabel(5, QStringLiteral("SDRModel"), page));
    left->addWidget(cboSDRModel);
    left->addWidget(DeviceLabel(20, QStringLiteral("Hamlib Model"), page));
    left->addWidget(cboHamLibModel);
    // This stretch and the one after the button share the spare height equally, so the recordings
    // widgets float between the lists at the top and the priority at the bottom.
    left->addStretch();
    left->addWidget(txtSaveRecordingsPath);
    left->addWidget(cmdSavePath);
    left->addStretch();
    left->addWidget(lblProcessPriority);
    left->addWidget(cboRunPriority);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    // The list gives the order from top to bottom; a new check box must be added here too, or no
    // layout will place it.
    for (QCheckBox* box : {chkUseSPL, chkKBDSupport, chkAutoTrackPresets, chkScrollWheelEnableOverScope, chkEnableEncoder,
                           chkShaftAutoRate, chkAutoStartSDR, chkShowClock, FormCaptionOffOnPwrOn}) {
        right->addWidget(box);
    }
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1, Qt::AlignRight | Qt::AlignTop);
    // The left column takes the spare width, so the lists and the path box grow while the check
    // boxes stay at the right edge.
    grid->setColumnStretch(0, 1);
}

void frmConfig::BuildSoundcardPage(QFrame& page) {
    cboPlayDevices = List(page, "cboPlayDevices", QStringLiteral("Select AF Output Device"));
    cboCapDevices = List(page, "cboCapDevices", QStringLiteral("Select Audio Input Device"));
    // Both sliders have a range that is symmetrical about 0, which leaves equal room for a
    // correction in either direction. The labels beside them are written for a value of 0.
    sldPhaseAngle = Slider(page, "sldPhaseAngle", -9000, 9000, 50, 100);
    lblPhaseAngle = Label(page, QStringLiteral("lblPhaseAngle"), QStringLiteral("0.00 Degrees"));
    sldAmpBalance = Slider(page, "sldAmpBalance", -10000, 10000, 10, 200);
    lblAmplitudeGain = Label(page, QStringLiteral("lblAmplitudeGain"), QStringLiteral("0.000 Gain"));
    chkADCDelayBitCorrection = CheckBox(page, "chkADCDelayBitCorrection", QStringLiteral("1 Bit Correction for ADC"));

    auto* grid = new QGridLayout(&page);
    grid->addWidget(DeviceLabel(0, QStringLiteral("AF OUT Device"), page), 0, 0);
    // The device lists span columns 1 and 2, while the slider rows below need column 2 for their
    // value labels.
    grid->addWidget(cboPlayDevices, 0, 1, 1, 2);
    grid->addWidget(DeviceLabel(1, QStringLiteral("IF IN Device"), page), 1, 0);
    grid->addWidget(cboCapDevices, 1, 1, 1, 2);
    grid->addWidget(DeviceLabel(19, QStringLiteral("Phase Correction"), page), 2, 0);
    grid->addWidget(sldPhaseAngle, 2, 1);
    grid->addWidget(lblPhaseAngle, 2, 2);
    grid->addWidget(DeviceLabel(22, QStringLiteral("Gain Correction"), page), 3, 0);
    grid->addWidget(sldAmpBalance, 3, 1);
    grid->addWidget(lblAmplitudeGain, 3, 2);
    grid->addWidget(chkADCDelayBitCorrection, 4, 0, 1, 2, Qt::AlignLeft);
    // Column 1 takes the spare width, so the sliders get as long as the page allows, which makes
    // fine settings easier with the mouse.
    grid->setColumnStretch(1, 1);
    // Row 5 is empty and takes the spare height, keeping the rows above together at the top.
    grid->setRowStretch(5, 1);
}
