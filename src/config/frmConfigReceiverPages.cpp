// The receiver hardware's pages: the VFO, the oscillator chip and its interface, the serial and
// the parallel interface, and the load steps that fill them and the model and rig lists from the
// live objects. Every page is filled whatever the model; only the rig list depends on it.

#include "config/frmConfig.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "config/ConfigControls.h"
#include "config/ConfigRows.h"
#include "cy27ee16/clsCY27EE16.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "receiver/RequireObject.h"
#include "tuning/DDSChip.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsVFO.h"
#include "tuning/modRigList.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

using namespace ConfigControls;

namespace {

// Builds the four receiver hardware pages and fills them from the VFO, its oscillator driver, the
// serial and parallel interface objects and the rig control object. The Build methods create the
// controls and lay them out, and must have run before the Load methods, which use the control
// pointers unchecked. Form_Load calls the Load methods while FormLoading is set, so the model, rig
// and interface handlers ignore their selections; the bit number handlers do not test the flag.
// Lists are filled before a row is selected, and pending New values are set here because ignored
// handlers cannot set them.
constexpr const char* Where = "frmConfig.Form_Load";
constexpr int VFOMultRows = 4;         // 1 to 8
constexpr int PLLMultiplierRows = 16;  // 1 to 32768
// Port n is on row n - 1, so the list reaches COM16.
constexpr int ComPorts = 16;

// One radio button of the DDS interface group. A row's index is the code given to SelectOption, so
// rows must keep their places; the order on the page is set separately by InterfaceOptionOrder.
struct InterfaceOption {
    const char* caption;
    const char* toolTip;
};
// By interface type code.
constexpr InterfaceOption InterfaceOptions[] = {
    {"Ser", "Serial Port DDS Control"},
    {"Par", "Parallel Port DDS Control"},
    {"USB", "Reserved for future"},
    {"Null", "Null Port - used in ZIDIDO RX Model"},
    {"NTI USB", "Reserved for future"},
    {"FTDI US232C", "Reserved for future"},
    {"FTDI FT232", "Reserved for future"},
};
// Left to right on the page.
constexpr int InterfaceOptionOrder[] = {1, 0, 2, 3, 4, 5, 6};
// Index of the "USB" row, which BuildDDSPage disables.
constexpr int ReservedUSB = 2;

// The columns are aligned with spaces and need a fixed pitch font. The first line is the longest
// and is repeated in BuildParallelPage to measure the width, so change both together. The text is
// constant and does not follow the bit numbers chosen in the lists.
const QString WiringText = QStringLiteral(
    "PC(DB25)          RX(DB9) DEV1\r\n"
    "--------          -------\r\n"
    "D0(2) SDIO  --->  (7) \r\n"
    "D1(3) SCLK  --->  (3)\r\n"
    "D2(4) IOUPD --->  (4)\r\n"
    "0V(18)Gnd   <-->  (5) Gnd\r\n");

// Both ends are included: Numbers(0, 7) gives eight rows whose index equals the number, while in
// Numbers(1, 16) the index is one less.
QStringList Numbers(int first, int last) {
    QStringList rows;
    for (int n = first; n <= last; ++n) rows.append(QString::number(n));
    return rows;
}

// Looked up at each call and not kept, so a step reads the driver the VFO has at that moment.
DDSChip& Driver() { return RequireObject(SharedVFO().OscType(), "PublicVars.VFO.OscType"); }

}  // namespace

// The numbers given to the text boxes here are only starting text; LoadOscillatorPage puts in the
// live ones.
void frmConfig::BuildVFOPage(QFrame& page) {
    txtIFFrequency = TextBox(page, "txtIFFrequency", QStringLiteral("455000"), QStringLiteral("IF Frequency in Hz"));
    chkLoLO = CheckBox(page, "chkLoLO", QStringLiteral("Lo Side LO ?"),
                       QStringLiteral("Check if DDS tunes LOW side of tuned frequency"));
    lblVFOMult = Label(page, QStringLiteral("lblVFOMult_15"), QStringLiteral("LO Divider"),
                       QStringLiteral("LO Output = Tuned Frequency X LO Divider"));
    // Labelled a divider, but filled from the VFO's OscMultiplier, and the page's formula
    // multiplies by it.
    cboVFOMult = List(page, "cboVFOMult",
                      QStringLiteral("LO will be set to tuned frequency x the LO Divider, eg IQ generation"), true);
    lblPLLMultiplier = Label(page, QStringLiteral("lblPLLMultiplier_0"), QStringLiteral("PLL Multiplier"),
                             QStringLiteral("LO output = Tuned Frequency / PLL Multiplier"));
    cboPLLMultiplier = List(page, "cboPLLMultiplier",
                            QStringLiteral("External Multiplier, eg PLL or Harmonic filter, normally set to 1"), true);
    txtXtalFrequency = TextBox(page, "txtXtalFrequency", QStringLiteral("455000"),
                               QStringLiteral("Crystal Frequency in Hz - only use in ZIDIDO RX model"));
    // By this formula a tuned frequency of 7000000 Hz with an offset of 455000, a divider of 4 and
    // a PLL multiplier of 2 gives 7455000 * 4 / 2 = 14910000 Hz.
    Label1 = Label(page, QStringLiteral("Label1"),
                   QStringLiteral("Local Oscillator Output Frequency = (Desired Tuned Frequency + IF Offset) * ( LO "
                                  "Divider / PLL Multiplier)"));
    Label1->setWordWrap(true);

    // Constructed on the page, the grid becomes its layout and is deleted with it.
    auto* grid = new QGridLayout(&page);
    grid->addWidget(DeviceLabel(2, QStringLiteral("IF Offset (Hz)"), page), 0, 0);
    grid->addWidget(txtIFFrequency, 0, 1);
    grid->addWidget(chkLoLO, 0, 2, Qt::AlignRight);
    grid->addWidget(lblVFOMult, 1, 0);
    grid->addWidget(cboVFOMult, 1, 1);
    grid->addWidget(lblPLLMultiplier, 2, 0);
    grid->addWidget(cboPLLMultiplier, 2, 1);
    QLabel* xtal = DeviceLabel(15, QStringLiteral("XTAL Frequ (Hz)"), page);
    xtal->setToolTip(QStringLiteral("Crystal Frequency in Hz"));
    grid->addWidget(xtal, 3, 0);
    grid->addWidget(txtXtalFrequency, 3, 1);
    grid->addWidget(Label1, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Row 5 is empty and takes the spare height, which keeps the controls at the top. A control
    // added in that row needs the stretch moved below it.
    grid->setRowStretch(5, 1);
}

void frmConfig::BuildDDSPage(QFrame& page) {
    txtDDSClkin = TextBox(page, "txtDDSClkin", QStringLiteral("100.00000000"), QStringLiteral("DDS CLKIN Frequency"));
    cmdCalDDS = Button(page, "cmdCalDDS", QStringLiteral("Calibrate"), QStringLiteral("Calibrate DDS CLKIN"));
    chkAutoDDSRefresh = CheckBox(page, "chkAutoDDSRefresh", {}, QStringLiteral("Periodic Refresh DDS Settings"));
    // Button i takes table row i, so optIF must not have more entries than InterfaceOptions has
    // rows.
    for (size_t i = 0; i < optIF.size(); ++i) {
        optIF[i] = Option(page, QStringLiteral("optIF_%1").arg(i), QString::fromLatin1(InterfaceOptions[i].caption),
                          QString::fromLatin1(InterfaceOptions[i].toolTip));
    }
    optIF[ReservedUSB]->setEnabled(false);
    // Gives the group a selection from the start, which stands until LoadOscillatorPage selects
    // the live interface type.
    optIF[modSetupRX::NullInterfaceCode]->setChecked(true);
    // sldCY27EE16XtalCap_Change compares the stored capacitance with this range to tell a moved
    // slider from a value that could not be shown.
    sldCY27EE16XtalCap = Slider(page, "sldCY27EE16XtalCap", 0, 255, 5, 8);

    auto* grid = new QGridLayout(&page);
    grid->addWidget(DeviceLabel(3, QStringLiteral("DDS Clock (Hz)"), page), 0, 0);
    grid->addWidget(txtDDSClkin, 0, 1);
    grid->addWidget(cmdCalDDS, 0, 2);
    grid->addWidget(DeviceLabel(7, QStringLiteral("DDS Auto Refresh"), page), 1, 0);
    grid->addWidget(chkAutoDDSRefresh, 1, 1, Qt::AlignLeft);
    grid->addWidget(DeviceLabel(6, QStringLiteral("DDS I/F Control"), page), 2, 0, 1, 3);
    auto* options = new QHBoxLayout;
    for (const int code : InterfaceOptionOrder) options->addWidget(optIF[size_t(code)]);
    // The row of buttons has no parent until this call hands it to the grid. The buttons remain
    // children of the page, where Qt lets only one radio button with the same parent be checked.
    grid->addLayout(options, 3, 0, 1, 4);
    grid->addWidget(sldCY27EE16XtalCap, 4, 0, 1, 4);
    // The number 21 ties this caption to OfferXtalCap, which greys lblDevices[21] along with the
    // slider.
    grid->addWidget(DeviceLabel(21, QStringLiteral("CY27EE16 Xtal Capacitance"), page), 5, 0, 1, 4, Qt::AlignHCenter);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
}

void frmConfig::BuildSerialPage(QFrame& page) {
    cboComPort = List(page, "cboComPort", QStringLiteral("Select Serial Com Port"));
    // Starting text only; the Default button enters 0.000005 seconds instead.
    txtBitPeriod = TextBox(page, "txtBitPeriod", QStringLiteral("0.000001"), QStringLiteral("Clocking Period in seconds"));
    cmdBitPeriodDefault = Button(page, "cmdBitPeriodDefault", QStringLiteral("Default"));

    auto* grid = new QGridLayout(&page);
    grid->addWidget(DeviceLabel(4, QStringLiteral("COM Port"), page), 0, 0);
    grid->addWidget(cboComPort, 0, 1);
    grid->addWidget(DeviceLabel(8, QStringLiteral("Bit Period        sec"), page), 1, 0);
    grid->addWidget(txtBitPeriod, 1, 1);
    grid->addWidget(cmdBitPeriodDefault, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
}

// The Defaults button restores the address, the period and the wiring of the model picked in the
// dialog, so this page's bit lists and inverting box depend on NewSDRModelNo as well as on the
// live interface.
void frmConfig::BuildParallelPage(QFrame& page) {
    txtPortAddress = TextBox(page, "txtPortAddress", QStringLiteral("3F8"), QStringLiteral("Parallel Port Address"));
    txtParallelPortBitPeriod =
        TextBox(page, "txtParallelPortBitPeriod", QStringLiteral("0.000001"), QStringLiteral("Clocking Period in seconds"));
    cmdParallelPortDefaults = Button(page, "cmdParallelPortDefaults", QStringLiteral("Defaults"));
    chkInvertingIF = CheckBox(page, "chkInvertingIF", QStringLiteral("Inverting I/F"),
                              QStringLiteral("Inverting Interface, eg 7404, MC1489"));
    cboIOUPDBitNo = List(page, "cboIOUPDBitNo", QStringLiteral("Select Parallel Port Bit number for IOUPD"));
    cboSCLCKBitNo = List(page, "cboSCLCKBitNo", QStringLiteral("Select Parallel Port Bit number for SCLCK"));
    cboSDATABitNo = List(page, "cboSDATABitNo", QStringLiteral("Select Parallel Port Bit number for SDIO"));
    Text1 = new QPlainTextEdit(WiringText, &page);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Parallel Port to RX Wiring"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(9.75);
    Text1->setFont(fixed);
    // Wide enough for the longest line, so the columns show whole.
    const QFontMetrics metrics(fixed);
    // Measured with the same font the box uses, plus 16 pixels to spare. With wrapping and the
    // horizontal scroll bar both off, a narrower box would cut the text.
    Text1->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("PC(DB25)          RX(DB9) DEV1")) + 16);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* grid = new QGridLayout(&page);
    grid->addWidget(DeviceLabel(11, QStringLiteral("Port Address    Hex"), page), 0, 0);
    grid->addWidget(txtPortAddress, 0, 1);
    grid->addWidget(DeviceLabel(10, QStringLiteral("Bit Period           sec"), page), 1, 0);
    grid->addWidget(txtParallelPortBitPeriod, 1, 1);
    grid->addWidget(chkInvertingIF, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(cmdParallelPortDefaults, 6, 0, Qt::AlignLeft);
    grid->addWidget(DeviceLabel(16, QStringLiteral("IOUPD Bit Number"), page), 3, 0);
    grid->addWidget(cboIOUPDBitNo, 3, 1);
    grid->addWidget(DeviceLabel(17, QStringLiteral("SCLCK Bit Number"), page), 4, 0);
    grid->addWidget(cboSCLCKBitNo, 4, 1);
    grid->addWidget(DeviceLabel(18, QStringLiteral("SDIO Bit Number"), page), 5, 0);
    grid->addWidget(cboSDATABitNo, 5, 1);
    // Spans rows 0 to 6, beside all the controls; a further row needs a larger span.
    grid->addWidget(Text1, 0, 2, 7, 1);
    grid->setColumnStretch(2, 1);
}

void frmConfig::LoadModelList() {
    const ErrorPolicy::Steps steps(Where);
    // Set directly because cboSDRModel_Click returns during the load.
    // cmdParallelPortDefaults_Click reads the pending number even if no model is ever picked.
    steps.Run([&] { InitialSDRModelNo = NewSDRModelNo = PublicVars.SDRModelNo; });
    steps.Run([&] {
        QStringList names;
        for (const RxDefinition& model : RXDefinitions::RXModels) names.append(model.ModelName);
        Fill(*cboSDRModel, names);
        // The click handler takes the model number from the row's data. Without it the conversion
        // would give 0, and each pick would count as model 0.
        for (int i = 0; i < cboSDRModel->count(); ++i) cboSDRModel->setItemData(i, i);
    });
    steps.Run([&] { Select(*cboSDRModel, PublicVars.SDRModelNo); });
}

void frmConfig::LoadRigList() {
    const ErrorPolicy::Steps steps(Where);
    steps.Run([&] {
        // Uses the section of the model in use; cboSDRModel_Click decides again with the section
        // of the model picked.
        cboHamLibModel->setEnabled(ConfigRows::RigListEnabled(modSetupRX::RXModelSection));
    });
    steps.Run([&] {
        InitialHamLibRigNo = NewHamLibRigNo = RequireObject(PublicVars.Hamlib, "PublicVars.Hamlib").RigNo();
    });
    steps.Run([&] {
        // Sorted by the row's text; each row keeps its rig number.
        std::vector<std::pair<QString, int32_t>> rows;
        for (const RigListEntry& rig : modRigList::Rigs) rows.emplace_back(ConfigRows::RigRow(rig.Desc, rig.RigNo), rig.RigNo);
        // Rows whose texts differ only in case keep their order from the rig table.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        const QSignalBlocker quiet(cboHamLibModel);
        cboHamLibModel->clear();
        for (const auto& [text, rigNo] : rows) cboHamLibModel->addItem(text, rigNo);
        // Undoes Qt's selection of the first added row, so a rig number that matches no row leaves
        // the list without a selection.
        cboHamLibModel->setCurrentIndex(-1);
    });
    // Every matching row is selected in turn, so the last one stays selected.
    steps.Run([&] {
        for (int row = 0; row < cboHamLibModel->count(); ++row) {
            // Compared through the row's data, because sorting has separated row numbers from rig
            // numbers.
            if (cboHamLibModel->itemData(row).toInt() == RequireObject(PublicVars.Hamlib, "PublicVars.Hamlib").RigNo()) {
                Select(*cboHamLibModel, row);
            }
        }
    });
}

void frmConfig::LoadMultiplierLists() {
    const ErrorPolicy::Steps steps(Where);
    steps.Run([&] { Fill(*cboVFOMult, ConfigRows::PowersOfTwo(VFOMultRows)); });
    // The rows are 1, 2, 4 and 8, so a multiplier is not its row number: 4 stands on row 2.
    // Filling is a separate step, so the choices are there even if the VFO cannot be read.
    steps.Run([&] { SelectMultiplier(*cboVFOMult, SharedVFO().OscMultiplier()); });
    steps.Run([&] { Fill(*cboPLLMultiplier, ConfigRows::PowersOfTwo(PLLMultiplierRows)); });
    steps.Run([&] { SelectMultiplier(*cboPLLMultiplier, SharedVFO().PLLMultiplier()); });
}

void frmConfig::LoadOscillatorPage() {
    const ErrorPolicy::Steps steps(Where);
    steps.Run([&] { txtDDSClkin->setText(ConfigRows::FrequencyText(Driver().ClkIn())); });
    steps.Run([&] { txtIFFrequency->setText(ConfigRows::FrequencyText(SharedVFO().IFFrequency())); });
    // The VFO records high side and the box means low side, hence the negation.
    steps.Run([&] { chkLoLO->setChecked(!SharedVFO().HiSideLo()); });
    // Only enables or greys the box; the tick set above stays as it is.
    steps.Run([&] { OfferLowSide(modSetupRX::LowSideLOOption); });
    steps.Run([&] { InitialDDSInterfaceType = SharedVFO().DDSInterfaceType(); });
    steps.Run([&] { SelectOption(optIF, "optIF", SharedVFO().DDSInterfaceType()); });
    steps.Run([&] { txtXtalFrequency->setText(QString::number(Driver().BaseFrequency())); });
    // The crystal box can be edited only when the model has no VFO control, but its frequency is
    // shown in both cases.
    steps.Run([&] { OfferCrystal(!modSetupRX::VFOControl); });
}

// The serial period is read from the serial interface object whichever interface type is selected.
void frmConfig::LoadRefreshAndSerialPeriod() {
    const ErrorPolicy::Steps steps(Where);
    steps.Run([&] { chkAutoDDSRefresh->setChecked(SharedVFO().AutoUpdate()); });
    steps.Run([&] {
        txtBitPeriod->setText(ConfigRows::PeriodText(RequireObject(PublicVars.DDSSerialIF, "PublicVars.DDSSerialIF").WaitTime()));
    });
}

void frmConfig::LoadParallelPage() {
    const ErrorPolicy::Steps steps(Where);
    // The explicit return type keeps this a reference; a deduced one would be a copy of the
    // object.
    const auto parallel = []() -> clsDDSParallelIF& {
        return RequireObject(PublicVars.DDSParallelIF, "PublicVars.DDSParallelIF");
    };
    steps.Run([&] { txtParallelPortBitPeriod->setText(ConfigRows::PeriodText(parallel().WaitTime())); });
    steps.Run([&] { txtPortAddress->setText(ConfigRows::AddressText(parallel().PortAddress())); });
    steps.Run([&] { chkInvertingIF->setChecked(parallel().Inverting()); });
    steps.Run([&] {
        const QStringList bits = Numbers(0, 7);
        for (QComboBox* list : {cboIOUPDBitNo, cboSCLCKBitNo, cboSDATABitNo}) Fill(*list, bits);
    });
    // The lists' handlers set these again; a number no row shows stays pending as the handler has it.
    steps.Run([&] {
        // Read after the lists are filled, since their handlers copy any selected row into these
        // pending numbers, even during the load.
        const clsDDSParallelIF& handler = parallel();
        NewIOUPDBitNo = uint8_t(handler.IOUPDBitNo());
        NewSCLCKBitNo = uint8_t(handler.SCLCKBitNo());
        NewSDATABitNo = uint8_t(handler.SDATABitNo());
    });
    // The rows start at bit 0, so the bit number is the row and needs no offset.
    steps.Run([&] { Select(*cboIOUPDBitNo, NewIOUPDBitNo); });
    steps.Run([&] { Select(*cboSCLCKBitNo, NewSCLCKBitNo); });
    steps.Run([&] { Select(*cboSDATABitNo, NewSDATABitNo); });
}

void frmConfig::LoadComPortList() {
    const ErrorPolicy::Steps steps(Where);
    steps.Run([&] { Fill(*cboComPort, Numbers(1, ComPorts)); });
    // COM3 is row 2. The port comes from the serial interface object, so a failure here leaves the
    // filled list in place.
    steps.Run([&] { Select(*cboComPort, RequireObject(PublicVars.DDSSerialIF, "PublicVars.DDSSerialIF").PortNo() - 1); });
}

// LoadSlider runs the change handler, which passes the shown value to the chip unless the slider
// had to limit it: a stored 300 would stand at 255 and stay stored.
void frmConfig::LoadXtalCap() {
    LoadSlider(
        *sldCY27EE16XtalCap, [] { return RequireObject(PublicVars.CY27EE16, "PublicVars.CY27EE16").XtalCap(); },
        [this] { sldCY27EE16XtalCap_Change(); });
    // Depends on the oscillator chip in use, not on the model picked, and comes last because the
    // slider is filled even when it is then greyed.
    OfferXtalCap();
}
