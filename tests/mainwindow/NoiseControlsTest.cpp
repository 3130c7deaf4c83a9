// The noise blanker and noise reducer frames, the LMS notch box, the LMS adjust panel, the "NR"
// level and the output volume on a loaded main window: real widgets clicked with QTest, the real
// blanker and LMS filters.

#include "MainWindowFixture.h"
#include "MainWindowLoadFixture.h"

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "dsp/LMSFilterPresets.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsLMSFilter_S.h"
#include "dsp/clsNoiseBlanker.h"
#include "receiver/AGC.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "support/FakeSoundDevice.h"
#include "support/Signals.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the window's noise and volume controls and checks that each action reaches the filter
// objects, PublicVars and the captions on screen. The fixture installs a fresh blanker, reducer
// and notch in the receive path before the window shows. Tests then either act on widgets or write
// a control's record and run its handler, and read the result back from the receive path. The one
// LMS panel serves both LMS filters, so which box was last right-clicked decides which filter its
// labels edit. The last two tests start from loaded settings text instead, and one of them
// restarts the program to see what was kept.
class NoiseControls : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        rx->NoiseBlanker = std::make_shared<clsNoiseBlanker>();
        rx->LMSNoiseReducer = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNoiseReducer(*rx->LMSNoiseReducer);
        rx->LMSNotchFilter = std::make_shared<clsLMSFilter_S>();
        SetUpLMSNotchFilter(*rx->LMSNotchFilter);
        // Created only when absent; the notch box test dereferences it to read its Active flag.
        if (!rx->Filters.LMSFilter) rx->Filters.LMSFilter = std::make_shared<clsFFTFilter>();
        main->show();
    }

    static WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }
    static QString Caption(int16_t index) { return Record(index).Label->text(); }
    // Writes the record first and then runs its handler, since the handler works from the stored
    // value. This is the label's route to a change, as opposed to the slider's or dial's.
    static void Set(int16_t index, float value) {
        Record(index).Value = value;
        modWheelMouse::RunHandler(index);
    }
    clsLMSFilter_S& Reducer() { return *rx->LMSNoiseReducer; }
    clsLMSFilter_S& Notch() { return *rx->LMSNotchFilter; }
    // Sends a release with no press before it, which is what the right-click handlers on the boxes
    // respond to. The point (2, 2) lies just inside the control's top left corner.
    static void Release(QWidget* control, Qt::MouseButton button) {
        QTest::mouseRelease(control, button, {}, QPoint(2, 2));
    }
    // A click on a frame's own ground, away from the controls in it.
    static void ReleaseOnFrame(QGroupBox* frame, Qt::MouseButton button) {
        QTest::mouseRelease(frame, button, {}, QPoint(frame->width() - 2, frame->height() - 2));
    }
    // The top right corner of the box in the main window's coordinates, comparable with the
    // panel's pos(), which is relative to its parent.
    QPoint BesideBox(QCheckBox* box) const { return box->mapTo(main.get(), QPoint(box->width(), 0)); }
};

TEST_F(NoiseControls, BlankerOptionsPutTheSliderAndThreshold) {
    const struct {
        int option, slider;
        // The threshold is the slider's value with its sign turned: -35 on the slider is a
        // threshold of 35.
        float threshold;
    } cases[] = {{0, -35, 35}, {1, -25, 25}, {2, -15, 15}};
    for (const auto& c : cases) {
        main->optNBlanker[0]->setChecked(false);
        main->optNBlanker[size_t(c.option)]->setChecked(true);
        // The handler is called directly because setChecked signals only a change of state, so an
        // option that is already on would otherwise leave the slider where it was.
        main->optNBlanker_Click(int16_t(c.option));
        EXPECT_EQ(main->sldNBlanker->value(), c.slider) << c.option;
        EXPECT_FLOAT_EQ(rx->NoiseBlanker->Threshold(), c.threshold) << c.option;
        EXPECT_EQ(rx->NoiseBlanker->BlankingOpt(), c.option);
        EXPECT_EQ(PublicVars.NBlankerOption, c.option);
    }
    // The user's own threshold, then a right press on the slider returns to the option's.
    main->sldNBlanker->setValue(-48);
    EXPECT_FLOAT_EQ(rx->NoiseBlanker->Threshold(), 48);
    QTest::mousePress(main->sldNBlanker, Qt::RightButton);
    // The loop ended on option 2, so its -15 is the value to come back to, not the first option's
    // -35.
    EXPECT_EQ(main->sldNBlanker->value(), -15);
    EXPECT_FLOAT_EQ(rx->NoiseBlanker->Threshold(), 15);

    main->chkNBlanker->setChecked(true);
    EXPECT_TRUE(rx->NoiseBlanker->Active());
    main->chkNBlanker->setChecked(false);
    EXPECT_FALSE(rx->NoiseBlanker->Active());
}

// The type counts the frame's clicks from start-up, whatever type the blanker was restored with.
TEST_F(NoiseControls, BlankerFrameClicksCycleTheType) {
    // Imitates a blanker restored as type 1 while the click count in PublicVars is still 0.
    rx->NoiseBlanker->BlankerAlgorithm(1);
    main->frNoiseBlanker->setTitle(QStringLiteral("NB(b)"));
    // The count goes from 0 to 1, so the first click lands on the type the blanker already has and
    // nothing visible changes.
    ReleaseOnFrame(main->frNoiseBlanker, Qt::LeftButton);
    EXPECT_EQ(PublicVars.NBlankerType, 1);
    EXPECT_EQ(rx->NoiseBlanker->BlankerAlgorithm(), 1);
    EXPECT_EQ(main->frNoiseBlanker->title(), "NB(b)");
    EXPECT_EQ(main->frNoiseBlanker->toolTip(), "Type B - Click to change Blanker type");
    ReleaseOnFrame(main->frNoiseBlanker, Qt::RightButton);
    EXPECT_EQ(PublicVars.NBlankerType, 1);
    // The count wraps from 1 to 0, and only now does the blanker change type. The right release in
    // between did not count.
    ReleaseOnFrame(main->frNoiseBlanker, Qt::LeftButton);
    EXPECT_EQ(PublicVars.NBlankerType, 0);
    EXPECT_EQ(rx->NoiseBlanker->BlankerAlgorithm(), 0);
    EXPECT_EQ(main->frNoiseBlanker->title(), "NB(a)");
    EXPECT_EQ(main->frNoiseBlanker->toolTip(), "Type A - Click to change Blanker type");
}

// Unlike the blanker, the next state comes from the filter's own algorithm: zero becomes 1, and
// the nonzero values tried here, -1 among them, become 0.
TEST_F(NoiseControls, ReducerFrameClickSwapsTheAlgorithm) {
    const struct {
        int32_t before, after;
        const char* title;
    } cases[] = {{1, 0, "NR(a)"}, {-1, 0, "NR(a)"}, {0, 1, "NR(b)"}};
    for (const auto& c : cases) {
        Reducer().Algorithm(c.before);
        ReleaseOnFrame(main->frNoiseReducer, Qt::LeftButton);
        EXPECT_EQ(Reducer().Algorithm(), c.after) << c.before;
        EXPECT_EQ(main->frNoiseReducer->title(), c.title) << c.before;
    }
    // Left clicks on the frame swap the algorithm without opening the LMS panel, which belongs to
    // a right click on the box.
    EXPECT_TRUE(main->frLMSAdjust->isHidden());
}

TEST_F(NoiseControls, ReducerSliderSetsMuAndStrengthsKeepTheirs) {
    // A slider signals only when its value changes, so moving to 1 first makes the step to 500 a
    // real change wherever the slider started.
    main->sldNoiseReducer->setValue(1);
    main->sldNoiseReducer->setValue(500);
    // The slider counts in hundred-thousandths: 500 / 100000 = 0.005.
    EXPECT_DOUBLE_EQ(Reducer().Mu(), 0.005);
    EXPECT_EQ(main->sldNoiseReducer->toolTip(), "0.005");

    // A strength whose Mu lies beyond the slider keeps its Mu; the slider goes to its end.
    main->optNR[2]->setChecked(true);
    // On the slider's scale 0.05 would be 5000, five times its end of 1000. Going to strength 0
    // and back makes the window store this Mu and load it again. If the slider's clamped 1000 were
    // written back to the filter, Mu would drop to 0.01.
    Reducer().Mu(0.05);
    main->optNR[0]->setChecked(true);
    main->optNR[2]->setChecked(true);
    EXPECT_DOUBLE_EQ(Reducer().Mu(), 0.05);
    EXPECT_EQ(main->sldNoiseReducer->value(), 1000);
    EXPECT_EQ(main->sldNoiseReducer->toolTip(), "0.05");
    EXPECT_EQ(PublicVars.NRLevel, 2);

    // A right press on the slider returns to the first strength.
    QTest::mousePress(main->sldNoiseReducer, Qt::RightButton);
    EXPECT_TRUE(main->optNR[0]->isChecked());
    EXPECT_EQ(PublicVars.NRLevel, 0);
    EXPECT_EQ(Reducer().Strength(), 0);
}

// The interpolation filter behind the LMS stage stays on while the reducer is.
TEST_F(NoiseControls, NotchBoxKeepsTheInterpolationFilterForTheReducer) {
    main->chkNoiseReducer->setChecked(true);
    EXPECT_TRUE(PublicVars.NROn);
    EXPECT_TRUE(Reducer().Active());
    main->chkLMSNotch->setChecked(true);
    EXPECT_TRUE(Notch().Active());
    EXPECT_TRUE(rx->Filters.LMSFilter->Active);
    main->chkLMSNotch->setChecked(false);
    EXPECT_FALSE(Notch().Active());
    EXPECT_TRUE(rx->Filters.LMSFilter->Active);

    // With the reducer off, the notch is the only user left, so switching it on and off again must
    // leave the interpolation filter inactive.
    main->chkNoiseReducer->setChecked(false);
    EXPECT_FALSE(Reducer().Active());
    main->chkLMSNotch->setChecked(true);
    main->chkLMSNotch->setChecked(false);
    EXPECT_FALSE(rx->Filters.LMSFilter->Active);
}

TEST_F(NoiseControls, LevelLabelSliderAndDialMoveTogether) {
    main->sldNB->setValue(5000);
    // The slider's 5000 gives 5000 / 25000 = 0.2, and the caption shows that level times 100. At
    // 10000 the caption is therefore 40.00.
    EXPECT_FLOAT_EQ(PublicVars.NBLevel, 0.2f);
    EXPECT_EQ(Caption(lblNBIndex), "20.00");
    EXPECT_EQ(main->dialNB->value(), 5000);
    EXPECT_EQ(Record(lblNBIndex).Value, 5000);

    // Setting the dial must move the slider and the level as well; the three controls are tried as
    // the source of a change in turn.
    main->dialNB->setValue(2500);
    EXPECT_EQ(main->sldNB->value(), 2500);
    EXPECT_FLOAT_EQ(PublicVars.NBLevel, 0.1f);

    Set(lblNBIndex, 10000);
    EXPECT_EQ(main->sldNB->value(), 10000);
    EXPECT_EQ(main->dialNB->value(), 10000);
    EXPECT_EQ(Caption(lblNBIndex), "40.00");

    QTest::mousePress(main->sldNB, Qt::RightButton);
    EXPECT_EQ(main->sldNB->value(), 0);
    EXPECT_EQ(main->dialNB->value(), 0);
    EXPECT_EQ(PublicVars.NBLevel, 0);
}

TEST_F(NoiseControls, LMSPanelOpensBesideItsBoxAndRemembersADrag) {
    QWidget* panel = main->frLMSAdjust;
    Release(main->chkLMSNotch, Qt::RightButton);
    ASSERT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->pos(), BesideBox(main->chkLMSNotch));
    EXPECT_EQ(main->lblLMSNotchAdjustCaption->text(), "LMS Notch");
    EXPECT_FALSE(main->chkLMSNotch->isChecked());  // another button is no click
    // A second right click on the same box closes the panel.
    Release(main->chkLMSNotch, Qt::RightButton);
    EXPECT_TRUE(panel->isHidden());

    Release(main->chkLMSNotch, Qt::RightButton);
    // The drag runs from (150, 5) to (130, 25) on the caption strip, an offset of (-20, 20). The
    // panel must move by that offset once, with the release adding nothing to it.
    QTest::mousePress(main->picLMSNotchAdjustCaption, Qt::LeftButton, {}, QPoint(150, 5));
    QTest::mouseMove(main->picLMSNotchAdjustCaption, QPoint(130, 25));
    QTest::mouseRelease(main->picLMSNotchAdjustCaption, Qt::LeftButton, {}, QPoint(130, 25));
    const QPoint dragged = BesideBox(main->chkLMSNotch) + QPoint(-20, 20);
    EXPECT_EQ(panel->pos(), dragged);
    QTest::mouseClick(main->cmdLMSNotchAdjustQuit, Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
    // Reopened from the same box, the panel returns to where it was dragged, not to the box's
    // corner.
    Release(main->chkLMSNotch, Qt::RightButton);
    EXPECT_EQ(panel->pos(), dragged);

    // A right click on the other box while the panel is open keeps it open and turns it over to
    // that filter, beside that box. The dragged place is dropped: coming back to the notch puts
    // the panel at its box again.
    Release(main->chkNoiseReducer, Qt::RightButton);
    EXPECT_EQ(panel->pos(), BesideBox(main->chkNoiseReducer));
    EXPECT_EQ(main->lblLMSNotchAdjustCaption->text(), "LMS NoiseReducer");
    EXPECT_EQ(panel->property("Tag").toString(), "1");
    Release(main->chkLMSNotch, Qt::RightButton);
    EXPECT_EQ(panel->pos(), BesideBox(main->chkLMSNotch));
    QTest::mouseRelease(main->lblLMSNotchAdjustDismiss, Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(NoiseControls, LMSPanelEditsTheFilterItShows) {
    Release(main->chkNoiseReducer, Qt::RightButton);
    clsLMSFilter_S& reducer = Reducer();
    EXPECT_EQ(Caption(lblLMSFilterTapsIndex), QString::number(reducer.FilterTaps()));

    // The filter keeps its taps within its limits; the record keeps what was asked.
    Set(lblLMSFilterTapsIndex, 5);
    EXPECT_EQ(reducer.FilterTaps(), 17);
    EXPECT_EQ(Caption(lblLMSFilterTapsIndex), "17");
    EXPECT_EQ(Record(lblLMSFilterTapsIndex).Value, 5);

    // Mu and leakage are entered in hundred-thousandths, so 1234 is 0.01234 and 99000 is 0.99,
    // while the delay line length is entered as a plain count.
    Set(lblLMSMuIndex, 1234);
    Set(lblLMSLeakageFactorIndex, 99000);
    Set(lblLMSDelayLineLenIndex, 7);
    main->chkLMSNormaliseGain->setChecked(false);
    EXPECT_DOUBLE_EQ(reducer.Mu(), 0.01234);
    EXPECT_DOUBLE_EQ(reducer.LeakageFactor(), 0.99);
    EXPECT_FALSE(reducer.NormaliseGain());
    QTest::mouseClick(main->cmdLMSNotchAdjustDefaults, Qt::LeftButton);
    EXPECT_EQ(reducer.FilterTaps(), reducer.DefFilterTaps());
    // The records hold single precision: the defaults come back to a float's precision.
    EXPECT_NEAR(reducer.Mu(), reducer.DefMu(), 1e-9);
    EXPECT_NEAR(reducer.LeakageFactor(), reducer.DefLeakageFactor(), 1e-7);
    // The Defaults button resets taps, Mu, leakage and gain normalising but leaves the delay line
    // as set, so the 7 from above stays.
    EXPECT_EQ(reducer.DelayLineLen(), 7);
    EXPECT_TRUE(main->chkLMSNormaliseGain->isChecked());
    EXPECT_TRUE(reducer.NormaliseGain());

    main->chkLMSAlgorithmB->setChecked(true);
    EXPECT_EQ(reducer.Algorithm(), 1);
    EXPECT_EQ(main->frNoiseReducer->title(), "NR(b)");
    // The algorithm can be changed from the panel or from the frame, and the open panel's box has
    // to follow a click on the frame.
    ReleaseOnFrame(main->frNoiseReducer, Qt::LeftButton);
    EXPECT_FALSE(main->chkLMSAlgorithmB->isChecked());

    // The notch's panel leaves the reducer alone.
    const int32_t reducerTaps = reducer.FilterTaps();
    // The same taps label now edits the notch, as the panel has changed over to it.
    Release(main->chkLMSNotch, Qt::RightButton);
    Set(lblLMSFilterTapsIndex, 40);
    EXPECT_EQ(Notch().FilterTaps(), 40);
    EXPECT_EQ(reducer.FilterTaps(), reducerTaps);
}

// The label, dial and slider hold one value; what reaches the audio and its caption come from it.
TEST_F(NoiseControls, VolumeValuesGiveAttenuationAndCaption) {
    // Negative values are hundredths of a dB, so -1000 reads "-10.0". Positive ones become a gain
    // factor of 1 + value / 1000: 8000 gives 9, and 20 * log10(9) is +19.1 dB. A value of -50 is
    // not applied and leaves the previous attenuation standing, 0 in the first row and -100 in the
    // third, so the order of the rows matters.
    const struct {
        float value, attenuation;
        const char* caption;
    } steps[] = {{-50, 0, "0.0"},       {-100, -100, "-1.0"}, {-50, -100, "-1.0"}, {0, 0, "0.0"},
                 {8000, 9, "+19.1"},    {-1000, -1000, "-10.0"}, {-10000, -10000, "-100.0"}};
    // Gives the first -50 row a known value to come from.
    Set(lblOutVolIndex, 0);
    for (const auto& s : steps) {
        Set(lblOutVolIndex, s.value);
        EXPECT_FLOAT_EQ(PublicVars.OutputAttenuation, s.attenuation) << s.value;
        EXPECT_EQ(Caption(lblOutVolIndex), s.caption) << s.value;
        // The dial and slider follow the value asked for, even at -50 where the attenuation stays
        // put.
        EXPECT_EQ(main->dialOutVol->value(), int(s.value));
        EXPECT_EQ(main->sldOutVolume->value(), int(s.value));
    }

    Set(lblOutVolIndex, 0);
    // One step with Ctrl held adds 10, which is a factor of 1.01, or about 0.09 dB, shown as +0.1.
    modWheelMouse::StepValue(lblOutVolIndex, 1, Qt::ControlModifier);
    EXPECT_EQ(Record(lblOutVolIndex).Value, 10);
    EXPECT_FLOAT_EQ(PublicVars.OutputAttenuation, 1.01f);
    EXPECT_EQ(Caption(lblOutVolIndex), "+0.1");
}

// The caption says what is applied: a tone through the audio stage's output level, the card's
// attenuation (whole dB at these values) added, against the dB the label shows.
TEST_F(NoiseControls, TheVolumeCaptionIsTheGainMeasuredAtTheOutput) {
    RozadAV8 card(std::make_unique<FakeSoundDevice>());
    const auto path = std::make_unique<frmMainDSP::ReceivePath>();
    path->SoundCard = &card;
    for (const float value : {-10000.0f, -6000.0f, -2600.0f, -2000.0f, -1000.0f, -100.0f, 0.0f, 10.0f, 1000.0f, 1985.0f,
                              3000.0f, 8000.0f}) {
        SCOPED_TRACE(testing::Message() << "value " << value);
        Set(lblOutVolIndex, value);
        std::vector<float> samples = Signals::Tone(1000, 1000, frmMainDSP::BlockSize);
        // OutputLevel receives a bare pointer, so the buffer is given the chain's full length;
        // samples added past the tone are zero.
        samples.resize(frmMainDSP::ChainArray{}.size());
        frmMainDSP::OutputLevel(*path, samples.data());
        // Dividing by the tone's amplitude of 1000 leaves the stage's own gain in dB. The card's
        // attenuation is read after OutputLevel has run with this card on the path.
        const double measured =
            Signals::Db(Signals::GoertzelAmplitude(samples.data(), frmMainDSP::BlockSize, 1000) / 1000) + card.OutputAttenuation();
        // The caption has one decimal, so rounding alone can take 0.05 of this tolerance.
        EXPECT_NEAR(Caption(lblOutVolIndex).toDouble(), measured, 0.2);
    }
}

TEST_F(NoiseControls, VolumeControlsFollowEachOtherAndRightClicksReset) {
    main->dialOutVol->setValue(-2000);
    EXPECT_EQ(main->sldOutVolume->value(), -2000);
    EXPECT_EQ(Record(lblOutVolIndex).Value, -2000);
    EXPECT_FLOAT_EQ(PublicVars.OutputAttenuation, -2000);

    main->sldOutVolume->setValue(3000);
    EXPECT_EQ(main->dialOutVol->value(), 3000);
    // Above zero the value turns into a factor: 1 + 3000 / 1000 = 4.
    EXPECT_FLOAT_EQ(PublicVars.OutputAttenuation, 4);

    for (QWidget* control : {static_cast<QWidget*>(main->sldOutVolume), static_cast<QWidget*>(main->lblOutVol)}) {
        // Moved away from zero again for each control, or the second reset would pass without
        // doing anything.
        Set(lblOutVolIndex, -3000);
        QTest::mousePress(control, Qt::RightButton);
        EXPECT_EQ(Record(lblOutVolIndex).Value, 0) << control->objectName().toStdString();
        EXPECT_EQ(main->dialOutVol->value(), 0);
        EXPECT_EQ(main->sldOutVolume->value(), 0);
        EXPECT_EQ(PublicVars.OutputAttenuation, 0);
        EXPECT_EQ(Caption(lblOutVolIndex), "0.0");
    }
}

// Each strength keeps what the user set for it in the LMS panel, in the session and after a
// restart, whichever strength is in force at the close.
TEST_F(MainWindowLoad, EachReducerStrengthKeepsItsHandSetValuesAcrossARestart) {
    // One row of settings in the labels' units, where a Mu of 1500 means 0.015.
    struct Strength {
        int16_t index;
        float taps, delay, mu, leakage;  // the values the user gives the panel's labels
        bool normalise, algorithmB;
    };
    // The numeric values differ in every row, so a value leaking from one strength to another
    // shows up. Strength 0 has a Mu of 1500, past the slider's end of 1000, which also tests that
    // the slider's limit does not cut it down.
    const Strength strengths[] = {{0, 40, 3, 1500, 99000, false, false},
                                  {1, 200, 20, 700, 95000, true, true},
                                  {2, 300, 50, 50, 90000, false, true}};
    // Not the first strength, so the choice itself must survive the restart too.
    constexpr int16_t inForce = 2;
    const auto set = [](int16_t index, float value) {
        modWheelMouse::ctlArray[index].Value = value;
        modWheelMouse::RunHandler(index);
    };
    // What the panel and the slider show, and what the reducer runs with, on one strength.
    using Shown = std::vector<std::string>;
    // Turns everything into text so that one comparison covers captions, boxes, slider and filter.
    // The reducer is fetched through Rx() on each call, so the lambda can still be used after the
    // restart.
    const auto shown = [this] {
        const clsLMSFilter_S& reducer = *Rx().LMSNoiseReducer;
        const auto caption = [](int16_t index) { return modWheelMouse::ctlArray[index].Label->text().toStdString(); };
        const auto s = [](auto value) { return std::to_string(value); };
        return Shown{caption(lblLMSFilterTapsIndex), caption(lblLMSDelayLineLenIndex), caption(lblLMSMuIndex),
                     caption(lblLMSLeakageFactorIndex), s(main->chkLMSNormaliseGain->isChecked()),
                     s(main->chkLMSAlgorithmB->isChecked()), s(main->sldNoiseReducer->value()),
                     s(reducer.FilterTaps()), s(reducer.DelayLineLen()), s(reducer.Mu()), s(reducer.LeakageFactor()),
                     s(reducer.NormaliseGain()), s(reducer.Algorithm())};
    };
    const auto shownOn = [&](int16_t index) {
        main->optNR[size_t(index)]->click();
        EXPECT_TRUE(main->optNR[size_t(index)]->isChecked());
        // Opened only when hidden, because another right click on the same box would close it.
        if (main->frLMSAdjust->isHidden()) QTest::mouseRelease(main->chkNoiseReducer, Qt::RightButton, {}, QPoint(2, 2));
        return shown();
    };

    Load("[frmMain]\r\nSDRModelNo=2\r\n");
    main->show();
    // The panel must be showing the reducer before the labels are set, as their handlers write to
    // the filter it shows.
    QTest::mouseRelease(main->chkNoiseReducer, Qt::RightButton, {}, QPoint(2, 2));
    for (const Strength& strength : strengths) {
        // Selected first, so that the values that follow are stored for this strength.
        main->optNR[size_t(strength.index)]->click();
        set(lblLMSFilterTapsIndex, strength.taps);
        set(lblLMSDelayLineLenIndex, strength.delay);
        set(lblLMSMuIndex, strength.mu);
        set(lblLMSLeakageFactorIndex, strength.leakage);
        main->chkLMSNormaliseGain->setChecked(strength.normalise);
        main->chkLMSAlgorithmB->setChecked(strength.algorithmB);
    }
    // Collected only after all three strengths are set, so an edit that overwrote an earlier
    // strength is noticed.
    std::map<int16_t, Shown> before;
    for (const Strength& strength : strengths) {
        SCOPED_TRACE(strength.index);
        before[strength.index] = shownOn(strength.index);
        const clsLMSFilter_S& reducer = *Rx().LMSNoiseReducer;
        // Checked against the table as well, since comparing before with after would also pass if
        // both were equally wrong.
        EXPECT_EQ(reducer.FilterTaps(), int32_t(strength.taps)) << "in the session";
        EXPECT_EQ(reducer.DelayLineLen(), int32_t(strength.delay)) << "in the session";
        EXPECT_NEAR(reducer.Mu(), strength.mu / 100000, 1e-9) << "in the session";
        EXPECT_EQ(reducer.Algorithm(), strength.algorithmB ? 1 : 0) << "in the session";
    }
    // Leaves strength 2 selected for the close and keeps what it shows.
    const Shown inForceBefore = shownOn(inForce);

    Restart();
    ASSERT_NE(main, nullptr);
    main->show();
    EXPECT_TRUE(main->optNR[inForce]->isChecked());
    // Opens the panel without clicking a strength, so what it shows comes from the restored state
    // alone.
    QTest::mouseRelease(main->chkNoiseReducer, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(shown(), inForceBefore) << "the strength in force, before any click";
    for (const Strength& strength : strengths) {
        SCOPED_TRACE(strength.index);
        EXPECT_EQ(shownOn(strength.index), before[strength.index]);
    }
}

// The program as started, its "AF", "NR", "NR(a)", "NB(a)" and "Filters" frames with the LMS panel
// open for the reducer and then for the notch, to build/screenshots/noise-reducer-panel.png and
// noise-notch-panel.png, for a person to look at.
TEST_F(MainWindowLoad, ScreenshotsOfTheNoiseControlsWithTheLMSPanelOpen) {
    Load("[frmMain]\r\nSDRModelNo=2\r\n");
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    // Gives the pictures captions other than zero: "-10.0" for the volume and, from the slider
    // below, "20.00" for the level.
    modWheelMouse::ctlArray[lblOutVolIndex].Value = -1000;
    modWheelMouse::RunHandler(lblOutVolIndex);
    main->sldNB->setValue(5000);
    // The reducer comes first; the notch's right click then takes over the open panel instead of
    // closing it.
    for (const auto& [box, file] : {std::pair{main->chkNoiseReducer, "noise-reducer-panel.png"},
                                    std::pair{main->chkLMSNotch, "noise-notch-panel.png"}}) {
        QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(2, 2));
        // isHidden() looks at the panel's own state, so the check holds whether or not the window
        // has been shown.
        ASSERT_FALSE(main->frLMSAdjust->isHidden());
        // Grows into the smallest rectangle holding the panel and the frames. The geometries are
        // relative to each widget's parent and are used here as main window coordinates, so a
        // frame moved into another container would need mapping first.
        QRect area = main->frLMSAdjust->geometry();
        for (const QWidget* frame : std::initializer_list<const QWidget*>{main->frAFOut, main->frNB, main->frNoiseReducer,
                                                                          main->frNoiseBlanker, main->frFilters}) {
            area |= frame->geometry();
        }
        EXPECT_TRUE(main->grab(area.adjusted(-4, -4, 4, 4)).save(screenshots.filePath(QLatin1String(file))));
    }
}

}  // namespace
