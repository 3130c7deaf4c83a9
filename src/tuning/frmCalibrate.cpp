/*
 * Works out a DDS reference clock from a typed frequency and the driver's last tuning word, and
 * writes it to the driver on request. A change of the entry box, the constructor's own first fill
 * included, runs txtOfficialFreq_Change, which leaves its result in newClock_ and has
 * EnableNewClock set the buttons. Try and Apply send newClock_ through SetClock, Cancel sends
 * oldClock_ the same way. oldClock_ is read once at opening, so a cancel undoes any number of
 * tries.
 */
#include "tuning/frmCalibrate.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "tuning/DDSChip.h"
#include "tuning/clsVFO.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Whole hertz in groups split by spaces: 7100000 shows as 7 100 000. The entry box is filled in
// this form too, so its handler has to read past the spaces.
QString Hz(double value) { return VB::Format(value, QStringLiteral("#0 000 000")); }

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Left to itself, QLabel guesses the format and may render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A read-only value, framed as an entry box is.
QLabel* ValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

frmCalibrate::frmCalibrate(clsVFO& vfo, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblOfficialFreq(Caption(QStringLiteral("Official Freq"), this)),
      txtOfficialFreq(new QLineEdit(this)),
      lblCurrentTunedFreq(ValueLabel("lblCurrentTunedFreq", this)),
      lblDDSClkInCurrent(ValueLabel("lblDDSClkInCurrent", this)),
      lblDDSClkinNew(ValueLabel("lblDDSClkinNew", this)),
      cmdTry(Button("cmdTry", QStringLiteral("&Try It"), this)),
      cmdApply(Button("cmdApply", QStringLiteral("&Apply"), this)),
      cmdCancel(Button("cmdCancel", QStringLiteral("&Cancel"), this)),
      vfo_(vfo),
      driver_(vfo.OscType()) {
    setObjectName(QStringLiteral("frmCalibrate"));
    setModal(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    lblOfficialFreq->setObjectName(QStringLiteral("lblOfficialFreq"));
    txtOfficialFreq->setObjectName(QStringLiteral("txtOfficialFreq"));
    txtOfficialFreq->setToolTip(QStringLiteral("Published Frequency in Hz"));
    txtOfficialFreq->setAlignment(Qt::AlignRight);
    lblCurrentTunedFreq->setToolTip(QStringLiteral("Currently Tuned Frequency"));
    // Enter in the entry box presses Apply, once that button is enabled.
    cmdApply->setDefault(true);

    auto* grid = new QGridLayout;
    const auto addRow = [&](int row, QLabel* caption, QWidget* value) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        grid->addWidget(Caption(QStringLiteral("Hz"), this), row, 2);
    };
    addRow(0, lblOfficialFreq, txtOfficialFreq);
    addRow(1, Caption(QStringLiteral("Current Tuned Freq"), this), lblCurrentTunedFreq);
    addRow(2, Caption(QStringLiteral("DDS CLKIN (Current)"), this), lblDDSClkInCurrent);
    addRow(3, Caption(QStringLiteral("DDS CLKIN (New)"), this), lblDDSClkinNew);
    // Measured in the dialog's font, so setFont must have run before this.
    grid->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("0 000 000 000")) + 12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdTry);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtOfficialFreq, &QLineEdit::textChanged, this, &frmCalibrate::txtOfficialFreq_Change);
    connect(cmdTry, &QPushButton::clicked, this, &frmCalibrate::cmdTry_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmCalibrate::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCalibrate::cmdCancel_Click);
    // newClock_ is still 0 here, so Try and Apply start disabled and stay so if the first tuning
    // word tells no clock.
    EnableNewClock();

    setWindowTitle(App::Title() + QStringLiteral(" - Calibrate DDS CLKIN"));
    // Must precede the clock read below and the filling of the entry box, whose handler calls the
    // driver too.
    if (!driver_) throw NoObjectError("frmCalibrate: clsVFO.OscType");
    oldClock_ = driver_->ClkIn();
    // The VFO counts in tenths of a hertz, the dialog in whole hertz: 71000000 becomes 7100000.
    const int32_t tuned = VB::CLng(vfo.TunedFrequency() / 10.0);
    lblCurrentTunedFreq->setText(Hz(tuned));
    lblDDSClkInCurrent->setText(Hz(oldClock_));
    // Has to come last: it fires textChanged, and the handler needs the connection and a driver
    // that exists.
    txtOfficialFreq->setText(Hz(tuned));
}

// The oscillator frequency that belongs to the official frequency is the one the VFO itself
// computes for it, multipliers and calibration offset included: the driver's word was made from
// that frequency, whatever the receiver does with the oscillator's output.
void frmCalibrate::txtOfficialFreq_Change() {
    ErrorPolicy::RunStep("frmCalibrate.txtOfficialFreq_Change", [&] {
        const int32_t official = VB::CLng(VB::Val(txtOfficialFreq->text()));
        if (official == 0) {
            Dialogs().MsgBox(QStringLiteral("Official Frequency must not be ZERO"), MsgBoxStyle::OKOnly, App::Title());
            return;
        }
        const int32_t f = vfo_.OscFrequencyOf(official * 10.0);  // 0.1 Hz
        const int32_t word = driver_->CurrentTuningWord();
        // 0: the driver never sends a word; 2: the last frequency had none (at or above half the
        // clock). Neither tells the clock.
        if (f == 0 || word == 0 || word == 2) return;
        // A DDS puts out clock x word / 2^32, solved here for the clock; the last division turns
        // tenths of a hertz into hertz. With f = 100000000 (10 MHz) and word = 1073741824 (2^30)
        // the clock is 40000000 Hz. The leading double keeps the whole chain out of integer
        // arithmetic, which would overflow and truncate.
        newClock_ = 4294967296.0 * f / word / 10;
        lblDDSClkinNew->setText(Hz(newClock_));
        EnableNewClock();
    }, ErrorPolicy::Skip::Always);
}

void frmCalibrate::EnableNewClock() {
    // The comparison turns away the initial 0 and a negative result, such as a negative entry can
    // give; isfinite turns away infinity and NaN.
    const bool usable = std::isfinite(newClock_) && newClock_ > 0;
    cmdTry->setEnabled(usable);
    cmdApply->setEnabled(usable);
}

void frmCalibrate::SetClock(double hz) {
    ErrorPolicy::RunStep("frmCalibrate.SetClock", [&] { driver_->ClkIn(hz); }, ErrorPolicy::Skip::Always);
}

// Leaves the dialog open and oldClock_ untouched, so Cancel can still go back.
void frmCalibrate::cmdTry_Click() { SetClock(newClock_); }

void frmCalibrate::cmdApply_Click() {
    SetClock(newClock_);
    // Set before accept(), which ends the dialog and lets the caller read the flag.
    ApplyChanges = true;
    accept();
}

void frmCalibrate::cmdCancel_Click() {
    SetClock(oldClock_);
    ApplyChanges = false;
    // The base class by name: a plain reject() would land in the override below, which calls this
    // method again without end.
    QDialog::reject();
}

// Qt brings Escape and the window's close request here, so both restore the old clock as the
// button does.
void frmCalibrate::reject() { cmdCancel_Click(); }
