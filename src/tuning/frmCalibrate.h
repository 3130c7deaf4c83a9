#pragma once
// The reference-clock calibration dialog. The user tunes to a station of published frequency so
// that it sounds right and types that frequency: the driver's last tuning word produced, in
// reality, the oscillator frequency that belongs to it, so the true clock follows from the word.
// The new clock can be tried, applied or taken back. Nothing here retunes or saves: the clock
// counts from the driver's next tuning word, and the driver saves it itself.

#include <QDialog>
#include <memory>

class DDSChip;
class QLabel;
class QLineEdit;
class QPushButton;
class clsVFO;

class frmCalibrate : public QDialog {
    Q_OBJECT
public:
    // Opens on the VFO's current driver, centred on `owner` when shown: reads the old clock, the
    // tuned frequency and the IF offset and puts the tuned frequency into the entry box, which
    // works out the new clock at once. NoObjectError when the VFO has no driver.
    explicit frmCalibrate(clsVFO& vfo, QWidget* owner = nullptr);

    // True after "&Apply", false after "&Cancel" or any other way of closing.
    bool ApplyChanges = false;

    QLabel* lblOfficialFreq;
    QLineEdit* txtOfficialFreq;
    QLabel* lblCurrentTunedFreq;
    QLabel* lblDDSClkInCurrent;
    QLabel* lblDDSClkinNew;
    QPushButton* cmdTry;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;

    // Closing without "&Apply" is "&Cancel": a tried clock never stays behind unnoticed.
    void reject() override;

private:
    void txtOfficialFreq_Change();
    void cmdTry_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    // The new clock is usable: worked out from a real tuning word, positive and finite.
    void EnableNewClock();
    // The driver's clock; a clock the driver refuses (0) is traced.
    void SetClock(double hz);

    clsVFO& vfo_;
    std::shared_ptr<DDSChip> driver_;
    double oldClock_ = 0;   // Hz
    double newClock_ = 0;   // Hz; 0 until one has been worked out
};
