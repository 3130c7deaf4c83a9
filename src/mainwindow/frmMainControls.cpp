// The main window's controls: each made once here, named, and placed in twips as designed. The
// window is stacked in four bands, each ending at the control that one window size stops at:
// frPower (compact), frDemod (standard), picRecorder (extended) and picCalib (full).

#include "mainwindow/frmMain.h"

#include "app/ControlNames.h"
#include "app/DemodModes.h"
#include "app/DisplaySources.h"
#include "display/ScopePicture.h"
#include "mainwindow/SMeterScale.h"
#include "mainwindow/SevenSegmentDigit.h"
#include "mainwindow/ValueLabels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// The width and height of the whole window, twips: to the right of the widest band and below picCalib.
constexpr int32_t DesignWidth = 13260;
// picCalib ends at 11760 + 1020 = 12780, so 60 twips stay free below it. The widest panels end at
// 60 + 13140 = 13200, which leaves the same margin at the right. A control placed beyond either
// figure would be clipped by the window that CreateControls sizes from them.
constexpr int32_t DesignHeight = 12840;

// Positions are relative to the control's parent. Each of the four numbers is cut to whole pixels
// by itself, so controls that touch in twips can end up a pixel apart. With 15 twips to the pixel,
// bars 148 wide at a pitch of 148 start at pixels 0, 9 and 19 and are 9 wide: the first two touch,
// the third leaves a gap.
void Place(QWidget* control, const Twips& at) {
    control->setGeometry(at.left / TwipsPerPixel, at.top / TwipsPerPixel, at.width / TwipsPerPixel,
                         at.height / TwipsPerPixel);
}

// Finds the right setter from the control's run-time class, so Make can pass a caption for any
// widget type. A class outside these three, such as a line edit, is left without text and no error
// is raised; its caller must set the text itself. In buttons and group boxes an "&" marks the
// shortcut letter, so "&Close" answers to Alt+C.
void Caption(QWidget* control, const char* caption) {
    // Null means no caption was given and leaves the control as constructed; an empty string does
    // set an empty text.
    if (caption == nullptr) return;
    const QString text = QString::fromUtf8(caption);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(control)) frame->setTitle(text);
}

// One control, named and placed.
template <typename Control>
void Make(Control*& member, const QString& name, QWidget* parent, const Twips& at, const char* caption = nullptr) {
    // The class made is the declared type of the member, deduced from the reference, so changing
    // the declaration changes the widget. The parent owns the new control and deletes it, and the
    // member merely points at it. The parent must therefore exist already, and a second call for
    // the same member would leave the first widget alive under its parent.
    member = new Control(parent);
    member->setObjectName(name);
    // Captions set later may carry names from files: shown as they stand, never as markup.
    if constexpr (std::is_base_of_v<QLabel, Control>) member->setTextFormat(Qt::PlainText);
    // Place before anything reads the geometry: LevelOptions and the size markers work from the
    // finished pixel position of controls made here.
    Place(member, at);
    Caption(member, caption);
}

// An indexed control: element i at place(i), with the i-th caption when there is one. Option
// buttons of one array are exclusive among themselves only.
template <typename Control, size_t Count, typename PlaceOf>
void MakeArray(std::array<Control*, Count>& members, const char* name, QWidget* parent, PlaceOf place,
               std::initializer_list<const char*> captions = {}) {
    // Stays null for every class but QRadioButton; the same compile-time test guards both places
    // that use it.
    QButtonGroup* group = nullptr;
    // Qt makes radio buttons with one parent exclude each other by default. Without a group for
    // each array, picking "MW" in optRFInSel would clear the choice in optIFAttenuation, since
    // both arrays sit on picElektor200705. The group belongs to the parent, so nothing here has to
    // keep or delete it.
    if constexpr (std::is_same_v<Control, QRadioButton>) group = new QButtonGroup(parent);
    for (size_t i = 0; i < Count; ++i) {
        // The caption list may be shorter than the array, or empty: elements past its end get null
        // and stay without text. The place function is called once for each index, from 0 upwards,
        // before MakeArray returns, so callers may pass lambdas that refer to their own locals.
        Make(members[i], ControlNames::Indexed(name, int32_t(i)), parent, place(int32_t(i)),
             i < captions.size() ? captions.begin()[i] : nullptr);
        if constexpr (std::is_same_v<Control, QRadioButton>) group->addButton(members[i]);
    }
}

// A value with its unit's label after it ("1000 Hz"): drawn against the unit, a space short of
// it, so that in a row of two the unit reads with its own value.
void BesideItsUnit(QLabel* value) {
    // The label's right edge is expected to meet the unit's left edge, as lblNotchC does: 100 +
    // 700 = 800, where lblNotchCDesc begins. The margin set below is in pixels, unlike the twips
    // used for placing.
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setContentsMargins(0, 0, 4, 0);
}

// A row of equal controls, left to right.
auto Row(int32_t left, int32_t top, int32_t width, int32_t height, int32_t pitch) {
    // The pitch runs from one left edge to the next, so the gap is pitch minus width. Row(100,
    // 300, 1200, 250, 1600) puts element 2 at 100 + 2 * 1600 = 3300, with 400 free between
    // neighbours. The lambda copies the numbers, so it stays valid after this function returns.
    return [=](int32_t i) { return Twips{left + i * pitch, top, width, height}; };
}

// A column of equal controls, top to bottom.
auto Column(int32_t left, int32_t top, int32_t width, int32_t height, int32_t pitch) {
    // A pitch of 0 is allowed and lays all elements on one rectangle, which is how the two scope
    // pictures come to share their place.
    return [=](int32_t i) { return Twips{left, top + i * pitch, width, height}; };
}

// Rows of `perRow` equal controls.
auto Grid(int32_t left, int32_t top, int32_t width, int32_t height, int32_t perRow, int32_t pitchX, int32_t pitchY) {
    // Fills row by row, left to right. With nine to a row, element 10 has column 10 % 9 = 1 and
    // row 10 / 9 = 1, so optSubBand[10] stands at left 600, top 240.
    return [=](int32_t i) { return Twips{left + (i % perRow) * pitchX, top + (i / perRow) * pitchY, width, height}; };
}

// A QSlider made with just a parent is vertical, so each slider that lies flat needs this call;
// the two AGC sliders go without it.
void Horizontal(QSlider* slider) { slider->setOrientation(Qt::Horizontal); }

// Sets a slider's working values in one call, in the order minimum, maximum, position, page step,
// single step and tick spacing. The arguments are all plain ints, so a swapped pair compiles
// without complaint.
void Design(QSlider* slider, int min, int max, int position, int largeChange, int smallChange, int tickSpacing) {
    // The range has to come before the position, because Qt clamps a value to the current range. A
    // new slider runs from 0 to 99, so a position of 1999 set first would be cut to 99 and stay
    // there.
    slider->setRange(min, max);
    slider->setValue(position);
    slider->setPageStep(largeChange);
    slider->setSingleStep(smallChange);
    slider->setTickInterval(tickSpacing);
}

// The list copies the pointers as they are at the call, so each control named in it must have been
// made before. That includes controls from other creators: CreateExtendedControls sets the tip of
// chkHWResetOnFrequChange, which CreateStandardControls makes.
void ToolTips(std::initializer_list<std::pair<QWidget*, const char*>> tips) {
    for (const auto& [control, tip] : tips) control->setToolTip(QString::fromUtf8(tip));
}

// Option buttons of three levels carry no caption: a letter beside each names it, and both show
// the level's tool tip.
void LevelOptions(const std::array<QRadioButton*, 3>& options, const char* letterName) {
    // Index 0 is low, 1 medium and 2 high, in both tables and in the options array. The options
    // must have been placed already, as each letter takes its position from its option.
    constexpr const char* letters[] = {"L", "M", "H"};
    constexpr const char* tips[] = {"Low", "Medium", "High"};
    for (int32_t i = 0; i < 3; ++i) {
        QRadioButton* option = options[size_t(i)];
        QLabel* letter = nullptr;
        // The option's pixels are turned back into twips because Make expects twips; Place divides
        // by the same factor, so nothing is lost. For the first optNR button, x is 6 and the width
        // 18 pixels, so its letter starts at pixel 24 and ends at 36, short of the next button at
        // 39. The parent owns the letter, so the local pointer may go.
        Make(letter, ControlNames::Indexed(letterName, i), option->parentWidget(),
             {(option->x() + option->width()) * TwipsPerPixel, option->y() * TwipsPerPixel, 180,
              option->height() * TwipsPerPixel},
             letters[i]);
        // The casts give both entries one type, without which the braced list could not be
        // deduced.
        for (QWidget* control : {static_cast<QWidget*>(option), static_cast<QWidget*>(letter)}) {
            control->setToolTip(QString::fromUtf8(tips[i]));
        }
    }
}

}  // namespace

// Expands to two arguments of Make, the member and its own name as text, so the object name cannot
// drift from the member's name. Renaming a member therefore also renames the object for whatever
// looks it up by name.
#define CONTROL(member) member, QStringLiteral(#member)

// Builds the whole window once, in an order that matters. Fonts come first; then the compact
// controls, whose frFreqCtl later holds the recorder's cue list; then the standard ones, one of
// which gets its tool tip from the extended step. The size markers come after all of them because
// they read the finished geometry of frPower, frDemod and picRecorder.
void frmMain::CreateControls() {
    // The small face the panel's captions are designed for; the digits are large.
    QFont small = font();
    // The size is in pixels rather than points because the controls have fixed pixel sizes: a
    // point size would grow with the screen's resolution and overflow them.
    small.setPixelSize(11);
    // Controls without a font of their own inherit this one from the window. The digits font is
    // copied from it and differs in size and weight.
    setFont(small);
    QFont digits = small;
    digits.setPixelSize(36);
    digits.setBold(true);

    // The digits font is handed over because the frequency digits are made there; the other
    // creators need just the inherited font.
    CreateCompactControls(digits);
    CreateStandardControls();
    CreateExtendedControls();
    CreateFullControls();
    CreateFloatingPanels();

    // Makes a line one pixel high across the full width, starting directly below the given
    // control. The control must be a direct child of the window, since y() counts from the parent
    // and is used here as a window position.
    const auto marker = [this](SizeMarker*& member, const QString& name, const QWidget* end) {
        Make(member, name, this, {0, (end->y() + end->height()) * TwipsPerPixel, DesignWidth, TwipsPerPixel});
    };
    // The three lines fall at pixel rows 184, 408 and 536: frPower ends at (1320 + 1440) / 15,
    // frDemod at (5535 + 585) / 15 and picRecorder at (7140 + 900) / 15. Moving or resizing one of
    // these controls moves the matching marker along with it.
    marker(CONTROL(linCompact), frPower);
    marker(CONTROL(linNormal), frDemod);
    marker(CONTROL(linExtended), picRecorder);

    // The timers are members held by value, so there is nothing to create and they merely receive
    // their names. The playback and recorder timers sit inside a wrapper, and the inner timer
    // takes the wrapper's name.
    tmrTune.setObjectName(QStringLiteral("tmrTune"));
    tmrVFOUpdate.setObjectName(QStringLiteral("tmrVFOUpdate"));
    tmrClock.setObjectName(QStringLiteral("tmrClock"));
    tmrSubBands.setObjectName(QStringLiteral("tmrSubBands"));
    tmrSpectrumDisplay.setObjectName(QStringLiteral("tmrSpectrumDisplay"));
    tmrPlaybackRead.timer.setObjectName(QStringLiteral("tmrPlaybackRead"));
    tmrRecorderWrite.timer.setObjectName(QStringLiteral("tmrRecorderWrite"));

    // The window starts at its full design size, 884 by 856 pixels.
    resize(DesignWidth / TwipsPerPixel, DesignHeight / TwipsPerPixel);
}

// Creates each container before its contents, because Make passes the container's pointer on as
// the parent. All of it has to end by 2760 twips, the bottom of both frFreqCtl and frPower, as the
// compact marker is drawn there.
void frmMain::CreateCompactControls(const QFont& digits) {
    // Compact: the frequency display, the band and preset selectors, the tuning dial and "Power".
    Make(CONTROL(Picture1), this, {0, 0, 30, 30});
    // This square is two pixels wide. The policy lets it take the keyboard focus by Tab or by
    // click, which a plain QWidget refuses by default.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Make(CONTROL(frFreqCtl), this, {60, 0, 7200, 2760});
    Make(CONTROL(picFreqDisp), frFreqCtl, {120, 180, 4560, 1000});
    // Nine digits in groups: MHz (0-1), kHz (2-4), Hz (5-7) and tenths (8), a decimal point
    // between the groups; left of them the 100 MHz digit.
    const auto pointsBefore = [](int32_t i) { return int32_t(i >= 2) + int32_t(i >= 5) + int32_t(i >= 8); };
    // Digits stand 405 apart, with 60 more for each point passed. Digit 0 is at 60 + 405 = 465,
    // digit 2 at 60 + 3 * 405 + 60 = 1335 and digit 8 at 60 + 9 * 405 + 180 = 3885, ending at
    // 4265. The points, scales and step marker all derive from this function, so changing it moves
    // them together.
    const auto digit = [&](int32_t i) { return Twips{60 + (i + 1) * 405 + pointsBefore(i) * 60, 30, 380, 700}; };
    // Blank until the tune tick shows the tuned frequency: no number the receiver is not on.
    MakeArray(lbl7Seg, "lbl7Seg", picFreqDisp, digit);
    // Index -1 yields the slot left of digit 0, at 60 twips, with no point counted before it. This
    // digit is not part of lbl7Seg, so loops over that array pass it by.
    Make(CONTROL(lbl7SegLead), picFreqDisp, digit(-1));
    for (QLabel* label : lbl7Seg) {
        label->setFont(digits);
        label->setAlignment(Qt::AlignCenter);
    }
    // Starts on digit 0's rectangle and is made after the digits, because later siblings lie on
    // top and the frame has to be seen around a digit.
    Make(CONTROL(shpTuneStep), picFreqDisp, digit(0));
    shpTuneStep->setFrameStyle(QFrame::Box | QFrame::Plain);
    shpTuneStep->setLineWidth(2);
    Make(CONTROL(imgTuneStepLock), picFreqDisp, {4300, 60, 220, 280});
    // Four entries bound three groups: group i runs from groupStart[i] to groupStart[i + 1] - 1.
    // The 8 closes the Hz group and gives the tenths digit no scale of its own. Both arrays below
    // read entry i + 1, so neither may have more than three elements.
    constexpr int32_t groupStart[] = {0, 2, 5, 8};
    // Each point goes 15 twips past the last digit of its group. The first follows digit 1, which
    // ends at 870 + 380 = 1250, so it covers 1265 to 1325 and just clears digit 2 at 1335.
    MakeArray(shpDP, "shpDP", picFreqDisp, [&](int32_t i) {
        const Twips last = digit(groupStart[i + 1] - 1);
        return Twips{last.left + last.width + 15, 640, 60, 60};
    });
    // Each scale spans its whole group, so its centred text lies under the middle. "KHz" starts at
    // digit 2, 1335, and ends with digit 4 at 2145 + 380 = 2525, a width of 1190.
    MakeArray(lblScale, "lblScale", picFreqDisp, [&](int32_t i) {
        const Twips first = digit(groupStart[i]), last = digit(groupStart[i + 1] - 1);
        return Twips{first.left, 760, last.left + last.width - first.left, 220};
    }, {"MHz", "KHz", "Hz"});
    for (QLabel* scale : lblScale) scale->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Make(CONTROL(cmdEnterFreq), picFreqDisp, {3885, 730, 600, 250}, "Set");
    cmdEnterFreq->setToolTip(QStringLiteral("Direct Frequency Entry"));
    Make(CONTROL(lblTuningRate), frFreqCtl, {4800, 200, 1200, 250}, "1 KHz");
    Make(CONTROL(cboTuningSteps), frFreqCtl, {4800, 180, 1300, 315});
    // The list covers lblTuningRate. Qt shows a child together with its parent unless the child
    // was hidden explicitly, so where two controls share a place, one is hidden as soon as it is
    // made.
    cboTuningSteps->hide();
    Make(CONTROL(Label1), frFreqCtl, {6200, 200, 400, 250}, "Fc");
    Make(CONTROL(lblClock), frFreqCtl, {4800, 480, 1400, 250}, "00:00:00");
    Make(CONTROL(Label15), frFreqCtl, {6200, 480, 900, 250}, "29999");
    Make(CONTROL(chkTuneLo), frFreqCtl, {4800, 760, 1600, 250}, "Low Side LO");
    Make(CONTROL(chkIQSelectUpper), frFreqCtl, {4800, 760, 1600, 250}, "IQ Upper");
    // Shares its rectangle with chkTuneLo, which is the one that shows at the start. Code that
    // shows one of them has to hide the other.
    chkIQSelectUpper->hide();
    chkIQSelectUpper->setToolTip(QStringLiteral("Lo Side LO Injection (Elektor DRM)"));
    Make(CONTROL(lblBFODesc), frFreqCtl, {4800, 1000, 500, 240}, "RIT");
    Make(CONTROL(lblBFO), frFreqCtl, {5350, 1000, 800, 240}, "0");

    Make(CONTROL(frPresets), frFreqCtl, {120, 1260, 6960, 1440}, "Presets");
    // The picture holds two rows of nine buttons: 9 * 600 = 5400 of its 5460 twips across and 2 *
    // 240 = 480 down. An element past index 17 would fall outside and be clipped.
    Make(CONTROL(picSubBands), frPresets, {60, 350, 5460, 480});
    MakeArray(optSubBand, "optSubBand", picSubBands, Grid(0, 0, 600, 240, 9, 600, 240));
    Make(CONTROL(picPresets), frPresets, {60, 840, 5460, 480});
    MakeArray(optPreset, "optPreset", picPresets, Grid(0, 0, 600, 240, 9, 600, 240));
    // Nine to a row leave 40 pixels a button: a small mark leaves the caption 32 of them.
    for (QWidget* row : {picSubBands, picPresets}) {
        // Set on the two pictures, the style reaches the radio buttons inside them and leaves
        // those of other frames at their normal size.
        row->setStyleSheet(QStringLiteral("QRadioButton { spacing: 1px; } QRadioButton::indicator { width: 7px; height: 7px; }"));
    }
    Make(CONTROL(cboBandSelect), frPresets, {5580, 350, 1320, 315});
    Make(CONTROL(cboSubBandSelect), frPresets, {5580, 700, 1320, 315});
    Make(CONTROL(lstSubBandSelect), frPresets, {5580, 700, 1320, 600});
    // The list stands at the same corner as cboSubBandSelect and reaches down to 1300, over the
    // label below, so it has to start hidden.
    lstSubBandSelect->hide();
    Make(CONTROL(lblSubBand), frPresets, {5580, 1050, 1320, 250});
    Make(CONTROL(lblPresetDesc), frPresets, {5580, 1050, 1320, 250});
    // Takes exactly the place of lblSubBand; frPresets_MouseMove hides this label and shows the
    // other.
    lblPresetDesc->hide();
    // Over the frame's caption: the pointer there puts the pickers away.
    Make(CONTROL(imgBandSelect), frPresets, {60, 0, 1200, 200});

    Make(CONTROL(picTuneDial), this, {7320, 60, 1860, 2100});
    Make(CONTROL(dialtuner), picTuneDial, {150, 60, 1560, 1560});
    // A palette is a value, so the colour is changed in a copy that must be set back to have any
    // effect.
    QPalette dial = dialtuner->palette();
    dial.setColor(QPalette::Button, QColor(0x60, 0x60, 0x60));
    dialtuner->setPalette(dial);
    Make(CONTROL(lblTuneDialRate), picTuneDial, {360, 1680, 1140, 250}, "x 1");
    // The two buttons flank the rate label: 30 to 330, then the label from 360 to 1500, then 1530
    // to 1830, inside a picture 1860 wide.
    Make(CONTROL(cmdTune24Down), picTuneDial, {30, 1650, 300, 300}, "-");
    Make(CONTROL(cmdTune24Up), picTuneDial, {1530, 1650, 300, 300}, "+");
    Make(CONTROL(cmdConfig), this, {11640, 60, 1500, 375}, "Config");
    Make(CONTROL(lblVer), this, {11640, 500, 1500, 250});
    // The bottom of this frame defines the compact size, through the linCompact marker. Making it
    // taller also makes the compact area taller.
    Make(CONTROL(frPower), this, {11640, 1320, 1500, 1440}, "Power");
    MakeArray(optPwr, "optPwr", frPower, Column(120, 300, 1260, 300, 360), {"On", "Off", "&Close"});
    // Beside "Power", so that every window size shows the way to the others.
    Make(CONTROL(frDispMode), this, {10080, 1320, 1440, 1440}, "Display");
    MakeArray(optDisplaySize, "optDisplaySize", frDispMode, Column(100, 260, 1100, 240, 280),
              {"Comp", "Std", "Ext", "Full"});
}

// Apart from the meter pictures at the top, these controls fill the space between the compact
// marker and the bottom of frDemod at 5535 + 585 = 6120, in frames starting at 2820, 4200 and
// 5535. Sliders get their ranges here too, and each tool tip list follows the controls it names.
void frmMain::CreateStandardControls() {
    // Standard: the receiver's controls, ending with "Mode".
    // The meter picture keeps its printed scale; its bar segments lie inside it.
    constexpr Twips smeterPlaces[] = {{9300, 120, 2220, 250}, {9300, 390, 2220, 150}, {9300, 560, 2220, 420}};
    // The table of places has three entries, so picSmeterCount may not exceed three.
    for (int32_t i = 0; i < ControlNames::picSmeterCount; ++i) {
        // Made by hand because Make constructs just the declared type, and one element has to be
        // the derived SMeterScale. The name and place are then set as Make would do it.
        picSmeter[size_t(i)] = i == ControlNames::SmeterMeter ? new SMeterScale(this) : new PictureBox(this);
        picSmeter[size_t(i)]->setObjectName(ControlNames::picSmeter(i));
        Place(picSmeter[size_t(i)], smeterPlaces[i]);
    }
    // The bars are children of the meter picture, so their positions count from its corner. It
    // must exist by now, which the loop above ensures.
    MakeArray(shpSMeterTick, "shpSMeterTick", picSmeter[ControlNames::SmeterMeter], Row(0, 10, 148, 180, 148));
    Make(CONTROL(frAFOut), this, {60, 2820, 1700, 1320}, "AF");
    Make(CONTROL(lblOutVol), frAFOut, {100, 250, 520, 250}, "-100");
    Make(CONTROL(Label6), frAFOut, {620, 250, 250, 250}, "dB");
    Make(CONTROL(sldOutVolume), frAFOut, {60, 560, 820, 300});
    Horizontal(sldOutVolume);
    Make(CONTROL(dialOutVol), frAFOut, {880, 200, 760, 760});
    Make(CONTROL(chkMute), frAFOut, {100, 980, 1000, 250}, "Mute");
    chkMute->setToolTip(QStringLiteral("Mute AF Output"));
    Make(CONTROL(frAGC), this, {1820, 2820, 3060, 1320}, "AGC");
    Make(CONTROL(chkAGC), frAGC, {100, 220, 900, 250}, "On");
    // The buttons differ in width, so a table replaces the Row or Grid functions. It has five
    // entries, one for each caption; a larger array would read past its end.
    MakeArray(optAGC, "optAGC", frAGC, [](int32_t i) {
        constexpr Twips places[] = {{60, 480, 760, 250}, {840, 480, 760, 250}, {1620, 480, 1000, 250},
                                    {60, 740, 840, 250}, {920, 740, 500, 250}};
        return places[i];
    }, {"Off", "Fast", "Normal", "Slow", "u"});
    Make(CONTROL(lblAGCAttack), frAGC, {100, 1020, 900, 220}, "0.5");
    Make(CONTROL(lblAGCDecay), frAGC, {1050, 1020, 900, 220}, "0.5");
    // Both sliders stay vertical, 200 wide and 1060 high, standing side by side at the frame's
    // right edge.
    Make(CONTROL(sldAGCAttack), frAGC, {2620, 200, 200, 1060});
    Make(CONTROL(sldAGCDecay), frAGC, {2840, 200, 200, 1060});
    Design(sldAGCAttack, 5, 50, 30, 1, 1, 10);
    Design(sldAGCDecay, 10, 200, 95, 10, 10, 20);
    Make(CONTROL(frFilters), this, {4940, 2820, 2220, 1320}, "Filters");
    MakeArray(optFilter, "optFilter", frFilters, Grid(100, 180, 1020, 210, 2, 1035, 210),
              {"5.0 KHz", "400 Hz", "2.4 KHz", "3.2 KHz", "4.0 KHz"});
    // Fills the cell that the five filter buttons leave free: in their grid, index 5 would be at
    // 100 + 1035 = 1135 across and 180 + 2 * 210 = 600 down. A sixth filter button would land on
    // this box.
    Make(CONTROL(chkLMSNotch), frFilters, {1135, 600, 1020, 210}, "Notch");
    Make(CONTROL(chkMusic), frFilters, {100, 810, 1020, 225}, "&Music");
    Make(CONTROL(chkDynFilter), frFilters, {1135, 810, 1020, 225}, "Dyn");
    Make(CONTROL(lblFilterLo), frFilters, {100, 1050, 750, 210}, "0");
    Make(CONTROL(lblFilterHi), frFilters, {1135, 1050, 750, 210}, "0");
    ToolTips({{frFilters, "Select Filters"}, {optFilter[0], "Strong AM Broadcast"}, {optFilter[2], "DX SSB"},
             {optFilter[3], "Strong SSB"}, {optFilter[4], "AM Talk Radio"},
             {chkMusic, "Set LO frequ. cutoff to 50Hz, Bass Boost"},
             {chkDynFilter, "AF Filter centered on the Strongest Peak Frequency"}, {lblFilterHi, " HF Cutoff"},
             {lblFilterLo, "LF Cutoff"}});
    // Two columns; the centre's label holds an IF offset down to "-12000".
    Make(CONTROL(frNotch), this, {7220, 2820, 2100, 1320}, "Notch");
    // "On", as the switch of every other frame: beside the place box "IF" a second "IF" would
    // not say that this one switches the notch.
    Make(CONTROL(chkNotchOn), frNotch, {100, 220, 700, 250}, "On");
    Make(CONTROL(chkNotchType), frNotch, {1100, 220, 700, 250}, "IF");
    MakeArray(optNotch, "optNotch", frNotch, Row(100, 560, 900, 250, 1000), {"Man", "Auto"});
    Make(CONTROL(lblNotchC), frNotch, {100, 1020, 700, 220}, "1000");
    Make(CONTROL(lblNotchW), frNotch, {1100, 1020, 520, 220}, "100");
    Make(CONTROL(lblNotchCDesc), frNotch, {800, 1020, 240, 220}, "Hz");
    Make(CONTROL(lblNotchWDesc), frNotch, {1620, 1020, 240, 220}, "Hz");
    Make(CONTROL(chkNotchAuto), frNotch, {100, 820, 900, 200}, "Auto");
    Make(CONTROL(chkNotchMirror), frNotch, {1100, 820, 900, 200}, "Mirror");
    BesideItsUnit(lblNotchC);
    BesideItsUnit(lblNotchW);
    // The centre and width sliders have no room on the panel; their labels do the same work.
    Make(CONTROL(sldNotch), frNotch, {100, 1020, 1500, 220});
    Make(CONTROL(sldNotchWidth), frNotch, {100, 1020, 1500, 220});
    Make(CONTROL(lblNotchWidth), frNotch, {100, 1020, 600, 220}, "200");
    Horizontal(sldNotch);
    Horizontal(sldNotchWidth);
    // The starting position of 1000 agrees with the caption first given to lblNotchC.
    Design(sldNotch, 100, 3000, 1000, 100, 10, 100);
    Design(sldNotchWidth, 10, 1000, 810, 100, 10, 100);
    // All three overlap the visible labels at the bottom of the frame, so they would cover the
    // centre and width if they were shown with it. The element type is spelled out because the
    // list mixes sliders and a label.
    for (QWidget* hidden : std::initializer_list<QWidget*>{sldNotch, sldNotchWidth, lblNotchWidth}) hidden->hide();
    ToolTips({{frAGC, "AGC Settings"}, {chkAGC, "AGC On/off"}, {optAGC[0], "AGC OFF"}, {optAGC[1], "Fast (CW)"},
              {optAGC[2], "Normal (AM)"}, {optAGC[3], "Slow (SSB)"}, {lblAGCAttack, "Attack"}, {lblAGCDecay, "Decay"},
              {frNotch, "Notch Filter Settings"}, {chkNotchOn, "Notch On/Off"}, {chkNotchAuto, "Auto Notch Mode"},
              {chkNotchMirror, "Notch Mirror"}, {chkNotchType, "AF or IF Notch"}, {optNotch[0], "Manual Notch"},
              {optNotch[1], "Auto Notch"}, {lblNotchC, "Centre Freq"}, {lblNotchCDesc, "Centre Freq"},
              {lblNotchW, "Width"}, {lblNotchWDesc, "Notch Width"}, {sldNotch, "Notch Centre :"},
              {sldNotchWidth, "Notch Width :"}});

    Make(CONTROL(frIFFilter), this, {9380, 2820, 2660, 1320}, "IF Filtr");
    Make(CONTROL(chkIFFilter), frIFFilter, {100, 220, 900, 250}, "On");
    MakeArray(optIFFilter, "optIFFilter", frIFFilter, Row(100, 500, 830, 250, 840), {"Off", "Man", "Track"});
    Make(CONTROL(lblIFLo), frIFFilter, {100, 1020, 580, 220}, "0");
    Make(CONTROL(lblIFLoDesc), frIFFilter, {680, 1020, 240, 220}, "Hz");
    Make(CONTROL(lblIFHi), frIFFilter, {940, 1020, 580, 220}, "6000");
    Make(CONTROL(lblIFHiDesc), frIFFilter, {1520, 1020, 240, 220}, "Hz");
    Make(CONTROL(lblIFShift), frIFFilter, {1900, 1020, 600, 220}, "0");
    // Each value ends exactly where its unit begins, at 680 and at 1520.
    BesideItsUnit(lblIFLo);
    BesideItsUnit(lblIFHi);
    ToolTips({{frIFFilter, "IF Filter Settings"}, {chkIFFilter, "IF Filter On/Off"}, {optIFFilter[0], "OFF"},
             {optIFFilter[1], "Manually Set IF Filter"}, {optIFFilter[2], "Tracks Main Filters"},
             {lblIFHi, "Hi Freq Cutoff"}, {lblIFLo, "Lo Freq Cutoff"}, {lblIFHiDesc, "IF Filter High Freq"},
             {lblIFLoDesc, "IF Filter Low Freq"}, {lblIFShift, "IF Shift"}});
    Make(CONTROL(frNB), this, {60, 4200, 1700, 1320}, "NR");
    Make(CONTROL(lblNB), frNB, {100, 250, 560, 250}, "20.10");
    Make(CONTROL(lblNBPercent), frNB, {660, 250, 200, 250}, "%");
    Make(CONTROL(sldNB), frNB, {60, 600, 820, 300});
    Horizontal(sldNB);
    Make(CONTROL(dialNB), frNB, {880, 200, 760, 760});
    Make(CONTROL(chkNB), frNB, {100, 980, 700, 250}, "On");
    Make(CONTROL(frNoiseReducer), this, {1820, 4200, 1640, 1320}, "NR(a)");
    Make(CONTROL(chkNoiseReducer), frNoiseReducer, {100, 220, 1200, 250}, "On");
    MakeArray(optNR, "optNR", frNoiseReducer, Row(100, 560, 270, 250, 490));
    // Has to follow the creation of optNR, whose pixel positions it reads. The pitch of 490 leaves
    // 220 twips after each button, enough for a letter 180 wide.
    LevelOptions(optNR, "lblNRLevel");
    Make(CONTROL(sldNoiseReducer), frNoiseReducer, {60, 880, 1520, 300});
    Horizontal(sldNoiseReducer);
    Design(sldNoiseReducer, 1, 1000, 500, 50, 10, 100);
    Make(CONTROL(frNoiseBlanker), this, {3520, 4200, 1700, 1320}, "NB(a)");
    Make(CONTROL(chkNBlanker), frNoiseBlanker, {100, 220, 900, 250}, "On");
    MakeArray(optNBlanker, "optNBlanker", frNoiseBlanker, Row(100, 500, 270, 250, 500));
    LevelOptions(optNBlanker, "lblNBlankerLevel");
    Make(CONTROL(sldNBlanker), frNoiseBlanker, {60, 820, 1580, 300});
    Horizontal(sldNBlanker);
    Design(sldNBlanker, -50, -10, -25, 1, 1, 5);
    // Some of these controls belong to frames made earlier, such as chkLMSNotch in the filter
    // frame and lblOutVol in the AF frame.
    ToolTips({{frNoiseBlanker, "Click to Set Blanker Type"},
             {chkNBlanker, "Impulse Noise Blanker"},
             {sldNBlanker, "Blanking Threshold"},
             {frNoiseReducer, "Click to Set LMS Algorithm Type"},
             {chkNoiseReducer, "LMS Noise Reduction - Right Click for Manual Configuration"},
             {sldNoiseReducer, "LMS MU factor"},
             {chkLMSNotch, "Adaptive LMS Notch Filter - Right Click for Manual Configuration"},
             {chkNB, "Experimental Noise Reducer"},
             {lblNB, "Noise Reduction"},
             {lblOutVol, "AF Out Level"}});
    Make(CONTROL(chkFlipIQ), this, {5340, 4260, 1200, 250}, "L<->R");
    chkFlipIQ->setToolTip(QStringLiteral("Swap Left & Right Input Channels"));
    // The pass band's edges; each slider's value runs against its edge, its appearance with it.
    Make(CONTROL(lblFloDesc), this, {8300, 4260, 450, 250}, "FLo");
    Make(CONTROL(lblFHiDesc), this, {8300, 4620, 450, 250}, "FHi");
    // Element 0 at 4230 is the low edge, in line with the "FLo" row, and element 1 at 4230 + 360 =
    // 4590 is the high edge, in line with "FHi".
    MakeArray(sldBW, "sldBW", this, Column(8760, 4230, 3000, 300, 360));
    Make(CONTROL(lblFLo), this, {11820, 4260, 700, 250}, "0");
    Make(CONTROL(lblFHi), this, {11820, 4620, 700, 250}, "0");
    // Both sliders start at their maximum while the labels beside them start at "0", because a
    // slider's value falls as its edge rises. MaxFilterHi serves as both limit and position of the
    // high slider, so the two cannot come apart.
    Design(sldBW[0], 0, 1999, 1999, 100, 10, 100);
    Design(sldBW[1], 0, MaxFilterHi, MaxFilterHi, 100, 10, 500);
    for (QSlider* slider : sldBW) {
        Horizontal(slider);
        // Draws the maximum at the left, so that dragging to the right lowers the value and raises
        // the edge.
        slider->setInvertedAppearance(true);
        // Turns the keys and the wheel round as well; with the appearance alone inverted, the
        // arrow keys would push the handle the opposite way.
        slider->setInvertedControls(true);
    }
    lblFLo->setToolTip(QStringLiteral("Band Pass Lo"));
    lblFHi->setToolTip(QStringLiteral("Band Pass High"));
    Make(CONTROL(chkHWResetOnFrequChange), this, {5340, 4560, 2700, 250}, "H/W Reset on Freq Change");
    Make(CONTROL(cmdCalibrateSMeter), this, {5340, 4900, 1200, 375}, "ZeroS");
    // The bottom of this frame sets the linNormal marker and so the standard window size.
    Make(CONTROL(frDemod), this, {60, 5535, 13080, 585}, "Mode");
    MakeArray(optMode, "optMode", frDemod, Row(100, 300, 1200, 250, 1600));
    // Button i takes its name from row i of the table, so the array and the table have to keep one
    // order; at() throws if the array is longer. The leading :: selects the helper above rather
    // than a class member of the same name.
    for (size_t mode = 0; mode < optMode.size(); ++mode) ::Caption(optMode[mode], DemodModes::Table.at(mode).Name);
}

// Needs the two earlier creators to have run: it sets the tool tip of chkHWResetOnFrequChange and
// puts the cue list inside frFreqCtl.
void frmMain::CreateExtendedControls() {
    // Extended: the hardware panels of two models (one place, one shown) and the recorder.
    Make(CONTROL(picElektor200705), this, {60, 6180, 13140, 900});
    // These captions have no member. Their panel owns them, and later code can reach them through
    // it by object name.
    for (auto [name, at, caption] : std::initializer_list<std::tuple<const char*, Twips, const char*>>{
             {"lblElektorCaption", {100, 60, 1500, 250}, "Elektor IQ SDR"},
             {"lblIFAttenuationCaption", {1700, 60, 1100, 250}, "IF Attenuator"},
             {"lblRFInSelCaption", {100, 380, 1500, 250}, "RF Input Select"}}) {
        QLabel* label = nullptr;
        Make(label, QString::fromUtf8(name), picElektor200705, at, caption);
    }
    MakeArray(optIFAttenuation, "optIFAttenuation", picElektor200705, Row(2950, 60, 900, 250, 940),
              {"0dB", "-10dB", "-20dB"});
    MakeArray(optRFInSel, "optRFInSel", picElektor200705, Row(1700, 380, 900, 250, 940),
              {"Wide", "MW", "SW", "EXT", "AUX1", "AUX2", "AUX3", "CAL"});
    Make(CONTROL(chkCloseUSB), picElektor200705, {6000, 60, 2600, 250}, "Close USB Port Always");
    ToolTips({{chkCloseUSB, "Close USB Port after each transmission - Slow but less noisy"},
             {optRFInSel[0], "Wideband (A0)"},
             {optRFInSel[1], "Medium Wave, below 1.8MHz (A1)"},
             {optRFInSel[2], "Shortwave (A2)"},
             {optRFInSel[3], "PC1 External Input (A3)"},
             {optRFInSel[4], "A4 External Input"},
             {optRFInSel[5], "A5 External Input"},
             {optRFInSel[6], "A6 External Input"},
             {optRFInSel[7], "5MHz Calibration Signal, S9+40dB Level"},
             {optIFAttenuation[1], "-10dB Attenuation"},
             {optIFAttenuation[2], "-20dB Attenuation"}});
    Make(CONTROL(picDRB32), this, {60, 6180, 13140, 900});
    for (auto [name, at, caption] : std::initializer_list<std::tuple<const char*, Twips, const char*>>{
             {"lblDRB32Caption", {100, 60, 1200, 250}, "NTI DRB32"},
             {"lblDRB32IPModeCaption", {1400, 60, 900, 250}, "IP3 Mode"}}) {
        QLabel* label = nullptr;
        Make(label, QString::fromUtf8(name), picDRB32, at, caption);
    }
    MakeArray(optDRB32IPMode, "optDRB32IPMode", picDRB32, Row(2350, 60, 1150, 250, 1200), {"Standard", "High"});
    // Gives the pair a defined choice from the start; a group of radio buttons otherwise begins
    // with none checked.
    optDRB32IPMode[0]->setChecked(true);
    Make(CONTROL(cmdDRB32HWReset), picDRB32, {5000, 20, 1200, 330}, "H/W Reset");
    ToolTips({{optDRB32IPMode[0], "IP3 +14dBm - maximum sensitivity"},
             {optDRB32IPMode[1], "IP3 +24dBm - reduced sensitivity"},
             {chkHWResetOnFrequChange, "Reset DRB32 on frequency change if frequency has not changed for 10 secs"}});
    // Both hardware panels occupy {60, 6180, 13140, 900}, so the Elektor panel is the one visible
    // at first. Showing this one requires hiding that one, or they overlap.
    picDRB32->hide();
    Make(CONTROL(picRecorder), this, {60, 7140, 13140, 900});
    // The caption order fixes what each index stands for, 0 for "Rec" up to 9 for "Close", and the
    // tool tips below rely on the same numbers.
    MakeArray(cmdWavCtls, "cmdWavCtls", picRecorder, Row(60, 60, 600, 375, 620),
              {"Rec", "Play", "Pause", "Stop", ">|", "|<", "Loop", "Open", "Save", "Close"});
    ToolTips({{cmdWavCtls[0], "Record"}, {cmdWavCtls[1], "Play"}, {cmdWavCtls[2], "Pause"}, {cmdWavCtls[3], "Stop"},
              {cmdWavCtls[4], "Next Track"}, {cmdWavCtls[5], "Previous Track"},
              {cmdWavCtls[6], "Continuous Looping Playback"}, {cmdWavCtls[7], "Load Wav File"},
              {cmdWavCtls[8], "Save Recording"}, {cmdWavCtls[9], "Close Recorder"}});
    // Lies under the Loop button, index 6 of the row: left 60 + 6 * 620 = 3780 and equally 600
    // wide, 15 twips below the button's bottom edge at 435. Reordering the buttons means moving
    // this bar too.
    Make(CONTROL(shpLooping), picRecorder, {3780, 450, 600, 45});
    shpLooping->FillColor(0xFF);  // red, as the Loop button while looping
    shpLooping->BorderColor(0xFF);
    shpLooping->hide();
    Make(CONTROL(picWavCtlsOffFocus), picRecorder, {6300, 60, 30, 30});
    // Lets this two-pixel picture take the focus by Tab or click, like Picture1 in the compact
    // part.
    picWavCtlsOffFocus->setFocusPolicy(Qt::StrongFocus);
    Make(CONTROL(txtRecordFileName), picRecorder, {60, 510, 3000, 330});
    txtRecordFileName->setToolTip(QStringLiteral("Filename for recording"));
    Make(CONTROL(lblRecordTimeCaption), picRecorder, {3180, 550, 700, 250}, "Elapsed");
    Make(CONTROL(lblRecordTime), picRecorder, {3900, 550, 1000, 250}, "00:00:00");
    Make(CONTROL(lblRecordSizeCaption), picRecorder, {5000, 550, 800, 250}, "Size (KB)");
    Make(CONTROL(lblRecordSize), picRecorder, {5820, 550, 1200, 250});
    Make(CONTROL(frRecordSampling), picRecorder, {7200, 0, 3960, 860}, "Sample Rate");
    // The index selects the rate, from 0 for 48K to 4 for 3k, so the captions must keep this
    // order.
    MakeArray(optRecordSampleRate, "optRecordSampleRate", frRecordSampling, Row(100, 240, 720, 250, 740),
              {"48K", "24K", "12K", "6K", "3k"});
    Make(CONTROL(lblRecordMBytesPerHr), frRecordSampling, {100, 540, 600, 250});
    // The figure ends at 700, close to its "MB/Hr" caption at 760, however many digits it has.
    lblRecordMBytesPerHr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Make(CONTROL(lblRecordMBytesPerHrCaption), frRecordSampling, {760, 540, 700, 250}, "MB/Hr");
    Make(CONTROL(frRecordBitsPerSample), picRecorder, {11280, 0, 1800, 860}, "Bits/Sample");
    MakeArray(optRecordSamplePerBit, "optRecordSamplePerBit", frRecordBitsPerSample, Row(100, 240, 700, 250, 820),
              {"16", "8"});

    // The cue list lies over the presets frame while a file is loaded; the load of a file places it.
    Make(CONTROL(picRecorderTrackList), frFreqCtl, {120, 1260, 6960, 1440});
    QFont fixedPitch(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is not installed, the hint makes Qt prefer another monospaced one, so that
    // columns padded with spaces still line up.
    fixedPitch.setStyleHint(QFont::Monospace);
    fixedPitch.setPixelSize(11);
    Make(CONTROL(txtRecordingLogHeaders), picRecorderTrackList, {0, 0, 6960, 330});
    // The list starts at 230 while the header box reaches down to 330. Being made later, the list
    // lies over the lower 100 twips of the header, and it ends at the panel's bottom, 230 + 1210 =
    // 1440.
    Make(CONTROL(lstRecordingLogs), picRecorderTrackList, {0, 230, 6960, 1210});
    lstRecordingLogs->setFont(fixedPitch);
    QPalette cues = lstRecordingLogs->palette();
    cues.setColor(QPalette::Base, Qt::black);
    cues.setColor(QPalette::Text, Qt::cyan);
    lstRecordingLogs->setPalette(cues);
    // Covers exactly the rectangle of frPresets and was made after it, so it would hide the
    // presets if left visible. Hiding the panel hides the header and the list with it.
    picRecorderTrackList->hide();
}

// Fills the area below the recorder with the display at the left, its control panel at the right
// and the statistics underneath. Several controls are made from tables here, so the order of table
// entries, captions and indexes has to stay in step.
void frmMain::CreateFullControls() {
    // Full: the spectrum and scope display and the statistics.
    Make(CONTROL(picScopeContainer), this, {60, 8100, 13140, 3600});
    // The tuning strip above the display; the two display pictures lie on top of each other,
    // each with its own frequency read-out, and the display shows one of them at a time.
    Make(CONTROL(picSldScopeTune), picScopeContainer, {60, 60, 9900, 200});
    // Starts in the middle of the strip: 4890 plus half its width of 120 is 4950, half of 9900.
    Make(CONTROL(shpScopeTune), picSldScopeTune, {4890, 0, 120, 200});
    MakeArray(picScope, "picScope", picScopeContainer, Column(60, 300, 9900, 3240, 0));
    for (size_t i = 0; i < picScope.size(); ++i) {
        // Each read-out is a child of its picture, so it appears and disappears with it and needs
        // no handling of its own.
        Make(lblSpectrumFreq[i], ControlNames::Indexed("lblSpectrumFreq", int32_t(i)), picScope[i], {60, 60, 1500, 250});
    }
    // The display's controls, in a panel right of the display.
    Make(CONTROL(picScopeCtls), picScopeContainer, {10020, 0, 3120, 3600});
    Make(CONTROL(frScopeMode), picScopeCtls, {0, 0, 3060, 780}, "Scope");
    MakeArray(chkScopeMode, "chkScopeMode", frScopeMode, Row(80, 200, 950, 250, 980), {"Freq", "Time", "Phase"});
    Make(CONTROL(chkSpectrumAnalyser), frScopeMode, {80, 480, 300, 250});
    Make(CONTROL(chkScopeShowFilters), frScopeMode, {1060, 480, 1300, 250}, "Show Fltr ");
    // The two channels' frames: the on and trigger boxes, then gain, shift and brightness, each
    // value beside its caption.
    Make(CONTROL(frScopeChn1Ctl), picScopeCtls, {0, 800, 1500, 1200}, "Chn1");
    Make(CONTROL(frScopeChn2Ctl), picScopeCtls, {1560, 800, 1500, 1200}, "Chn2");
    using NamedLabel = std::pair<QLabel**, const char*>;
    // The rows start at 470, 720 and 970. The last ends at 1190, just inside the frame's height of
    // 1200.
    const auto valueRow = [](int32_t row) { return Twips{700, 470 + 250 * row, 700, 220}; };
    // Each entry gives a frame, its on box with name, its trigger index, its three value labels,
    // and the lblScopeCtl indexes for gain, shift, brightness and trigger. Frames are passed as
    // pointers and must exist already; the other controls are passed by address, for Make to fill
    // in. The indexes 0, 1, 8, 2 and 5, 4, 9, 3, with 6 and 7 made further down, use 0 to 9 once
    // each.
    for (auto [frame, on, onName, trig, values, captions] :
         std::initializer_list<std::tuple<QGroupBox*, QCheckBox**, const char*, size_t, std::array<NamedLabel, 3>,
                                          std::array<size_t, 4>>>{
             {frScopeChn1Ctl, &chkChn1On, "chkChn1On", 1,
              {{{&lblScopeChn1Gain, "lblScopeChn1Gain"}, {&lblScopeChn1Shift, "lblScopeChn1Shift"}, {&lblY1Bright, "lblY1Bright"}}},
              {0, 1, 8, 2}},
             {frScopeChn2Ctl, &chkChn2On, "chkChn2On", 2,
              {{{&lblScopeChn2Gain, "lblScopeChn2Gain"}, {&lblScopeChn2Shift, "lblScopeChn2Shift"}, {&lblY2Bright, "lblY2Bright"}}},
              {5, 4, 9, 3}}}) {
        Make(*on, QString::fromUtf8(onName), frame, {80, 200, 300, 250});
        // Indexed by channel number, 1 or 2, rather than from 0.
        Make(chkTrigOn[trig], ControlNames::Indexed("chkTrigOn", int32_t(trig)), frame, {1150, 200, 300, 250});
        constexpr const char* words[] = {"Gain", "Shift", "Brite", "Trig"};
        for (size_t row = 0; row < 4; ++row) {
            // The first three captions stand left of their values. The fourth, "Trig", goes into
            // the top row instead, directly before the trigger box at 1150.
            const Twips at = row < 3 ? Twips{80, valueRow(int32_t(row)).top, 600, 220} : Twips{640, 215, 500, 220};
            Make(lblScopeCtl[captions[row]], ControlNames::Indexed("lblScopeCtl", int32_t(captions[row])), frame, at,
                 words[row]);
            // The trigger has a box and no value, so row 3 makes none. Gain and shift start as
            // "01.0" and brightness as "100".
            if (row < 3) Make(*values[row].first, QString::fromUtf8(values[row].second), frame, valueRow(int32_t(row)), row < 2 ? "01.0" : "100");
        }
    }
    Make(CONTROL(frScopeSweep), picScopeCtls, {0, 2020, 1500, 780}, "Timebase");
    Make(CONTROL(lblScopeXWidth), frScopeSweep, {80, 220, 800, 220}, "1,998");
    // Takes index 6 of the same caption array that the channel frames fill in part; index 7
    // follows two lines below.
    Make(lblScopeCtl[6], ControlNames::Indexed("lblScopeCtl", 6), frScopeSweep, {900, 220, 580, 220}, "ms/Div");
    Make(CONTROL(lblScopeXCentre), frScopeSweep, {80, 480, 1070, 220}, "30,000,000");
    Make(lblScopeCtl[7], ControlNames::Indexed("lblScopeCtl", 7), frScopeSweep, {1180, 480, 300, 220}, "Hz");
    Make(CONTROL(frScopeYMode), picScopeCtls, {1560, 2020, 1500, 780}, "Y Mode");
    Make(CONTROL(chkSmoothSpectrum), frScopeYMode, {40, 200, 780, 250}, "Fast");
    Make(CONTROL(chkLog), frScopeYMode, {830, 200, 660, 250}, "Lin");
    Make(CONTROL(lblSpectrumSmooth), frScopeYMode, {80, 480, 600, 220}, "88");
    Make(CONTROL(lblFrameRate), frScopeYMode, {800, 480, 600, 220}, "88");
    // Two to a row, 250 apart. A sixth source would come to 80 + 1530 = 1610 across and 2830 + 2 *
    // 250 = 3330 down, which is where the AutoGain frame stands.
    MakeArray(optSpectrumSource, "optSpectrumSource", picScopeCtls, Grid(80, 2830, 1450, 240, 2, 1530, 250));
    // The button's index is also the row in the source table, which supplies both name and tool
    // tip. Adding a source means extending the table and the array together, as at() throws for a
    // missing row.
    for (size_t source = 0; source < optSpectrumSource.size(); ++source) {
        ::Caption(optSpectrumSource[source], DisplaySource::Table.at(source).Name);
        ToolTips({{optSpectrumSource[source], DisplaySource::Table.at(source).Tip}});
    }
    Make(CONTROL(frSpectrumAutoGain), picScopeCtls, {1560, 3340, 1500, 260});
    Make(CONTROL(chkSpectrumAutoGain), frSpectrumAutoGain, {80, 15, 1300, 230}, "AutoGain");
    ToolTips({{chkSpectrumAnalyser, "Click to turn on Spectrum Display"},
              {chkScopeMode[0], "Spectrum Analyser"},
              {chkScopeMode[1], "Oscilloscope"},
              {chkScopeMode[2], "Lissajous Y1:Y2"},
              {chkScopeShowFilters, "Show Filter Curve"},
              {chkLog, "Linear Y Scale"},
              {chkSmoothSpectrum, "Realtime Display"},
              {chkChn1On, "Y1 On"},
              {chkChn2On, "Y2 On"},
              {chkTrigOn[1], "Trigger on Y1"},
              {chkTrigOn[2], "Trigger on Y2"},
              {lblScopeChn1Gain, "Y1 Gain Adjust"},
              {lblScopeChn1Shift, "Y1 Shift Adjust"},
              {lblScopeChn2Gain, "Y2 Gain Adjust"},
              {lblScopeChn2Shift, "Y2 Shift Adjust"},
              {lblScopeXWidth, "Sweep Adjust"},
              {lblScopeXCentre, "Centre Offset Adjust"},
              {lblSpectrumSmooth, "Spectrum Smoothing"},
              {lblY1Bright, "Y1 Brightness (not kept: 100 at each start)"},
              {lblY2Bright, "Y2 Brightness (not kept: 100 at each start)"},
              {lblFrameRate, "Display Frame Rate"}});
    Make(CONTROL(picCalib), this, {60, 11760, 13140, 1020});
    // The two empty captions hold places 7 and 8, so that "Thread" falls on index 9, the last cell
    // of the second row.
    MakeArray(lblStats, "lblStats", picCalib, Grid(60, 60, 760, 220, 5, 2600, 300),
              {"In", "Out", "Gain", "Osc", "Load", "Block", "Debug", "", "", "Thread"});
    // The same grid moved right by 780 twips, so value i stands beside caption i. Both grids must
    // keep equal pitches and five to a row.
    MakeArray(lblStatsVal, "lblStatsVal", picCalib, Grid(840, 60, 1700, 220, 5, 2600, 300));
    Make(CONTROL(chkPerfStatsOn), picCalib, {60, 700, 800, 250}, "On");
}

// Both panels are children of the window, made after the frames they overlap, because later
// siblings lie on top. Each starts hidden, and its contents appear and move along with it.
void frmMain::CreateFloatingPanels() {
    // The floating panels.
    // The keypad: a caption bar to drag it by, the entry, and four rows of keys.
    Make(CONTROL(picKeyboard), this, {3000, 1500, 2460, 2620});
    // The caption bar is a child of the keypad, and its title and "X" are children of the bar, so
    // moving the keypad carries them all.
    Make(CONTROL(picFKeysCaption), picKeyboard, {0, 0, 2460, 250});
    Make(CONTROL(lblFKeysCaption), picFKeysCaption, {60, 10, 2000, 230}, "Enter Frequency");
    Make(CONTROL(lblFKeysDismiss), picFKeysCaption, {2220, 10, 200, 230}, "X");
    Make(CONTROL(txtKeyFDisplay), picKeyboard, {60, 310, 2340, 400});
    txtKeyFDisplay->setFont(QFont(QStringLiteral("Digiface"), 14));
    txtKeyFDisplay->setText(QStringLiteral("5500000"));
    // Numbers sixteen places from 0 at the top left to 15 at the bottom right, four to a row.
    // Place 15 ends at 60 + 3 * 600 + 540 = 2400 across and 780 + 3 * 460 + 400 = 2560 down,
    // within the panel.
    const auto key = Grid(60, 780, 540, 400, 4, 600, 460);
    constexpr int32_t digitKey[] = {12, 8, 9, 10, 4, 5, 6, 0, 1, 2};  // the digit's place in the grid
    // Element i is the key for digit i, wherever it stands: digit 7 gets place 0 at the top left,
    // and digit 0 gets place 12, row 3, at top 780 + 3 * 460 = 2160. Handlers can thus use the
    // index as the digit itself.
    MakeArray(cmdFKeys, "cmdFKeys", picKeyboard, [&](int32_t i) { return key(digitKey[i]); },
              {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // This key and the five after it take the places the digits leave free: 3, 7, 11, 13, 14 and
    // 15. Each place is used once, so moving one key means swapping it with another.
    Make(CONTROL(cmdFKeysBksp), picKeyboard, key(3), "Bksp");
    Make(CONTROL(cmdFkeysClear), picKeyboard, key(7), "C");
    Make(CONTROL(cmdFKeysDP), picKeyboard, key(11), ".");
    Make(CONTROL(cmdFKeysEnter), picKeyboard, key(13), "Hz");
    Make(CONTROL(cmdFKeysKHz), picKeyboard, key(14), "KHz");
    Make(CONTROL(cmdFkeysMHz), picKeyboard, key(15), "MHz");
    ToolTips({{cmdFKeysDP, "Decimal Point"},
             {cmdFkeysClear, "Clear Entry"},
             {cmdFKeysEnter, "Frequency Entered is in Hz"},
             {cmdFKeysKHz, "Frequency Entered is in KHz"},
             {cmdFkeysMHz, "Freq Entered is In MHz"}});
    picKeyboard->hide();
    // Laid out like the keypad, with a caption bar across the top and its own "X", and the
    // settings beneath it in two columns.
    Make(CONTROL(frLMSAdjust), this, {2000, 3000, 3400, 1800});
    Make(CONTROL(picLMSNotchAdjustCaption), frLMSAdjust, {0, 0, 3400, 250});
    Make(CONTROL(lblLMSNotchAdjustCaption), picLMSNotchAdjustCaption, {60, 10, 2900, 230}, "LMS Notch Adjust");
    Make(CONTROL(lblLMSNotchAdjustDismiss), picLMSNotchAdjustCaption, {3150, 10, 200, 230}, "X");
    // The words beside the values; only their tool tips are ever read.
    for (auto [name, at, caption, tip] : std::initializer_list<std::tuple<const char*, Twips, const char*, const char*>>{
             {"lblLMSMuCaption", {100, 400, 500, 220}, "Mu", nullptr},
             {"lblLMSLeakageCaption", {1700, 400, 840, 220}, "Leakage", nullptr},
             {"lblLMSTapsCaption", {100, 750, 500, 220}, "Taps", "Number of Taps in the LMS FIR Filter"},
             {"lblLMSDelaylineCaption", {1700, 750, 840, 220}, "Delayline",
              "Number of Samples delay line BEFORE FIR Filter"}}) {
        // No member keeps these words; the panel owns them and they can be found by object name. A
        // null tip means the word has none.
        QLabel* word = nullptr;
        Make(word, QString::fromUtf8(name), frLMSAdjust, at, caption);
        if (tip != nullptr) word->setToolTip(QString::fromUtf8(tip));
    }
    Make(CONTROL(lblLMSMu), frLMSAdjust, {600, 400, 1000, 220}, "0.00000");
    Make(CONTROL(lblLMSLeakageFactor), frLMSAdjust, {2580, 400, 780, 220}, "0.00000");
    Make(CONTROL(lblLMSFilterTaps), frLMSAdjust, {600, 750, 1000, 220}, "8888");
    Make(CONTROL(lblLMSDelayLineLen), frLMSAdjust, {2580, 750, 780, 220}, "8888");
    Make(CONTROL(chkLMSAlgorithmB), frLMSAdjust, {100, 1100, 1500, 250}, "Type B");
    Make(CONTROL(chkLMSNormaliseGain), frLMSAdjust, {1700, 1100, 1500, 250}, "N.Gain");
    Make(CONTROL(cmdLMSNotchAdjustDefaults), frLMSAdjust, {100, 1400, 1400, 330}, "Defaults");
    Make(CONTROL(cmdLMSNotchAdjustQuit), frLMSAdjust, {1700, 1400, 1400, 330}, "Done");
    ToolTips({{chkLMSAlgorithmB, "Type B LMS Algorithm"},
             {chkLMSNormaliseGain, "Normalises the Gain of Adaptive filter"},
             {lblLMSMu, "Mu"},
             {lblLMSLeakageFactor, "Leakage Factor"},
             {lblLMSFilterTaps, "Number of Taps in the FIR filter"},
             {lblLMSDelayLineLen, "Number of Samples delay line BEFORE FIR Filter"}});
    // Stays out of sight until it is shown explicitly; otherwise it would appear with the window
    // and cover the receiver's frames.
    frLMSAdjust->hide();
}

#undef CONTROL
