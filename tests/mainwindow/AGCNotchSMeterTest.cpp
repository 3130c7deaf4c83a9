// The "AGC" and "Notch" frames and the S-meter of a window loaded by the real start-up: real
// widgets on the offscreen platform, the real value handlers and records.

#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"
#include "mainwindow/AGCNotchValueHandlers.h"
#include "mainwindow/SMeterScale.h"
#include "platform/SettingsStore.h"
#include "tuning/modSetupRX.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

class FrontPanelAGCNotch : public MainWindowLoad {
protected:
    void SetUp() override {
        MainWindowLoad::SetUp();
        Load("[frmMain]\r\nSDRModelNo=2\r\n");
    }
    static WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }
    static void Set(int16_t index, float value) {
        Record(index).Value = value;
        modWheelMouse::RunHandler(index);
    }
};

TEST_F(FrontPanelAGCNotch, AGCSpeedsLabelsAndSliders) {
    SharedState& v = PublicVars;
    main->chkAGC->setChecked(true);
    ASSERT_TRUE(v.AGCOn);
    struct Speed {
        int16_t row;
        float seconds;
        int32_t blocks, ms, samples;
    };
    for (const Speed& s : {Speed{3, 10, 234, 20, 960}, Speed{1, 2.5f, 59, 5, 240}, Speed{0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(s.row);
        main->optAGC[size_t(s.row)]->click();
        EXPECT_EQ(v.AGCMode, s.row);
        EXPECT_FLOAT_EQ(Rx().Levels.AGCDecaySeconds, s.seconds);
        EXPECT_EQ(Rx().Levels.AGCDecayBlocks, s.blocks);
        EXPECT_EQ(Rx().Levels.AGCAttackMs, s.ms);
        EXPECT_EQ(Rx().Levels.AGCAttackSamples, s.samples);
    }
    // "Off" is a speed: only the box switches the AGC off.
    EXPECT_TRUE(v.AGCOn);
    EXPECT_TRUE(main->optAGC[0]->isChecked());

    // The labels: record 13 sets the decay, record 14 the attack, each kept in the speed's row.
    main->optAGC[1]->click();
    Set(lblAGCAttackIndex, 50);
    EXPECT_EQ(Rx().Levels.AGCDecayBlocks, 117);
    EXPECT_EQ(main->lblAGCAttack->text(), QStringLiteral("5.0"));
    EXPECT_FLOAT_EQ(Rx().Levels.AGCDecayRamp[0], 1.0f);
    EXPECT_GT(Rx().Levels.AGCDecayRamp[116], 0.0f);
    Set(lblAGCDecayIndex, 50);
    EXPECT_EQ(Rx().Levels.AGCAttackSamples, 240);
    EXPECT_EQ(v.AGCTable[1].Attack, 50);
    EXPECT_EQ(v.AGCTable[1].Decay, 50);

    // Right button with no default: the middle of the range, 9.5 to the even 10 ms.
    Record(lblAGCDecayIndex).Default = 0;
    main->AGCLabel_RightClick(lblAGCDecayIndex);
    EXPECT_EQ(Record(lblAGCDecayIndex).Default, 95);
    EXPECT_EQ(Rx().Levels.AGCAttackMs, 10);

    main->sldAGCAttack->setValue(20);  // the load left it at 30
    main->sldAGCAttack->setValue(30);
    EXPECT_FLOAT_EQ(Rx().Levels.AGCDecaySeconds, 3.0f);
    EXPECT_EQ(Rx().Levels.AGCDecayBlocks, 70);
    EXPECT_EQ(main->sldAGCAttack->toolTip(), QStringLiteral("AGC Decay=3 S"));
    main->sldAGCDecay->setValue(95);
    EXPECT_EQ(Rx().Levels.AGCAttackMs, 10);
    EXPECT_EQ(Rx().Levels.AGCAttackSamples, 480);
    EXPECT_EQ(main->sldAGCDecay->toolTip(), QStringLiteral("AGC Attack=10 mS"));

    // With the AGC off a speed click is undone and the times stay.
    main->chkAGC->setChecked(false);
    EXPECT_TRUE(Record(lblAGCAttackIndex).Disabled);
    const int32_t blocks = Rx().Levels.AGCDecayBlocks;
    main->optAGC[3]->click();
    EXPECT_TRUE(main->optAGC[1]->isChecked());
    EXPECT_EQ(v.AGCMode, 1);
    EXPECT_EQ(Rx().Levels.AGCDecayBlocks, blocks);
}

// Each speed keeps the times the user wheeled it to, in the session and after a restart, whichever
// speed is in force at the close; the close's block holds the times of the speed in force.
TEST_F(FrontPanelAGCNotch, EachSpeedKeepsItsHandSetTimesAcrossARestart) {
    struct Speed {
        int16_t row;
        float decay, attack;  // the values the user wheels lblAGCAttack and lblAGCDecay to
    };
    const Speed speeds[] = {{1, 7, 30}, {3, 64, 170}, {4, 12, 60}, {2, 33, 110}, {0, 9, 20}};
    constexpr int16_t inForce = 3;
    const auto wheelTo = [](int16_t index, float target) {
        for (int turns = 0; turns < 400 && Record(index).Value != target; ++turns) {
            modWheelMouse::StepValue(index, target > Record(index).Value ? 1 : -1, Qt::NoModifier);
        }
        EXPECT_EQ(Record(index).Value, target) << index;
    };
    // What the user sees and what the AGC runs with, on one speed.
    using Shown = std::vector<std::string>;
    const auto shownOn = [this](int16_t row) {
        main->optAGC[size_t(row)]->click();
        EXPECT_TRUE(main->optAGC[size_t(row)]->isChecked());
        const auto s = [](auto value) { return std::to_string(value); };
        return Shown{main->lblAGCAttack->text().toStdString(), main->lblAGCDecay->text().toStdString(),
                     s(Rx().Levels.AGCDecayBlocks), s(Rx().Levels.AGCAttackSamples)};
    };

    main->chkAGC->setChecked(true);
    std::map<int16_t, Shown> before;
    for (const Speed& speed : speeds) {
        main->optAGC[size_t(speed.row)]->click();
        wheelTo(lblAGCAttackIndex, speed.decay);
        wheelTo(lblAGCDecayIndex, speed.attack);
    }
    for (const Speed& speed : speeds) {
        SCOPED_TRACE(speed.row);
        before[speed.row] = shownOn(speed.row);
        EXPECT_EQ(Record(lblAGCAttackIndex).Value, speed.decay) << "in the session";
        EXPECT_EQ(Record(lblAGCDecayIndex).Value, speed.attack) << "in the session";
    }
    main->optAGC[inForce]->click();
    const Shown inForceBefore = shownOn(inForce);

    Restart();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(PublicVars.AGCMode, inForce);
    const auto s = [](auto value) { return std::to_string(value); };
    EXPECT_EQ((Shown{main->lblAGCAttack->text().toStdString(), main->lblAGCDecay->text().toStdString(),
                     s(Rx().Levels.AGCDecayBlocks), s(Rx().Levels.AGCAttackSamples)}),
              inForceBefore)
        << "the speed in force, before any click";
    const QString atClose = modSetupRX::RXModelSection + QStringLiteral(".AtClose");
    EXPECT_EQ(GetSetting(atClose, QStringLiteral("AGCAttack")), QStringLiteral("64"));
    EXPECT_EQ(GetSetting(atClose, QStringLiteral("AGCDecay")), QStringLiteral("170"));
    for (const Speed& speed : speeds) {
        SCOPED_TRACE(speed.row);
        EXPECT_EQ(shownOn(speed.row), before[speed.row]);
        EXPECT_EQ(Record(lblAGCAttackIndex).Value, speed.decay);
        EXPECT_EQ(Record(lblAGCDecayIndex).Value, speed.attack);
    }

    // Times stored after the close that kept this receiver's block (one under another receiver
    // model) are the speed's latest: the speed in force runs with them.
    main->optAGC[inForce]->click();
    Close();
    QFile file(settings.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll().replace("AGCAttack3=64", "AGCAttack3=41");
    file.close();
    NewProcess();
    Load(text);
    EXPECT_EQ(main->lblAGCAttack->text(), QStringLiteral("4.1"));
    EXPECT_EQ(Rx().Levels.AGCDecayBlocks, 96);
}

TEST_F(FrontPanelAGCNotch, NotchEdgesPlacesAndSwitches) {
    SharedState& v = PublicVars;
    // With the notch off the mirror click is undone.
    main->chkNotchOn->setChecked(false);
    main->chkNotchMirror->setChecked(true);
    EXPECT_FALSE(main->chkNotchMirror->isChecked());
    EXPECT_FALSE(v.NotchMirror);

    main->chkNotchOn->setChecked(true);
    ASSERT_TRUE(v.NotchActive);
    ASSERT_TRUE(Rx().Filters.NotchFilter->Active);
    main->optNotch[0]->click();
    main->chkNotchType->setChecked(false);  // the audio notch: the label is the centre
    struct Edges {
        float centre, width;
        int32_t low, high;
    };
    for (const Edges& e : {Edges{1000, 200, 900, 1100}, Edges{1000, 201, 900, 1100}}) {
        Set(lblNotchWIndex, e.width);
        Set(lblNotchCIndex, e.centre);
        EXPECT_EQ(v.NotchLow, e.low);
        EXPECT_EQ(v.NotchHigh, e.high);
    }
    // The width handler floors the low edge at 0; the centre handler does not.
    Set(lblNotchCIndex, 50);
    Set(lblNotchWIndex, 200);
    EXPECT_EQ(v.NotchLow, 0);
    Set(lblNotchCIndex, 50);
    EXPECT_EQ(v.NotchLow, -50);
    EXPECT_EQ(v.NotchHigh, 150);

    main->sldNotchWidth->setValue(910);
    EXPECT_EQ(v.NotchWidth, 100);
    EXPECT_EQ(v.NotchWidthPrevious, 200);
    EXPECT_EQ(main->lblNotchWidth->text(), QStringLiteral("100"));
    EXPECT_EQ(main->sldNotchWidth->toolTip(), QStringLiteral("Notch Width : 100 Hz"));
    main->sldNotchWidth_RightClick();
    EXPECT_EQ(v.NotchWidth, 200);

    // The IF notch: the label is an offset from the IF centre, below it on an IF a high-side LO
    // inverts (real input, or the lower half of an I/Q span).
    Set(lblNotchCIndex, 700);
    main->chkNotchType->setChecked(true);
    struct Side {
        bool hiSideLo, iq;
        int32_t position;  // the span position: the I/Q half
        int32_t centre;
    };
    for (const Side& s : {Side{true, false, 12000, 11000}, Side{true, true, 12000, 11000},
                          Side{false, false, 12000, 13000}, Side{false, true, 36000, 13000}}) {
        v.HiSideLo = s.hiSideLo;
        v.IQMode = s.iq;
        v.RITSetting = s.position;
        Set(lblNotchCIndex, 1000);
        EXPECT_EQ(v.NotchCentre, s.centre) << s.hiSideLo << s.iq;
    }
    // IF to audio keeps the IF value and shows the audio one as a positive number; back again.
    v.NotchSettings[0].Value = -700;
    main->chkNotchType->setChecked(false);
    EXPECT_EQ(v.NotchSettings[1].Value, 1000);
    EXPECT_EQ(Record(lblNotchCIndex).Value, 700);
    EXPECT_EQ(Record(lblNotchCIndex).Max, 6000);
    main->chkNotchType->setChecked(true);
    EXPECT_EQ(Record(lblNotchCIndex).Value, 1000);
    EXPECT_EQ(Record(lblNotchCIndex).Max, 36000);
    EXPECT_EQ(Record(lblNotchCIndex).Min, -12000);

    // The automatic step from the audio place leaves the IF entry's range alone.
    main->chkNotchType->setChecked(false);
    main->optNotch[1]->click();
    EXPECT_EQ(v.NotchMode, 1);
    EXPECT_TRUE(main->lblNotchC->isHidden());
    EXPECT_EQ(v.NotchSettings[1].Max, 36000);
    EXPECT_EQ(v.NotchSettings[1].Min, -12000);
    main->optNotch[0]->click();
    EXPECT_FALSE(main->lblNotchC->isHidden());

    main->chkNotchMirror->setChecked(true);
    EXPECT_TRUE(v.NotchMirror);
    EXPECT_TRUE(v.NotchChanged);
}

// The notch frame as a first user reads it: the switch is "On", as in the other frames, apart
// from "IF", which puts the notch on the IF signal; each control's caption and tool tip.
// Each notch place keeps its own centre: through "Auto" and back to "Man", and across a restart,
// whichever place is in use at the close. A file from before the second centre was kept loads as
// it did: the place in use from "NotchFilterCenter", the other at its default.
TEST_F(FrontPanelAGCNotch, EachNotchPlaceKeepsItsCentreThroughAutoManAndARestart) {
    // The centre the label shows in a place, in the manual mode, as a user sees it there.
    const auto shownIn = [this](bool ifPlace) {
        main->optNotch[0]->click();
        main->chkNotchType->setChecked(ifPlace);
        return Record(lblNotchCIndex).Value;
    };
    for (const bool closeOnIF : {true, false}) {
        SCOPED_TRACE(closeOnIF ? "closed on the IF" : "closed on the audio");
        main->chkNotchOn->setChecked(true);
        shownIn(false);
        Set(lblNotchCIndex, 1050);
        shownIn(true);
        Set(lblNotchCIndex, 1030);
        shownIn(closeOnIF);
        main->optNotch[1]->click();
        main->optNotch[0]->click();
        EXPECT_EQ(shownIn(!closeOnIF), closeOnIF ? 1050 : 1030) << "after Auto and Man";
        shownIn(closeOnIF);

        Restart();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(Record(lblNotchCIndex).Value, closeOnIF ? 1030 : 1050) << "the place in use";
        EXPECT_EQ(shownIn(!closeOnIF), closeOnIF ? 1050 : 1030) << "the other place";
        shownIn(closeOnIF);
    }
    Close();
    QFile file(settings.FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    const qsizetype at = text.indexOf("NotchFilterCenterOther=");
    ASSERT_GE(at, 0);
    text.remove(at, text.indexOf('\n', at) + 1 - at);
    NewProcess();
    Load(text);
    EXPECT_EQ(Record(lblNotchCIndex).Value, 1050);
    EXPECT_EQ(shownIn(true), 1000);
}

TEST_F(FrontPanelAGCNotch, NotchCaptionsSayWhatEachControlDoes) {
    struct Caption {
        QAbstractButton* control;
        const char* text;
        const char* tip;
    };
    for (const Caption& c : {Caption{main->chkNotchOn, "On", "Notch On/Off"},
                             Caption{main->chkNotchType, "IF", "AF or IF Notch"},
                             Caption{main->optNotch[0], "Man", "Manual Notch"},
                             Caption{main->optNotch[1], "Auto", "Auto Notch"},
                             Caption{main->chkNotchAuto, "Auto", "Auto Notch Mode"},
                             Caption{main->chkNotchMirror, "Mirror", "Notch Mirror"}}) {
        EXPECT_EQ(c.control->text(), QLatin1String(c.text)) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->toolTip(), QLatin1String(c.tip)) << c.control->objectName().toStdString();
    }
}

// The part of a label its text is drawn in, in its frame's pixels.
QRect TextRect(const QLabel& label) {
    const QSize size(label.fontMetrics().horizontalAdvance(label.text()), label.fontMetrics().height());
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), size, label.contentsRect())
        .translated(label.pos());
}

// In a row of two values with their units ("1000 Hz  100 Hz"), each unit stands beside its own
// value, apart from it by a space a reader sees, and further from the next value.
TEST_F(FrontPanelAGCNotch, EachValueStandsBesideItsUnit) {
    struct Row {
        QLabel* value;
        QLabel* unit;
        QLabel* next;  // the next value along the row
        std::vector<const char*> texts;  // the value's shortest and widest
    };
    for (const Row& r : {Row{main->lblNotchC, main->lblNotchCDesc, main->lblNotchW, {"0", "-12000", "36000"}},
                         Row{main->lblNotchW, main->lblNotchWDesc, nullptr, {"10", "1000"}},
                         Row{main->lblIFLo, main->lblIFLoDesc, main->lblIFHi, {"0", "6000"}},
                         Row{main->lblIFHi, main->lblIFHiDesc, main->lblIFShift, {"0", "6000"}}}) {
        SCOPED_TRACE(r.value->objectName().toStdString());
        for (const char* text : r.texts) {
            r.value->setText(QLatin1String(text));
            const QRect value = TextRect(*r.value), unit = TextRect(*r.unit);
            const int gap = unit.left() - value.right() - 1;
            EXPECT_GE(gap, 2) << text;
            if (r.next != nullptr) {
                EXPECT_GT(TextRect(*r.next).left() - unit.right() - 1, gap) << text;
            }
        }
    }
}

// The scale as the picture shows it: the S-units and the decibels over S9, evenly through the
// scale with "+6" among them, each label whole inside the picture and apart from its neighbours
// by a space a reader sees (two pixels), in a font of size 7 or larger; the picture drawn holds
// light pixels only inside the labels, and every segment lit covers none of them.
TEST_F(FrontPanelAGCNotch, SMeterScaleLabelsStandApartAtSizeSevenAndNoReadingCoversThem) {
    const auto& scale = static_cast<const SMeterScale&>(*main->picSmeter[2]);
    const QStringList whole{"1", "2", "3", "4", "5", "6", "7", "8", "9", "+6", "12", "18", "24", "30", "36", "42", "48"};
    const std::vector<SMeterScale::Text>& printed = scale.Printed();
    ASSERT_GE(printed.size(), 5u);
    const qsizetype first = whole.indexOf(printed[0].text), stride = whole.indexOf(printed[1].text) - first;
    ASSERT_GE(first, 0);
    ASSERT_GT(stride, 0);
    std::vector<QRect> rects;
    const QFontMetrics metrics(scale.font());
    for (size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].text, whole.value(first + qsizetype(i) * stride));
        rects.emplace_back(printed[i].at, QSize(metrics.horizontalAdvance(printed[i].text), metrics.height()));
        EXPECT_TRUE(scale.rect().contains(rects.back())) << printed[i].text.toStdString();
        if (i > 0) {
            EXPECT_GE(rects[i].left() - rects[i - 1].right() - 1, 2) << printed[i].text.toStdString();
        }
    }
    EXPECT_TRUE(std::ranges::any_of(printed, [](const SMeterScale::Text& t) { return t.text == QLatin1String("+6"); }));
    QFont seven = scale.font();
    seven.setPointSize(7);
    EXPECT_GE(QFontInfo(scale.font()).pixelSize(), QFontInfo(seven).pixelSize());

    // The light pixels of each label, its ink's height, and those outside every label.
    struct Ink {
        std::vector<int> pixels, height;
        int stray = 0;
    };
    const auto ink = [&] {
        const QImage image = main->picSmeter[2]->grab().toImage();
        Ink found{std::vector<int>(rects.size()), std::vector<int>(rects.size()), 0};
        std::vector<std::pair<int, int>> rows(rects.size(), {INT_MAX, -1});
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qRed(pixel) < 96 || qGray(pixel) < 96) continue;  // black, or a green segment
                const auto in = std::ranges::find_if(rects, [&](const QRect& r) { return r.contains(x, y); });
                if (in == rects.end()) {
                    ++found.stray;
                    continue;
                }
                const auto label = size_t(in - rects.begin());
                ++found.pixels[label];
                rows[label] = {std::min(rows[label].first, y), std::max(rows[label].second, y)};
            }
        }
        for (size_t i = 0; i < rects.size(); ++i) found.height[i] = rows[i].second - rows[i].first + 1;
        return found;
    };
    float none = 0, full = 32767;
    main->UpdateSMeter(none);
    const Ink unlit = ink();
    main->UpdateSMeter(full);
    const Ink lit = ink();
    EXPECT_EQ(unlit.stray, 0);
    EXPECT_EQ(lit.pixels, unlit.pixels);
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(unlit.height[i], 6) << printed[i].text.toStdString();  // a digit of size 7 or more
    }
}

TEST_F(FrontPanelAGCNotch, SMeterReadings) {
    struct Reading {
        float level;
        const char* tip;
        int lit;
    };
    for (const Reading& r : {Reading{0, "0S", 0}, Reading{8, "3S", 4}, Reading{0.5f, "-1S", 0},
                             Reading{32767, "15S", 15}}) {
        SCOPED_TRACE(r.level);
        float level = r.level;
        main->UpdateSMeter(level);
        EXPECT_EQ(main->picSmeter[1]->toolTip(), QLatin1String(r.tip));
        EXPECT_EQ(main->picSmeter[2]->toolTip(), QLatin1String(r.tip));
        int lit = 0;
        for (size_t i = 0; i < main->shpSMeterTick.size(); ++i) {
            const bool shown = !main->shpSMeterTick[i]->isHidden();
            if (shown) ++lit;
            EXPECT_EQ(shown, int(i) < r.lit) << i;
        }
        EXPECT_EQ(lit, r.lit);
    }
    // Minimised, nothing is drawn.
    main->showMinimized();
    if (main->isMinimized()) {
        float level = 8;
        main->UpdateSMeter(level);
        EXPECT_EQ(main->picSmeter[1]->toolTip(), QStringLiteral("15S"));
    }
}

}  // namespace
