// The handlers of the receiver, oscillator and interface pages. They change only the dialog's
// controls and pending values, which Apply reads; the calibration and the crystal capacitance are
// the exceptions and reach their drivers at once.

#include "config/frmConfig.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "config/ConfigControls.h"
#include "config/ConfigRows.h"
#include "cy27ee16/clsCY27EE16.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "receiver/RequireObject.h"
#include "tuning/DDSChip.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsVFO.h"
#include "tuning/frmCalibrate.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

using namespace ConfigControls;

namespace {

constexpr double DefaultBitPeriod = 0.000005;  // seconds
constexpr int32_t DefaultPortAddress = 0x378;

const RxDefinition& ModelRow(int32_t row) {
    if (row < 0 || size_t(row) >= RXDefinitions::RXModels.size()) throw SubscriptError("RXDefinitions.RXModels");
    return RXDefinitions::RXModels[size_t(row)];
}

// A bit list's chosen row is its bit number; no selection keeps the pending number.
void CopyBitNo(const QComboBox& list, uint8_t& bitNo) {
    if (list.currentIndex() >= 0) bitNo = uint8_t(list.currentIndex());
}

}  // namespace

// The model's own section first, where the VFO, the interface handlers and the driver keep what
// they last used; the driver's clock and crystal then from a "DDSChip." section if one was
// given, and the table last. A stored value that a list cannot show leaves that list as it was
// and is traced.
void frmConfig::cboSDRModel_Click() {
    if (FormLoading || cboSDRModel->currentIndex() < 0) return;
    const ErrorPolicy::Steps steps("frmConfig.cboSDRModel_Click", ErrorPolicy::Skip::Always);
    NewSDRModelNo = cboSDRModel->currentData().toInt();
    steps.Run([&] {
        const RxDefinition& model = ModelRow(NewSDRModelNo);
        const QString section = QStringLiteral("RXModel.") + model.ModelName;
        cboHamLibModel->setEnabled(ConfigRows::RigListEnabled(section));
        txtIFFrequency->setText(ConfigRows::FrequencyText(GetSettingLong(section, "IFFrequency", model.LOOffset)));
        steps.Run([&] {
            SelectMultiplier(*cboVFOMult, GetSettingLong(section, "OscMultiplier", model.OscMultiplier));
        });
        steps.Run([&] {
            SelectMultiplier(*cboPLLMultiplier, GetSettingLong(section, "PLLMultiplier", model.PLLMultiplier));
        });
        steps.Run([&] {
            SelectOption(optIF, "optIF", GetSettingLong(section, "DDSInterfaceType", model.DDSInterfaceType));
        });
        OfferLowSide(GetSettingBool(section, "LowSideLOOption", model.LowSideLOOption));
        OfferCrystal(!GetSettingBool(section, "VFOControl", model.VFOControl));
        chkInvertingIF->setChecked(GetSettingBool(section, "Inverting", model.Inverting));
        steps.Run([&] { Select(*cboIOUPDBitNo, GetSettingLong(section, "IOUPDBitNo", model.IOUPDBitNo)); });
        steps.Run([&] { Select(*cboSCLCKBitNo, GetSettingLong(section, "SCLCKBitNo", model.SCLCKBitNo)); });
        steps.Run([&] { Select(*cboSDATABitNo, GetSettingLong(section, "SDATABitNo", model.SDATABitNo)); });

        const QString chip = QStringLiteral("DDSChip.") + model.DDSChipName;
        const double clock = GetSettingDouble(section, "CLKIn", GetSettingLong(chip, "DDSClock", model.DDSClock));
        txtDDSClkin->setText(ConfigRows::FrequencyText(clock));
        const int32_t base =
            GetSettingLong(section, "BaseFrequency", GetSettingLong(chip, "BaseFrequency", model.XtalFrequency));
        txtXtalFrequency->setText(ConfigRows::FrequencyText(base));
    });
}

void frmConfig::cboHamLibModel_Click() {
    const QVariant rigNo = cboHamLibModel->currentData();
    if (!FormLoading && rigNo.isValid()) NewHamLibRigNo = rigNo.toInt();
}

void frmConfig::OfferLowSide(bool offered) { chkLoLO->setEnabled(offered); }

void frmConfig::OfferCrystal(bool offered) { txtXtalFrequency->setEnabled(offered); }

void frmConfig::OfferXtalCap() {
    const bool offered = modSetupRX::DDSChip == modSetupRX::CY27EE16Code;
    sldCY27EE16XtalCap->setEnabled(offered);
    lblDevices[21]->setEnabled(offered);  // its caption greyed with it
}

// A click elsewhere in the group already cleared the others; this one stays selected.
void frmConfig::optIF_Click(int16_t index) {
    if (!FormLoading) SelectOption(optIF, "optIF", index);
}

void frmConfig::cboIOUPDBitNo_Click() { CopyBitNo(*cboIOUPDBitNo, NewIOUPDBitNo); }
void frmConfig::cboSCLCKBitNo_Click() { CopyBitNo(*cboSCLCKBitNo, NewSCLCKBitNo); }
void frmConfig::cboSDATABitNo_Click() { CopyBitNo(*cboSDATABitNo, NewSDATABitNo); }

void frmConfig::cmdBitPeriodDefault_Click() { txtBitPeriod->setText(ConfigRows::PeriodText(DefaultBitPeriod)); }

// The wiring comes from the table row of the model picked here, not from its stored settings.
void frmConfig::cmdParallelPortDefaults_Click() {
    const ErrorPolicy::Steps steps("frmConfig.cmdParallelPortDefaults_Click");
    txtPortAddress->setText(ConfigRows::AddressText(DefaultPortAddress));
    txtParallelPortBitPeriod->setText(ConfigRows::PeriodText(DefaultBitPeriod));
    steps.Run([&] {
        const RxDefinition& model = ModelRow(NewSDRModelNo);
        Select(*cboIOUPDBitNo, model.IOUPDBitNo);
        Select(*cboSCLCKBitNo, model.SCLCKBitNo);
        Select(*cboSDATABitNo, model.SDATABitNo);
        chkInvertingIF->setChecked(model.Inverting);
    });
}

// The driver in use is calibrated, whichever model is picked here.
void frmConfig::cmdCalDDS_Click() {
    ErrorPolicy::RunStep("frmConfig.cmdCalDDS_Click", [&] {
        clsVFO& vfo = SharedVFO();
        frmCalibrate calibrate(vfo, this);
        Dialogs().ShowModal(calibrate);
        if (calibrate.ApplyChanges) {
            // The oscillator is retuned at the applied clock: its last word would otherwise still
            // be the old clock's, and the next calibration would work that clock out again.
            vfo.Refresh();
            txtDDSClkin->setText(
                ConfigRows::FrequencyText(RequireObject(vfo.OscType(), "PublicVars.VFO.OscType").ClkIn()));
        }
    });
}

void frmConfig::sldCY27EE16XtalCap_Change() {
    ErrorPolicy::RunStep("frmConfig.sldCY27EE16XtalCap_Change", [&] {
        clsCY27EE16& chip = RequireObject(PublicVars.CY27EE16, "PublicVars.CY27EE16");
        const int32_t shown = sldCY27EE16XtalCap->value();
        // A stored value the slider cannot show stands at the slider's end; it stays stored (and
        // unsent) until the slider is moved.
        const int32_t stored = chip.XtalCap();
        if (stored != shown && std::clamp(stored, sldCY27EE16XtalCap->minimum(), sldCY27EE16XtalCap->maximum()) == shown) {
            return;
        }
        chip.XtalCap(shown);
    });
}
