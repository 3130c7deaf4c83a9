// The band and sub-band selectors of the "Presets" frame: a band plan read on its first use, its
// sub-band buttons and lists filled, the sub-band's active preset or its own block applied,
// renaming by Insert on the band list and a right click on a sub-band, and the pickers that the
// mouse shows and hides.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PlainToolTip.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "bandplan/frmPresetDesc.h"
#include "bandplan/frmSplash1.h"
#include "bandplan/modBandPlan.h"
#include "platform/UserDialogs.h"
#include "tuning/clsVFO.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QMargins>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int32_t SubBandColour = 0xC0;
constexpr int32_t ChosenSubBandColour = 0xFF;
constexpr int32_t PressedOtherColour = 0xC0C0C0;
constexpr int32_t PressedSubBandColour = 0xFFFF00;
const QString UnusedPresetTip = QStringLiteral("Unused - Shift + Right Click to set");

MainBandRecord& CurrentBand() {
    const int32_t index = modBandPlan::CurrentMainBandIndex;
    if (index < 0 || size_t(index) >= modBandPlan::MainBands.size()) throw SubscriptError("modBandPlan.MainBands");
    return modBandPlan::MainBands[size_t(index)];
}

SubBandRecord& SubBandAt(MainBandRecord& band, int32_t index) {
    if (index < 0 || index >= SubBandsPerBand) throw SubscriptError("MainBandRecord.SubBands");
    return band.SubBands[size_t(index)];
}

// A preset button's face: the preset's own name, or else its frequency in whole kHz (cut), or
// "P<n>" for an unused preset.
void ShowPreset(QRadioButton& button, const PresetRecord& preset, size_t index) {
    if (preset.Settings.FreqCurrent > 0) {
        ShowCaption(button, modBandPlan::CaptionFollowsFrequency(preset) ? QString::number(preset.Settings.FreqCurrent / 1000)
                                                                         : preset.Caption);
        button.setToolTip(PlainToolTip(preset.Description));
    } else {
        ShowCaption(button, QStringLiteral("P%1").arg(index + 1));
        button.setToolTip(UnusedPresetTip);
    }
}

}  // namespace

void frmMain::ReleasePresetButton(size_t index) {
    if (optPreset.at(index)->isChecked()) SelectNone(optPreset);
    ForeColour(*optPreset[index], UnusedPresetColour);
}

QString frmMain::SubBandDescription(const SubBandRecord& subBand) {
    // One pass: a "%2" in the caption stays as it is.
    return QStringLiteral("Band=%1\r\nFreq Lo=%2\r\nFreq Hi=%3")
        .arg(subBand.Caption, QString::number(subBand.FreqMin), QString::number(subBand.FreqMax));
}

void frmMain::cboBandSelect_Click() { SelectBandPlan(cboBandSelect->currentIndex()); }

void frmMain::SelectBandPlan(int32_t index) {
    const BusyGuard busy(selectBandPlanBusy_, [this, index] { SelectBandPlan(index); });
    if (!busy) return;
    modBandPlan::CurrentMainBandIndex = index;
    MainBandRecord& band = CurrentBand();
    const bool loading = !band.Loaded;
    if (loading) {
        if (BandPlanSplash == nullptr) {
            // A notice of its own, not a window of ours: showing and hiding it leaves the
            // keyboard focus where it was.
            BandPlanSplash = new frmSplash1();
            BandPlanSplash->setAttribute(Qt::WA_ShowWithoutActivating);
            connect(this, &QObject::destroyed, BandPlanSplash, [splash = BandPlanSplash] { delete splash; });
        }
        BandPlanSplash->lblBandPlan->setText(band.Name);
        BandPlanSplash->show();
        modBandPlan::InitialiseBandPlan(band);
        modBandPlan::LoadBandPlan(band);
    }
    cboSubBandSelect->clear();
    lstSubBandSelect->clear();
    for (QRadioButton* button : optSubBand) button->hide();
    band.Active = true;
    if (band.ActiveSubBand < 0 || band.ActiveSubBand >= SubBandsPerBand) band.ActiveSubBand = 0;
    optSubBand[size_t(band.ActiveSubBand)]->setChecked(true);
    frPresets->setTitle(band.Caption);
    {
        // Filling selects nothing: the lists' clicks run only for the sub-band chosen below.
        const QSignalBlocker quietCombo(cboSubBandSelect), quietList(lstSubBandSelect);
        for (int32_t i = 0; i <= band.NumSubBands && i < SubBandsPerBand; ++i) {
            const SubBandRecord& subBand = band.SubBands[size_t(i)];
            QRadioButton* button = optSubBand[size_t(i)];
            ShowCaption(*button, subBand.Caption);
            button->setToolTip(PlainToolTip(subBand.Description));
            button->setVisible(subBand.Visible);
            cboSubBandSelect->addItem(subBand.Caption);
            lstSubBandSelect->addItem(subBand.Caption);
        }
        cboSubBandSelect->setCurrentIndex(-1);
        lstSubBandSelect->setCurrentRow(-1);
    }
    cboSubBandSelect->setCurrentIndex(band.ActiveSubBand);
    lstSubBandSelect->setCurrentRow(band.ActiveSubBand);

    SubBandRecord& subBand = SubBandAt(band, band.ActiveSubBand);
    for (size_t i = 0; i < size_t(std::max(subBand.NumPresets, 1)) && i < optPreset.size(); ++i) {
        optPreset[i]->setText(QString());
        ShowPreset(*optPreset[i], subBand.Presets[i], i);
    }
    ApplySubBand(band.ActiveSubBand);
    // Hidden once the plan is in use: a click that the window system hands over as the splash
    // goes acts on the plan's sub-band, as one made just after would.
    if (loading) BandPlanSplash->hide();
}

void frmMain::ApplySubBand(int32_t subBandIndex) {
    SubBandRecord& subBand = SubBandAt(CurrentBand(), subBandIndex);
    const int32_t p = subBand.ActivePreset;
    if (p >= 0 && p < PresetsPerSubBandSlots && subBand.Presets[size_t(p)].Active) {
        optPreset[size_t(p)]->setChecked(true);
        modBandPlan::LoadPresetSettings(modBandPlan::CurrentMainBandIndex, subBandIndex, p);
        ApplyPreset(subBand.Presets[size_t(p)].Settings);
        return;
    }
    for (size_t i = 0; i < optPreset.size(); ++i) ReleasePresetButton(i);
    ApplyPreset(subBand.Settings);
}

void frmMain::optSubBand_Click(int16_t index) {
    // A sub-band chosen while the apply of another waits (a tuning on a slow port) is applied
    // after it.
    const BusyGuard busy(subBandClickBusy_, [this, index] { optSubBand_Click(index); });
    if (!busy) return;
    for (QRadioButton* button : optSubBand) ForeColour(*button, SubBandColour);
    QRadioButton* chosen = optSubBand.at(size_t(index));
    ForeColour(*chosen, ChosenSubBandColour);
    SelectQuietly(optSubBand, index);
    MainBandRecord& band = CurrentBand();
    band.ActiveSubBand = index;
    SubBandRecord& subBand = SubBandAt(band, index);

    // The largest table step not above the stored one; a step below them all changes nothing.
    if (!LoadBusy) {
        const std::vector<int32_t>& steps = PublicVars.TuneStepTable;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] > subBand.Settings.TuneStep) continue;
            SelectTuneStep(int32_t(i), true);
            break;
        }
    }
    for (size_t j = 0; j < optPreset.size(); ++j) {
        PresetRecord& preset = subBand.Presets[j];
        if (preset.Settings.FreqCurrent < 1) preset.Active = false;
        ShowPreset(*optPreset[j], preset, j);
    }
    ApplySubBand(index);
    // The lists and the label show the sub-band, as the lists' own choice would.
    const QSignalBlocker quietList(lstSubBandSelect), quietBox(cboSubBandSelect);
    if (index < lstSubBandSelect->count()) lstSubBandSelect->setCurrentRow(index);
    if (index < cboSubBandSelect->count()) {
        cboSubBandSelect->setCurrentIndex(index);
        ShowSubBandName(cboSubBandSelect->itemText(index));
    }
}

void frmMain::optSubBand_MouseDown(int16_t index, Qt::MouseButton button) {
    for (QRadioButton* other : optSubBand) ForeColour(*other, PressedOtherColour);
    QRadioButton* pressed = optSubBand.at(size_t(index));
    ForeColour(*pressed, PressedSubBandColour);
    pressed->setChecked(true);
    MainBandRecord& band = CurrentBand();
    band.ActiveSubBand = index;
    if (button == Qt::LeftButton) {
        // Chosen again even when it was the current one.
        SelectNone(optSubBand);
        pressed->setChecked(true);
    } else if (button == Qt::RightButton) {
        const QString name = Dialogs().InputBox(QStringLiteral("Enter SubBand Name"));
        if (name.isEmpty()) return;
        SubBandAt(band, index).Caption = name;
        ShowCaption(*pressed, name);
        // The lists and the current sub-band's label show the new name at once.
        if (index < cboSubBandSelect->count()) cboSubBandSelect->setItemText(index, name);
        if (QListWidgetItem* item = lstSubBandSelect->item(index)) item->setText(name);
        ShowSubBandName(name);
    }
}

void frmMain::cboBandSelect_KeyDown(int key) {
    if (key != Qt::Key_Insert) return;
    const QString name = Dialogs().InputBox(QStringLiteral("Enter New Band Plan Name"));
    const int k = cboBandSelect->currentIndex();
    if (name.isEmpty() || k < 0 || size_t(k) >= modBandPlan::MainBands.size()) return;
    modBandPlan::MainBands[size_t(k)].Caption = name;
    {
        const QSignalBlocker quiet(cboBandSelect);
        cboBandSelect->removeItem(k);
        cboBandSelect->insertItem(k, name);
        cboBandSelect->setCurrentIndex(-1);
    }
    cboBandSelect->setCurrentIndex(k);
}

void frmMain::cboSubBandSelect_Click() {
    const int index = cboSubBandSelect->currentIndex();
    ShowSubBandName(cboSubBandSelect->currentText());
    if (index >= 0 && size_t(index) < optSubBand.size()) optSubBand[size_t(index)]->setChecked(true);
}

void frmMain::lstSubBandSelect_Click() {
    const int index = lstSubBandSelect->currentRow();
    const QListWidgetItem* item = lstSubBandSelect->currentItem();
    ShowSubBandName(item ? item->text() : QString());
    if (index >= 0 && size_t(index) < optSubBand.size()) optSubBand_Click(int16_t(index));
}

// The label ends at the Presets frame's edge: a name longer than its room ends in an ellipsis
// there rather than being cut off, and the whole name is its tool tip. The drop-down that takes
// the label's place under the pointer shows the whole name too: as its tool tip, and in a list
// as wide as the longest name.
void frmMain::ShowSubBandName(const QString& name) {
    const int room = std::max(0, frPresets->contentsRect().right() + 1 - lblSubBand->x());
    const QFontMetrics metrics = lblSubBand->fontMetrics();
    const QMargins margins = lblSubBand->contentsMargins();
    const int nameRoom = room - margins.left() - margins.right() - 2 * metrics.horizontalAdvance(u' ');
    lblSubBand->setText(QStringLiteral(" %1 ").arg(metrics.elidedText(name, Qt::ElideRight, nameRoom)));
    lblSubBand->setToolTip(PlainToolTip(name));
    cboSubBandSelect->setToolTip(PlainToolTip(name));
    QAbstractItemView& list = *cboSubBandSelect->view();
    int longest = 0;
    for (int i = 0; i < cboSubBandSelect->count(); ++i) {
        longest = std::max(longest, list.fontMetrics().horizontalAdvance(cboSubBandSelect->itemText(i)));
    }
    const int scrollBar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list.setMinimumWidth(longest + 2 * list.frameWidth() + scrollBar + 2 * metrics.horizontalAdvance(u' '));
    lblSubBand->resize(std::min(room, std::max(lblSubBand->minimumWidth(), lblSubBand->sizeHint().width())),
                       lblSubBand->height());
    lblSubBand->repaint();
}

void frmMain::lblSubBand_MouseMove() {
    lblSubBand->hide();
    cboSubBandSelect->show();
    cboSubBandSelect->setEnabled(true);
    cboSubBandSelect->setFocus();
}

void frmMain::frPresets_MouseMove(int32_t x, int32_t y) {
    UnFocusFrames();
    ForeColour(*frPresets, PublicVars.SDRColourSchemes.SDRFrameFocusColour);
    cboBandSelect->hide();
    cboSubBandSelect->hide();
    lstSubBandSelect->hide();
    lstSubBandSelect->setEnabled(false);
    lblSubBand->show();
    // The pickers show while the mouse is over their upper half.
    const auto over = [x, y](const QWidget& picker) {
        return x > picker.x() && x < picker.x() + picker.width() && y < picker.height() / 2;
    };
    if (over(*cboBandSelect)) cboBandSelect->show();
    if (cboSubBandSelect->isEnabled() && over(*cboSubBandSelect)) {
        cboSubBandSelect->show();
        lblSubBand->hide();
    }
    lblPresetDesc->hide();
    PresetDescWindow->hide();
    UnhighlightLabel(0);
}

void frmMain::imgBandSelect_MouseMove() {
    UnFocusFrames();
    cboBandSelect->hide();
    cboSubBandSelect->hide();
    lstSubBandSelect->hide();
    lblSubBand->show();
    lblSubBand->repaint();
}

void frmMain::picSubBands_MouseMove() {
    lblPresetDesc->hide();
    PresetDescWindow->hide();
    cboBandSelect->hide();
    cboSubBandSelect->hide();
    lstSubBandSelect->hide();
}

void frmMain::optSubBand_MouseMove(int16_t index) {
    cboBandSelect->hide();
    cboSubBandSelect->hide();
    lstSubBandSelect->hide();
    lblSubBand->show();
    const MainBandRecord& band = CurrentBand();
    if (!band.Loaded) return;
    if (!PresetDescVisible) {
        PresetDescWindow->hide();
        return;
    }
    const SubBandRecord& subBand = band.SubBands.at(size_t(index));
    const QRadioButton* button = optSubBand.at(size_t(index));
    PresetDescWindow->move(button->mapToGlobal(QPoint(0, button->height())));
    PresetDescWindow->lblCaption->setText(subBand.Description);
    PresetDescWindow->lblPresetDesc->setText(SubBandDescription(subBand));
    PresetDescWindow->show();
    PresetDescWindow->raise();
}

void frmMain::ConnectBandSelectHandlers() {
    connect(cboSubBandSelect, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) cboSubBandSelect_Click();
    });
    connect(lstSubBandSelect, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) lstSubBandSelect_Click();
    });
    auto* rename = new QShortcut(QKeySequence(Qt::Key_Insert), cboBandSelect);
    rename->setContext(Qt::WidgetShortcut);
    connect(rename, &QShortcut::activated, this, [this] { cboBandSelect_KeyDown(Qt::Key_Insert); });
    for (size_t i = 0; i < optSubBand.size(); ++i) {
        mouseDowns_[optSubBand[i]] = [this, i](const QMouseEvent& event) {
            ErrorPolicy::RunStep("frmMain.optSubBand_MouseDown", [&] { optSubBand_MouseDown(int16_t(i), event.button()); });
        };
    }
    mouseMoves_[frPresets] = [this](const QMouseEvent& event) {
        const QPoint at = event.position().toPoint();
        frPresets_MouseMove(at.x(), at.y());
    };
    mouseMoves_[lblSubBand] = [this](const QMouseEvent&) { lblSubBand_MouseMove(); };
    mouseMoves_[picSubBands] = [this](const QMouseEvent&) { picSubBands_MouseMove(); };
    for (QWidget* control : std::initializer_list<QWidget*>{frPresets, lblSubBand, picSubBands}) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
    for (QRadioButton* button : optSubBand) button->installEventFilter(this);
}
