// The configuration window: its pages and tab strip, its geometry, the opening and the ways out.

#include "config/frmConfig.h"

#include "app/PublicVars.h"
#include "config/ColourSwatches.h"
#include "config/ConfigControls.h"
#include "config/ConfigGeometry.h"
#include "config/LiveColours.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>

namespace {

struct Tab {
    const char* caption;
    const char* toolTip;
};
// The order is the page order: a tab's index selects the page of the same index in frConfigs, so a
// tab moved here needs its Build call in the constructor moved too.
constexpr Tab Tabs[] = {
    {"General", "Configure the SDR"},
    {"Soundcard", "Configure Soundcard Items"},
    {"VFO", "Configure VFO Items"},
    {"DDS", "Configure DDS Items"},
    {"Serial I/F", "Configure Serial Interface items"},
    {"Parallel I/F", "Configure Parallel I/F Items"},
    {"DREAM", "Configure Parameters for DREAM.EXE - DRM Decoder"},
    {"Spectrum Display", "Configure Spectrum Display"},
    {"Controls", "Configure Colour Themes of RovuvOZI Display"},
    {"About", "About the RovuvOZI"},
};

// The tab captions are not shrunk any further once their face is at or below this size.
constexpr double MinimumTabPoints = 7;

// Tabs with narrow side margins, so that ten captions fit the strip.
class NarrowTabs : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The space covers both sides of a caption together, about 5 pixels each; every other
        // metric comes from the base style.
        if (metric == PM_TabBarTabHSpace) return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

frmConfig::frmConfig(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmConfig"));
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // setStyle does not take ownership, so the tab strip is made the style's parent and deletes
    // it.
    auto* narrowTabs = new NarrowTabs;
    narrowTabs->setParent(TabStrip1);
    TabStrip1->setStyle(narrowTabs);
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    for (const Tab& tab : Tabs) {
        const int index = TabStrip1->addTab(QString::fromLatin1(tab.caption));
        TabStrip1->setTabToolTip(index, QString::fromLatin1(tab.toolTip));
    }
    for (size_t i = 0; i < frConfigs.size(); ++i) {
        frConfigs[i] = new QFrame(this);
        frConfigs[i]->setObjectName(QStringLiteral("frConfigs_%1").arg(i));
        frConfigs[i]->setFrameShape(QFrame::StyledPanel);
        // The first tab added becomes the current one, and its change signal is not connected yet,
        // so the matching page is made visible by hand.
        frConfigs[i]->setVisible(i == 0);
    }
    BuildGeneralPage(*frConfigs[0]);
    BuildSoundcardPage(*frConfigs[1]);
    BuildVFOPage(*frConfigs[2]);
    BuildDDSPage(*frConfigs[3]);
    BuildSerialPage(*frConfigs[4]);
    BuildParallelPage(*frConfigs[5]);
    BuildDreamPage(*frConfigs[6]);
    BuildSpectrumPage(*frConfigs[7]);
    BuildControlsPage(*frConfigs[8]);
    BuildAboutPage(*frConfigs[9]);
    cmdOK = ConfigControls::Button(*this, "cmdOK", QStringLiteral("&OK"));
    cmdApply = ConfigControls::Button(*this, "cmdApply", QStringLiteral("&Apply"));
    cmdCancel = ConfigControls::Button(*this, "cmdCancel", QStringLiteral("&Cancel"));
    // Connected last: the handlers' controls must exist by now, and filling the tab strip and
    // pages above must not set off handlers.
    ConnectHandlers();
}

frmConfig::~frmConfig() { PublicVars.ConfigOpen = false; }

frmConfig& frmConfig::Open(QWidget& owner, RozadAV8& soundCard, frmMainDSP::ReceivePath& receiver) {
    // The dialog is found again as a direct child of its owner, so no separate pointer to it is
    // kept that could go stale.
    auto* dialog = owner.findChild<frmConfig*>(QString(), Qt::FindDirectChildrenOnly);
    const bool loaded = dialog != nullptr;
    if (!loaded) dialog = new frmConfig(&owner);
    // Both pointers are set before Form_Load so that the load can use them, and are renewed at
    // every opening, even when the pages are not loaded again.
    dialog->SoundCard = &soundCard;
    dialog->Receiver = &receiver;
    if (!loaded) dialog->Form_Load();
    // Shown, it is open, at every opening as at the first: the Config button rests until OK or
    // Cancel hides it (it stays in front of its owner, the main window).
    PublicVars.ConfigOpen = true;
    dialog->show();
    // Once the desktop has framed the window, its client area is the outer size less the frame.
    if (!dialog->placed_) {
        dialog->PlaceWindow();
        // Moves the dialog by the distance between the two centres. With the owner's centre at x =
        // 500, the dialog's at 300 and its position at 100, it goes to 300, which puts its centre
        // at 500. Done once, so a place the user chose later is kept.
        dialog->move(owner.frameGeometry().center() - dialog->frameGeometry().center() + dialog->pos());
        dialog->placed_ = true;
    }
    dialog->raise();
    dialog->activateWindow();
    return *dialog;
}

QLabel* frmConfig::DeviceLabel(int index, const QString& caption, QWidget& page) {
    // The index must be 0 to 23, as it is not checked here; using one twice would replace the
    // pointer to the earlier caption.
    lblDevices[size_t(index)] = ConfigControls::Label(page, QStringLiteral("lblDevices_%1").arg(index), caption);
    return lblDevices[size_t(index)];
}

void frmConfig::ConnectHandlers() {
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmConfig::TabStrip1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmConfig::cmdOK_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmConfig::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConfig::cmdCancel_Click);
    connect(cboRunPriority, &QComboBox::currentIndexChanged, this, &frmConfig::cboRunPriority_Click);
    connect(chkEnableEncoder, &QCheckBox::toggled, this, &frmConfig::chkEnableEncoder_Click);
    connect(cmdDreamDefault, &QPushButton::clicked, this, &frmConfig::cmdDreamDefault_Click);
    connect(cmdFindDREAM, &QPushButton::clicked, this, &frmConfig::cmdFindDREAM_Click);

    connect(cboSDRModel, &QComboBox::currentIndexChanged, this, &frmConfig::cboSDRModel_Click);
    connect(cboHamLibModel, &QComboBox::currentIndexChanged, this, &frmConfig::cboHamLibModel_Click);
    for (size_t i = 0; i < optIF.size(); ++i) {
        // Changing the choice toggles two buttons, the one left and the one picked; only the
        // picked one may run the handler.
        connect(optIF[i], &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected) optIF_Click(int16_t(i));
        });
    }
    connect(cboIOUPDBitNo, &QComboBox::currentIndexChanged, this, &frmConfig::cboIOUPDBitNo_Click);
    connect(cboSCLCKBitNo, &QComboBox::currentIndexChanged, this, &frmConfig::cboSCLCKBitNo_Click);
    connect(cboSDATABitNo, &QComboBox::currentIndexChanged, this, &frmConfig::cboSDATABitNo_Click);
    connect(cmdBitPeriodDefault, &QPushButton::clicked, this, &frmConfig::cmdBitPeriodDefault_Click);
    connect(cmdParallelPortDefaults, &QPushButton::clicked, this, &frmConfig::cmdParallelPortDefaults_Click);
    connect(cmdCalDDS, &QPushButton::clicked, this, &frmConfig::cmdCalDDS_Click);
    connect(sldCY27EE16XtalCap, &QSlider::valueChanged, this, &frmConfig::sldCY27EE16XtalCap_Change);

    // The options and colour pages.
    connect(cmdSavePath, &QPushButton::clicked, this, &frmConfig::cmdSavePath_Click);
    connect(sldPhaseAngle, &QSlider::valueChanged, this, &frmConfig::sldPhaseAngle_Change);
    connect(sldAmpBalance, &QSlider::valueChanged, this, &frmConfig::sldAmpBalance_Change);
    for (size_t i = 0; i < optSpectrumSmoothMethod.size(); ++i) {
        connect(optSpectrumSmoothMethod[i], &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected) optSpectrumSmoothMethod_Click(int16_t(i));
        });
    }
    for (const ColourSwatches::Row& row : ColourSwatches::Rows) {
        // The handler keeps a reference to the table row, so the table must live as long as the
        // dialog. The swatch is looked up at the click.
        connect(this->*row.button, &QPushButton::clicked, this, [this, &row] { PickColour(*(this->*row.swatch)); });
    }
    connect(cmdSDRControlDefaults, &QPushButton::clicked, this, &frmConfig::cmdSDRControlDefaults_Click);
    connect(cmdScopeDefaults, &QPushButton::clicked, this, &frmConfig::cmdScopeDefaults_Click);
    connect(cmdSDRColoursLoad, &QPushButton::clicked, this, &frmConfig::cmdSDRColoursLoad_Click);
    connect(cmdSDRColoursSave, &QPushButton::clicked, this, &frmConfig::cmdSDRColoursSave_Click);
    // Preview answers the mouse only: no focus, so no key presses it, and no click action.
    cmdSDRPreviewColours->setFocusPolicy(Qt::NoFocus);
    for (QWidget* pressed : {static_cast<QWidget*>(cmdSDRPreviewColours), static_cast<QWidget*>(sldPhaseAngle),
                             static_cast<QWidget*>(sldAmpBalance)}) {
        pressed->installEventFilter(this);
    }
}

bool frmConfig::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The second press of a quick pair arrives as a double click, not as a press; without it the
    // preview would miss that press.
    const bool pressed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (watched == cmdSDRPreviewColours && (pressed || type == QEvent::MouseButtonRelease)) {
        LiveColours::Show(pressed ? SwatchColours() : ColourSnapshot);
        LiveColours::RepaintMainWindow();
    } else if (pressed && (watched == sldPhaseAngle || watched == sldAmpBalance)) {
        auto* slider = static_cast<QSlider*>(watched);
        // buttons() tells which buttons are held, not which one was just pressed, so a left press
        // while the right button is down also resets the slider.
        const bool right = (static_cast<QMouseEvent*>(event)->buttons() & Qt::RightButton) != 0;
        if (right) {
            // The centre of the range is no correction; the handler below runs once.
            const QSignalBlocker quiet(slider);
            slider->setValue((slider->minimum() + slider->maximum()) / 2);
        }
        // Called directly because a press need not change the value, and then no valueChanged
        // would come. The filter runs before the slider sees the press, so a left press passes the
        // old value here; a move that follows arrives through the signal.
        if (slider == sldPhaseAngle) sldPhaseAngle_Change();
        else sldAmpBalance_Change();
        // A right press ends here; any other goes on to the slider, so dragging still works.
        return right;
    }
    return QWidget::eventFilter(watched, event);
}

void frmConfig::PlaceWindow() {
    const double dpi = logicalDpiX();
    // The layout is in twips, 1440 to the inch, so at 96 dpi 15 twips make one pixel.
    const auto pixels = [dpi](double twips) { return ConfigGeometry::Pixels(twips, dpi); };
    const auto place = [&](QWidget& control, const ConfigGeometry::Rect& r) {
        control.setGeometry(pixels(r.left), pixels(r.top), pixels(r.width), pixels(r.height));
    };
    // The border and caption as the desktop draws them now; none before the first showing.
    const QSize frame = frameGeometry().size() - size();
    const ConfigGeometry::Layout layout =
        ConfigGeometry::Compute(ConfigGeometry::Twips(frame.width(), dpi), ConfigGeometry::Twips(frame.height(), dpi));
    // The layout gives outer sizes while setFixedSize takes the client area, so the frame is taken
    // off: 600 pixels outside with an 8-pixel frame leave 592.
    setFixedSize(pixels(layout.outerWidth) - frame.width(), pixels(layout.outerHeight) - frame.height());
    place(*TabStrip1, layout.tabStrip);
    // Ten captions share the strip's width: its face shrinks until they all show whole.
    QFont tabFont = TabStrip1->font();
    // Each pass takes half a point off and measures again: a 9-point face tries 8.5, then 8, and
    // stops at 7 even if the captions are still too wide. A font sized in pixels reports -1 points
    // and is left as it is.
    while (TabStrip1->sizeHint().width() > TabStrip1->width() && tabFont.pointSizeF() > MinimumTabPoints) {
        tabFont.setPointSizeF(tabFont.pointSizeF() - 0.5);
        TabStrip1->setFont(tabFont);
    }
    place(*frConfigs[0], layout.page);
    place(*cmdOK, layout.ok);
    place(*cmdApply, layout.apply);
    place(*cmdCancel, layout.cancel);
}

void frmConfig::PlacePages() {
    // PlaceWindow places only the first page; the others get their place from this copy, so the
    // first page's rectangle must be set beforehand.
    for (QFrame* page : frConfigs) page->setGeometry(frConfigs[0]->geometry());
}

void frmConfig::TabStrip1_Click() {
    const int shown = TabStrip1->currentIndex();
    // With no tab selected the index is -1, which matches no page, and all of them are hidden.
    for (size_t i = 0; i < frConfigs.size(); ++i) frConfigs[i]->setVisible(int(i) == shown);
}

void frmConfig::cmdOK_Click() {
    // Apply has to come first: cmdCancel_Click reloads the pages when a picked model is still
    // unapplied, which would throw the pick away.
    cmdApply_Click();
    cmdCancel_Click();
}

void frmConfig::cmdCancel_Click() {
    hide();
    PublicVars.ConfigOpen = false;
    // A model picked and not applied is forgotten: the model's list and the fields it filled show
    // the receiver in use again, as the load showed them, so that no later Apply changes it.
    if (NewSDRModelNo == InitialSDRModelNo) return;
    // Refilling the lists changes their selected rows and so sends the same signals as a user's
    // pick. The flag makes the model, rig and interface handlers ignore them; it must be cleared
    // afterwards or real picks would be ignored too.
    FormLoading = true;
    LoadModelList();
    LoadRigList();
    LoadMultiplierLists();
    LoadOscillatorPage();
    LoadParallelPage();
    FormLoading = false;
}

void frmConfig::closeEvent(QCloseEvent* event) {
    // The close is refused and the window hidden through the Cancel path instead, so that
    // ConfigOpen is cleared and an unapplied model is dropped.
    event->ignore();
    cmdCancel_Click();
}

void frmConfig::cboRunPriority_Click() {
    // The row carries its priority class as data, so the row number is not used. With no row
    // selected the data is invalid and the pending class stays as it was.
    const QVariant priorityClass = cboRunPriority->currentData();
    if (priorityClass.isValid()) NewRunPriority = priorityClass.toInt();
}

// Only the enabling changes; a tick already in the auto-rate box is kept while the box is greyed.
void frmConfig::chkEnableEncoder_Click() { chkShaftAutoRate->setEnabled(chkEnableEncoder->isChecked()); }
