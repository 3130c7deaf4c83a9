// The display's controls and the mouse on the display, on a window loaded by the real start-up:
// the real display object and the real VFO of a model wired to the null handler, mouse events
// sent to the real widgets on the offscreen platform.

#include "DisplayTone.h"
#include "MainWindowLoadFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/ValueHandlers.h"
#include "platform/VBColour.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QImage>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Model 0 (oscillator control, real IF) on the null handler, from 1 kHz to 120 MHz.
QByteArray Model() {
    return "[frmMain]\r\nSDRModelNo=0\r\n[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=0\r\n"
           "RXMinFreq=1000\r\nRXMaxFreq=120000000\r\nTuneStep=1000\r\n";
}

WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }

class DisplayControls : public MainWindowLoad {
protected:
    void SetUp() override {
        MainWindowLoad::SetUp();
        Load(Model());
        for (QTimer* timer : {&main->tmrTune, &main->tmrClock, &main->tmrVFOUpdate}) timer->stop();
        vfo = &SharedVFO();
        vfo->TuneStepLock(false);
        vfo->TunedFrequency(71000000);
        PublicVars.HiSideLo = true;
        PublicVars.IQMode = false;
        Source(0);
    }
    clsSpectrumAnalyser& Display() { return SharedSpectrumAnalyser(); }
    // Selects display source `index`, through another one when it is selected already.
    void Source(int16_t index) {
        if (main->optSpectrumSource[size_t(index)]->isChecked()) main->optSpectrumSource[index == 0 ? 3 : 0]->click();
        main->optSpectrumSource[size_t(index)]->click();
    }
    static void Mouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent event(type, at, target.mapToGlobal(at), button, held | button, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }
    // The pixel of the strip at `hz` of its scale.
    QPointF StripPixel(double hz) {
        const HorizontalScale scale = Display().StripScale();
        return {(hz - scale.Left) * main->picSldScopeTune->width() / scale.Width, 2};
    }
    QString ReadOut() const { return main->lblSpectrumFreq[0]->text(); }

    clsVFO* vfo = nullptr;
};

TEST_F(DisplayControls, TimeShowsTheScopeControlsAndLeavesTheDisplayFastAndLinear) {
    main->chkScopeMode[1]->click();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(main->chkScopeMode[i]->isChecked(), i == 1);
    EXPECT_EQ(Display().mode(), 1);
    for (QWidget* hidden : {static_cast<QWidget*>(main->picSldScopeTune), static_cast<QWidget*>(main->chkScopeShowFilters),
                            static_cast<QWidget*>(main->lblScopeXCentre), static_cast<QWidget*>(main->frScopeYMode)}) {
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    }
    EXPECT_FALSE(main->chkTrigOn[1]->isHidden());
    EXPECT_FALSE(main->chkTrigOn[2]->isHidden());
    EXPECT_EQ(main->frScopeSweep->title(), QStringLiteral("Timebase"));
    EXPECT_EQ(main->lblScopeCtl[6]->text(), QStringLiteral("ms/Div"));
    EXPECT_TRUE(Display().FastMode());
    EXPECT_FALSE(Display().LogMode());
    EXPECT_TRUE(main->chkLog->isChecked());

    // Back to the spectrum: the strip shows only for the sources before demodulation, as choosing
    // the source shows it.
    for (const auto& [source, stripShown] :
         {std::pair{2, false}, std::pair{0, true}, std::pair{1, true}, std::pair{3, false}, std::pair{4, true}}) {
        SCOPED_TRACE(source);
        Source(int16_t(source));
        main->chkScopeMode[1]->click();
        main->chkScopeMode[0]->click();
        EXPECT_EQ(main->frScopeSweep->title(), QStringLiteral("Sweep"));
        EXPECT_EQ(main->lblScopeCtl[6]->text(), QStringLiteral("Hz/Div"));
        EXPECT_EQ(main->picSldScopeTune->isHidden(), !stripShown);
    }
}

TEST_F(DisplayControls, TriggerBoxesActAsAPairAndClearingLinGivesTheLogScale) {
    main->chkScopeMode[1]->click();
    main->chkTrigOn[1]->click();
    main->chkTrigOn[1]->click();  // the ticked one stays ticked
    EXPECT_TRUE(main->chkTrigOn[1]->isChecked());
    EXPECT_FALSE(main->chkTrigOn[2]->isChecked());
    EXPECT_EQ(Display().TriggerChn(), 1);
    main->chkTrigOn[2]->click();
    EXPECT_FALSE(main->chkTrigOn[1]->isChecked());
    EXPECT_TRUE(main->chkTrigOn[2]->isChecked());
    EXPECT_EQ(Display().TriggerChn(), 2);

    main->chkScopeMode[0]->click();
    main->chkLog->setChecked(true);
    main->chkLog->setChecked(false);
    EXPECT_TRUE(Display().LogMode());
    // A grey box is not ticked and changes nothing.
    main->chkLog->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(Display().LogMode());
    main->chkSmoothSpectrum->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(Display().FastMode());
    EXPECT_FALSE(main->lblSpectrumSmooth->isHidden());
}

// The oscilloscope as it first shows with its trigger box ticked: each frame of a steady 1 kHz
// tone starts at the same phase (within the one-sample step of a crossing, 1/48 of a period).
TEST_F(DisplayControls, TheTickedTriggerHoldsTheOscilloscopePicture) {
    for (const int16_t trigger : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(trigger);
        // Trigger 1 as the first start leaves it; trigger 2 ticked, and the oscilloscope left and
        // shown again with its box ticked already.
        main->chkScopeMode[1]->click();
        if (trigger == 2) {
            main->chkTrigOn[2]->click();
            main->chkScopeMode[0]->click();
            main->chkScopeMode[1]->click();
        }
        ASSERT_TRUE(main->chkTrigOn[size_t(trigger)]->isChecked());
        clsSpectrumAnalyser& display = Display();
        display.Active = true;
        constexpr double PeriodSamples = 48;
        std::vector<double> phases;
        for (int frame = 0; frame < 6; ++frame) {
            std::vector<float> tone(4096);
            for (size_t n = 0; n < 2048; ++n) {
                tone[n] = float(8000 * std::sin(2 * M_PI * double(size_t(frame) * 2048 + n) / PeriodSamples));
            }
            display.LoadSamples_S(tone.data(), tone.data());
            display.Display();
            const double at = double(size_t(frame) * 2048 + size_t(display.StartBin())) / PeriodSamples;
            phases.push_back(at - std::floor(at));
        }
        for (const double phase : phases) EXPECT_NEAR(phase, phases.front(), 1.5 / PeriodSamples);
    }
}

// The oscilloscope and X-Y pictures are linear whichever way the user comes to them: an I/Q tone
// at half the full scale draws a ring centred on the X-Y grid, half as high as the grid, and a
// trace half as high as the oscilloscope's grid. (The switch used to lay the picture out for the
// logarithmic scale a new view is restored with: an empty grid, or lines through a corner.)
TEST_F(DisplayControls, TheOscilloscopeAndXYPicturesShowATonesSamplesOnALinearScale) {
    struct Case {
        std::vector<int> clicks;  // the mode boxes clicked in turn, from the spectrum
        const char* name;
    };
    for (const Case& c : {Case{{2}, "Phase"}, Case{{1, 2}, "Time, Phase"}, Case{{1}, "Time"},
                          Case{{2, 1}, "Phase, Time"}, Case{{1, 2, 0, 2}, "Time, Phase, Freq, Phase"}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const int box : c.clicks) main->chkScopeMode[size_t(box)]->click();
        clsSpectrumAnalyser& display = Display();
        display.Active = true;
        ScopePicture& picture = *main->picScope[0];
        const auto frame = [&](double amplitude) {
            std::vector<float> i(4096), q(4096);
            for (size_t n = 0; n < 2048; ++n) {
                const double phase = 2 * std::numbers::pi * 1000.0 * double(n) / 48000;
                i[n] = float(amplitude * std::cos(phase));
                q[n] = float(amplitude * std::sin(phase));
            }
            display.LoadSamples_S(i.data(), q.data());
            display.Display();
            return picture.Image().copy();
        };
        const QImage silent = frame(0);
        const QImage tone = frame(16384);
        // The pixels the tone drew: its distance from the picture's middle, and its height.
        const double cx = (tone.width() - 1) / 2.0, cy = (tone.height() - 1) / 2.0;
        double sumX = 0, sumY = 0, sumRadius = 0;
        int count = 0, top = tone.height(), bottom = -1;
        for (int y = 0; y < tone.height(); ++y) {
            for (int x = 0; x < tone.width(); ++x) {
                if (tone.pixel(x, y) == silent.pixel(x, y)) continue;
                sumX += x, sumY += y, sumRadius += std::hypot((x - cx), (y - cy)), ++count;
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        ASSERT_GT(count, 100) << "a picture drawn";
        const double halfHeight = tone.height() / 2.0;
        EXPECT_NEAR((bottom - top) / 2.0, halfHeight / 2, halfHeight * 0.1) << "half the full scale";
        if (c.clicks.back() == 2) {
            EXPECT_NEAR(sumX / count, cx, 3) << "centred";
            EXPECT_NEAR(sumY / count, cy, 3) << "centred";
            EXPECT_NEAR(sumRadius / count, halfHeight / 2, halfHeight * 0.1) << "a ring";
        }
        TearDown();
    }
}

TEST_F(DisplayControls, SourcesSetTheBandOffsetAndTheTuneButtonsSpan) {
    PublicVars.IQMode = true;
    Source(1);
    EXPECT_EQ(Display().FOffset, 7088000);
    EXPECT_TRUE(Display().IQMode());
    EXPECT_FALSE(Display().ReverseSpectrum);
    EXPECT_EQ(main->cmdTune24Down->toolTip(), QStringLiteral("Tune Down -48 KHz"));
    EXPECT_EQ(main->cmdTune24Up->toolTip(), QStringLiteral("Tune Up +48 KHz"));

    // "AF Out" draws the audio as the real signal it is, as its blocks do, also after the I/Q
    // span, and leaves the tool tips as they were.
    Source(3);
    EXPECT_EQ(Display().FStart, 0);
    EXPECT_EQ(Display().FEnd, 6000);
    EXPECT_EQ(Display().FOffset, 0);
    EXPECT_TRUE(Display().ReverseSpectrum);
    EXPECT_FALSE(Display().IQMode());
    EXPECT_EQ(main->cmdTune24Up->toolTip(), QStringLiteral("Tune Up +48 KHz"));
    EXPECT_TRUE(main->picSldScopeTune->isHidden());

    PublicVars.IQMode = false;
    Source(1);
    EXPECT_FALSE(Display().IQMode());
    EXPECT_EQ(main->cmdTune24Down->toolTip(), QStringLiteral("Tune Down -24 KHz"));
    EXPECT_EQ(main->cmdTune24Up->toolTip(), QStringLiteral("Tune Up +24 KHz"));
    EXPECT_EQ(PublicVars.ScopeSource, 1);
}

TEST_F(DisplayControls, LabelsRestoreTheirDefaults) {
    WheelControl& bright = Record(lblY1BrightIndex);
    bright.Value = 20;
    modWheelMouse::RunHandler(lblY1BrightIndex);
    const int32_t dim = Display().Y1Colour;
    Mouse(*main->lblY1Bright, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    EXPECT_EQ(bright.Value, 20);
    Mouse(*main->lblY1Bright, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton);
    EXPECT_EQ(bright.Value, bright.Default);
    EXPECT_EQ(main->lblY1Bright->text(), VB::Format(bright.Default, bright.Format));
    EXPECT_NE(Display().Y1Colour, dim);

    // Half the screen wide, the window's centre default lies a quarter in.
    Record(lblScopeXWidthIndex).Value = float(Display().ScreenWidth / 2);
    modWheelMouse::RunHandler(lblScopeXWidthIndex);
    WheelControl& centre = Record(lblScopeXCentreIndex);
    ASSERT_GT(centre.Default, 1);
    centre.Value = centre.Default + 40;
    Mouse(*main->lblScopeXCentre, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    EXPECT_EQ(centre.Value, centre.Default);
}

// Channel 1's trace as drawn: its highest pixel row, how many pixels, in which colour.
struct DrawnTrace {
    int topRow = 0;
    int pixels = 0;
    QRgb colour = 0;
};

DrawnTrace Drawn(const clsSpectrumAnalyser& display, const frmMain& window) {
    const ScopePicture* shown = window.picScope[0]->isHidden() ? window.picScope[1] : window.picScope[0];
    const QImage& image = shown->Image();
    DrawnTrace trace{image.height(), 0, FromVB(uint32_t(display.Y1Colour)).rgb()};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != trace.colour) continue;
            trace.topRow = std::min(trace.topRow, y);
            ++trace.pixels;
        }
    }
    return trace;
}

TEST_F(DisplayControls, GainShiftAndBrightnessChangeTheDrawnTrace) {
    clsSpectrumAnalyser& display = Display();
    Record(lblFrameRateIndex).Value = 1;
    display.Active = true;
    display.mode(0);
    display.Chn1Enabled(true);
    display.Chn2Enabled(false);  // channel 2 would cover channel 1
    const struct {
        const char* label;
        int16_t record;
        float value;
    } cases[] = {{"Gain", lblScopeChn1GainIndex, 2}, {"Shift", lblScopeChn1ShiftIndex, 30},
                 {"Brite", lblY1BrightIndex, 40}};
    for (const bool log : {true, false}) {
        display.LogMode(log);
        display.mode(0);
        // On: the next block is drawn with the label's value. Off: the frozen picture is redrawn.
        for (const bool running : {true, false}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.label) + (log ? " log" : " linear") + (running ? " on" : " off"));
                display.Freeze = false;
                FeedTone(display);
                display.Freeze = !running;
                const DrawnTrace plain = Drawn(display, *main);
                ASSERT_GT(plain.pixels, 0);
                WheelControl& record = Record(c.record);
                const float before = record.Value;
                record.Value = c.value;
                modWheelMouse::RunHandler(c.record);
                if (running) FeedTone(display);
                else display.DisplayFrozen();
                const DrawnTrace changed = Drawn(display, *main);
                record.Value = before;
                modWheelMouse::RunHandler(c.record);
                ASSERT_GT(changed.pixels, 0);
                if (c.record == lblY1BrightIndex) {
                    EXPECT_NE(changed.colour, plain.colour);
                } else {
                    EXPECT_LT(changed.topRow, plain.topRow - 2);  // higher up the picture
                }
            }
        }
    }
    display.Freeze = false;
}

TEST_F(DisplayControls, ReadOutFollowsTheCursorAndALeftClickTunesToTheNearestKilohertz) {
    ScopePicture& box = *main->picScope[0];
    Mouse(box, QEvent::MouseMove, {100, 40}, Qt::NoButton);
    const QPointF at = box.UserPoint({100, 40});
    EXPECT_EQ(ReadOut(), VB::Format(Display().HzPerBin() * at.x() + 0.5 + 7088000, QStringLiteral("#0 000 000")));
    EXPECT_FALSE(main->lblSpectrumFreq[0]->isHidden());
    EXPECT_TRUE(main->lblSpectrumFreq[1]->isHidden());
    EXPECT_EQ(main->lblSpectrumFreq[1]->text(), ReadOut());
    EXPECT_GT(main->lblSpectrumFreq[0]->x(), 100);
    // Near the right edge the read-out is pulled back onto the display.
    Mouse(box, QEvent::MouseMove, {box.width() - 2.0, 40}, Qt::NoButton);
    EXPECT_EQ(main->lblSpectrumFreq[0]->geometry().right(), box.width() - 1);

    // With the display's 0 Hz point at the frequency under the cursor.
    PublicVars.IQMode = true;
    Source(1);
    Display().StopBin(Display().ScreenWidth);
    for (const auto& [offset, shown, tuned] : {std::tuple{7120499, "7 120 499", 71200000},
                                               std::tuple{7120500, "7 120 500", 71210000}}) {
        Display().FOffset = offset;
        main->picScope_MouseMove(0, 0, 0);
        EXPECT_EQ(ReadOut(), QString::fromUtf8(shown));
        EXPECT_EQ(main->ScopeCursorFrequency(), offset);
        Mouse(box, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
        EXPECT_EQ(vfo->TunedFrequency(), tuned);
    }

    // Hidden, the read-out still follows the cursor for the click.
    Display().HideFreqToolTip(true);
    Display().FOffset = 7050000;
    main->picScope_MouseMove(0, 0, 0);
    EXPECT_TRUE(main->lblSpectrumFreq[0]->isHidden());
    Mouse(box, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
    EXPECT_EQ(vfo->TunedFrequency(), 70500000);
}

// A cursor that stands still while the axis moves (a click tuned, a block placed the span anew)
// reads the frequency now under it at the next redraw; "Time" and "Phase" have no frequency
// across, and show no read-out until the spectrum is back.
TEST_F(DisplayControls, TheReadOutFollowsAMovedAxisAndLeavesTimeAndPhase) {
    main->UpdateScopeDisplay();  // the receiver off: the scale placed for the fixture's tuning
    ScopePicture& box = *main->picScope[0];
    Mouse(box, QEvent::MouseMove, {100, 40}, Qt::NoButton);
    const double before = main->ScopeCursorFrequency();
    const auto shown = [&](double hz) { return VB::Format(hz, QStringLiteral("#0 000 000")); };
    ASSERT_EQ(ReadOut(), shown(before));
    // The centre label moves with the axis too.
    const auto centre = [&] { return VB::Val(main->lblScopeXCentre->text().remove(u',')); };
    const double centreBefore = centre();
    Display().FOffset += 5000;
    main->UpdateScopeDisplay();
    EXPECT_EQ(main->ScopeCursorFrequency(), before + 5000);
    EXPECT_EQ(ReadOut(), shown(before + 5000));
    EXPECT_FALSE(main->lblSpectrumFreq[0]->isHidden());
    EXPECT_EQ(centre(), centreBefore + 5000);

    for (const int16_t mode : {1, 2}) {
        main->chkScopeMode[size_t(mode)]->click();
        main->UpdateScopeDisplay();
        EXPECT_TRUE(main->lblSpectrumFreq[0]->isHidden()) << mode;
        EXPECT_TRUE(main->lblSpectrumFreq[1]->isHidden()) << mode;
    }
    main->chkScopeMode[0]->click();
    EXPECT_FALSE(main->lblSpectrumFreq[0]->isHidden());
}

TEST_F(DisplayControls, TheCursorsHeightChoosesTheWheelsStep) {
    PublicVars.ScrollWheelEnableOverScope = true;
    ScopePicture& box = *main->picScope[0];
    box.ScaleTop = 0;
    box.ScaleHeight = -100;
    for (const auto& [y, step] : {std::pair{0.0f, 10}, std::pair{4.9f, 10}, std::pair{-30.0f, 10},
                                  std::pair{5.0f, 100}, std::pair{50.0f, 500}, std::pair{100.0f, 1000}}) {
        SCOPED_TRACE(y);
        main->picScope_MouseMove(0, 0, y);
        EXPECT_EQ(PublicVars.FocusArea, PicScopeIndex);
        EXPECT_EQ(vfo->TuneStep(), step * 10);
        EXPECT_EQ(PublicVars.DigitTuneStep, float(step * 10));
        EXPECT_TRUE(ReadOut().endsWith(QStringLiteral(" : ") + QString::number(step))) << ReadOut().toStdString();
    }
    Display().FOffset = 7120000;
    main->picScope_MouseMove(0, 0, 50);
    EXPECT_TRUE(ReadOut().startsWith(QStringLiteral("7 120 0"))) << ReadOut().toStdString();

    // A zero height keeps the step; a locked VFO keeps its own but the read-out shows the height's.
    box.ScaleHeight = 0;
    main->picScope_MouseMove(0, 0, 100);
    EXPECT_EQ(Record(PicScopeIndex).Text, QStringLiteral("500"));
    box.ScaleHeight = -100;
    vfo->TuneStepLock(true);
    main->picScope_MouseMove(0, 0, 100);
    EXPECT_TRUE(ReadOut().endsWith(QStringLiteral(" : 1000")));
    EXPECT_EQ(vfo->TuneStep(), 5000);

    PublicVars.ScrollWheelEnableOverScope = false;
    main->picScope_MouseMove(0, 0, 0);
    EXPECT_EQ(PublicVars.FocusArea, 0);
    EXPECT_FALSE(ReadOut().contains(QLatin1Char(':')));
}

// The pointer leaving the display takes the read-out with it, whichever way it goes.
TEST_F(DisplayControls, TheReadOutGoesWithThePointer) {
    ScopePicture& box = *main->picScope[0];
    Mouse(box, QEvent::MouseMove, {100, 40}, Qt::NoButton);
    ASSERT_FALSE(main->lblSpectrumFreq[0]->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&box, &leave);
    EXPECT_TRUE(main->lblSpectrumFreq[0]->isHidden());
    EXPECT_TRUE(main->lblSpectrumFreq[1]->isHidden());
    // A redraw does not bring it back.
    main->UpdateScopeDisplay();
    EXPECT_TRUE(main->lblSpectrumFreq[0]->isHidden());
}

// "AF Out" spreads the audio band, 0 to 6 kHz, across the display; the next source gets the
// window back that the spectrum had.
TEST_F(DisplayControls, TheAudioOutSpansTheAudioBand) {
    const float width = Record(lblScopeXWidthIndex).Value, centre = Record(lblScopeXCentreIndex).Value;
    const ScopePicture& box = *main->picScope[0];
    Source(3);
    const auto readOutAt = [&](float x) {
        main->picScope_MouseMove(0, x, 0);
        return VB::Val(ReadOut());
    };
    EXPECT_NEAR(readOutAt(0), 0, 1);
    EXPECT_NEAR(readOutAt(box.ScaleWidth / 2), 3000, 10);
    EXPECT_NEAR(readOutAt(box.ScaleWidth), 6000, 10);
    EXPECT_NEAR(Display().HzPerDiv() * float(Display().HorizDivs()), 6000, 1);
    Source(0);
    EXPECT_EQ(Record(lblScopeXWidthIndex).Value, width);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Value, centre);
}

TEST_F(DisplayControls, InTheAudioViewClicksNeitherTuneNorMoveTheMarker) {
    Source(3);
    const int32_t rit = PublicVars.RITSetting;
    ScopePicture& box = *main->picScope[0];
    main->picScope_MouseMove(0, 100, 0);
    // 6 kHz across the picture's columns.
    EXPECT_EQ(ReadOut(), VB::Format(6000.0 * 100 / (Display().ScreenWidth + 1) + 0.5, QStringLiteral("###0")));
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Mouse(box, QEvent::MouseButtonPress, {100, 20}, button);
        Mouse(box, QEvent::MouseButtonRelease, {100, 20}, button);
    }
    EXPECT_EQ(vfo->TunedFrequency(), 71000000);
    EXPECT_EQ(PublicVars.RITSetting, rit);
}

TEST_F(DisplayControls, TheRightButtonMovesTheMarkerToTheCursor) {
    PublicVars.FilterLo = 300;
    PublicVars.FilterHi = 2700;
    clsSpectrumAnalyser& display = Display();
    const float x = 300;
    const double fromLeft = std::floor(x + 0.5) * display.SpectrumWidth / (display.ScreenWidth + 1);
    const double cutOff = double(display.HzPerBin()) * (display.ScreenWidth - display.StopBin() - 1);
    for (const auto& [mode, rit] : {std::pair{DemodModes::USB, fromLeft + cutOff}, std::pair{DemodModes::LSB, fromLeft + cutOff},
                                    std::pair{DemodModes::AM, display.StripScale().Left + fromLeft}}) {
        SCOPED_TRACE(mode);
        PublicVars.DemodMode = mode;
        main->picScope_MouseDown(Qt::RightButton, x);
        EXPECT_EQ(PublicVars.RITSetting, VB::CLng(rit));
        EXPECT_EQ(Record(picSldScopeTuneIndex).Value, float(PublicVars.RITSetting));
    }

    // The strip's right button puts the receive offset back.
    Mouse(*main->picSldScopeTune, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton);
    EXPECT_EQ(PublicVars.RITSetting, 12000);
    EXPECT_EQ(Record(picSldScopeTuneIndex).Value, 12000);

    // Record 25: the same place gives an offset a whole filter width apart in USB and LSB.
    Record(picSldScopeTuneIndex).Value = 15000;
    PublicVars.DemodMode = DemodModes::USB;
    MouseOverS::ScopeTune_Wheel();
    const int32_t usb = PublicVars.RITSetting;
    PublicVars.DemodMode = DemodModes::LSB;
    MouseOverS::ScopeTune_Wheel();
    EXPECT_EQ(PublicVars.RITSetting - usb, 2400);
}

TEST_F(DisplayControls, DraggingTheMarkerOnAnIQDisplaySetsTheBFOForEitherHalf) {
    PublicVars.IQMode = true;
    modSetupRX::VFOControl = true;
    Source(1);
    PublicVars.DemodMode = DemodModes::AM;
    // 40000 Hz lies in the upper half whichever side the LO is on: 28000 Hz above a tuned frequency
    // in the lower half, 4000 Hz above one in the upper half; the oscillator 16000 Hz up either way.
    for (const auto& [hiSideLo, label] : {std::pair{false, 4000.0f}, std::pair{true, 28000.0f}}) {
        SCOPED_TRACE(hiSideLo);
        PublicVars.HiSideLo = hiSideLo;
        PublicVars.RITSetting = 12000;  // the lower half
        Mouse(*main->picSldScopeTune, QEvent::MouseMove, StripPixel(40000), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(Record(lblBFOIndex).Value, label);
        EXPECT_EQ(PublicVars.RITSetting, 40000);
        EXPECT_TRUE(Tuning::Upper());
        EXPECT_EQ(PublicVars.BFOOffset, 4000);
        EXPECT_EQ(PublicVars.NCOFrequency, PublicVars.IFCentre + 4000);
        EXPECT_EQ(PublicVars.FocusArea, picSldScopeTuneIndex);
    }
    // Left of the strip's first point nothing moves.
    const float before = Record(lblBFOIndex).Value;
    main->picSldScopeTune_MouseMove(Qt::LeftButton, -1);
    EXPECT_EQ(Record(lblBFOIndex).Value, before);
}

}  // namespace
