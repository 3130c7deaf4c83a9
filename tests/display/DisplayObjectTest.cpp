// The display object's properties: the span arithmetic, the per-mode setters, the averaging
// weights, the trace colours, the mode switch and the pass-band marker.

#include "DisplayFixture.h"

#include "app/DemodModes.h"

#include <QWidget>
#include <numeric>

namespace {

using DisplayObject = DisplayFixture;

// Checks the arithmetic behind the display object's properties, with the fixture supplying a fresh
// object at 48000 Hz and 2048 points. Window bins and input kind determine the span, while scales,
// shifts and centre are kept per display mode, the scales separately for logarithmic and linear
// view. Tests of the mode switch and the marker need init first; they drive the object through the
// labels' records and PublicVars, then read back the records, the marker's place or real widgets.
TEST_F(DisplayObject, SpanFollowsTheBinsAndTheInputKind) {
    const struct {
        bool iq;
        int32_t start, stop;
        float hzPerBin, scaleFactor, spectrumWidth, hzPerDiv;
    } cases[] = {
        {false, 0, 1023, 23.4375f, 1, 24000, 2000},
        {true, 0, 1023, 46.875f, 1, 48000, 4000},
        {false, 100, 355, 23.4375f, 4, 6000, 500},
    };
    // A real input spreads 48000 Hz over 2048 points, 23.4375 Hz a bin; I/Q gives twice that. Bins
    // 100 to 355 are 256 inclusive, so the factor is 1024 / 256 = 4, the width 256 x 23.4375 =
    // 6000 Hz and a division a twelfth of it, 500 Hz.
    for (const auto& c : cases) {
        clsSpectrumAnalyser& a = Make();
        a.IQMode(c.iq);
        a.StartBin(c.start);
        a.StopBin(c.stop);
        EXPECT_FLOAT_EQ(a.HzPerBin(), c.hzPerBin) << c.iq;
        EXPECT_FLOAT_EQ(a.ScaleFactor, c.scaleFactor) << c.start;
        EXPECT_FLOAT_EQ(a.SpectrumWidth, c.spectrumWidth) << c.start;
        EXPECT_FLOAT_EQ(a.HzPerDiv(), c.hzPerDiv) << c.start;
    }
    // An empty window keeps the factor at 1 instead of dividing by zero.
    analyser->StopBin(analyser->StartBin() - 1);
    EXPECT_FLOAT_EQ(analyser->ScaleFactor, 1);
}

TEST_F(DisplayObject, SettersOfTheCurrentModesView) {
    clsSpectrumAnalyser& a = *analyser;
    // A gain of 0 is raised to a millionth, so the stored gain never becomes zero through this
    // call.
    a.Chn1Gain(0);
    a.Chn2Gain(0);
    EXPECT_FLOAT_EQ(a.Chn1Gain(), 0.000001f);
    EXPECT_FLOAT_EQ(a.Chn2Gain(), 0.000001f);
    a.Chn1Gain(2.5f);
    EXPECT_FLOAT_EQ(a.Chn1Gain(), 2.5f);

    const struct {
        int16_t channel;
        bool trig1, trig2;
    } triggers[] = {{1, true, false}, {2, false, true}, {0, false, false}, {3, false, false}};
    // Channel numbers other than 1 and 2 switch both triggers off rather than keeping the last
    // choice.
    for (const auto& t : triggers) {
        a.TriggerChn(t.channel);
        EXPECT_EQ(a.Chn1Trig(), t.trig1) << t.channel;
        EXPECT_EQ(a.Chn2Trig(), t.trig2) << t.channel;
    }

    // The scaled shift is a 150th of the Y range the getter reads.
    a.LogMode(true);
    // In logarithmic view the range is 5.000001, so 75 / 150 of it is 2.5000005. The linear range
    // used below is 48000000, where the same 75 gives 24000000 and -15 gives -4800000.
    a.Chn1Shift(75);
    EXPECT_FLOAT_EQ(a.ModeSettings(0).Chn1ScaledShift, 2.5000005f);
    a.LogMode(false);
    a.Chn1Shift(75);
    a.Chn2Shift(-15);
    EXPECT_FLOAT_EQ(a.ModeSettings(0).Chn1ScaledShift, 24000000);
    EXPECT_FLOAT_EQ(a.ModeSettings(0).Chn2ScaledShift, -4800000);
    EXPECT_FLOAT_EQ(a.Chn1Shift(), 75);

    a.YScaleMax(1000);
    a.YScaleMin(-200);
    EXPECT_FLOAT_EQ(a.YScaleRange(), 1200);
    // The linear limits just written must not reach the logarithmic ones, which still read 5 and
    // 5.000001.
    a.LogMode(true);
    EXPECT_FLOAT_EQ(a.YScaleMax(), 5);
    EXPECT_FLOAT_EQ(a.YScaleRange(), 5.000001f);
}

TEST_F(DisplayObject, ConstructorViewsOfTheThreeModes) {
    const float l = 4.515449935f;
    for (int32_t m = 1; m <= 2; ++m) {
        const ScopeModeSettings& view = analyser->ModeSettings(m);
        EXPECT_FLOAT_EQ(view.LogYScaleMax, l);
        EXPECT_FLOAT_EQ(view.LogYScaleMin, -0.01f * l);
        // The range is the maximum less the minimum: l + 0.01 l.
        EXPECT_FLOAT_EQ(view.LogYScaleRange, 1.01f * l);
        EXPECT_EQ(view.YScaleRange, 65536);
        EXPECT_EQ(view.XCentreCtlValue, 512);
    }
    EXPECT_EQ(analyser->ModeSettings(1).XCentreCtlMax, 1024);
    EXPECT_EQ(analyser->ModeSettings(2).XCentreCtlMax, 1023);
    EXPECT_EQ(analyser->ModeSettings(0).XCentreCtlMax, 0);
    EXPECT_EQ(analyser->ModeSettings(0).YScaleMax, 24000000);
    EXPECT_EQ(analyser->StopBin(), 1023);
    EXPECT_FLOAT_EQ(analyser->SmoothDivider, 4.5f);
    EXPECT_EQ(analyser->Y1Colour, 0x00FF00);
    EXPECT_EQ(analyser->Y2Colour, 0x00FFFF);
}

TEST_F(DisplayObject, AveragingWeights) {
    clsSpectrumAnalyser& a = *analyser;
    a.SpectrumSmooth(1);
    EXPECT_FLOAT_EQ(a.SmoothDivider, 1);
    EXPECT_FLOAT_EQ(a.SmoothWeights()[0], 1);

    a.SpectrumSmooth(4);
    // The weights fall linearly: 4, 3, 2 and 1 over their sum of 10.
    const float expected[] = {0.4f, 0.3f, 0.2f, 0.1f};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a.SmoothWeights()[i], expected[i]) << i;

    // A copy, so that it can reveal a change. A count of zero or less sets the divider to 0 but
    // leaves the weights as they were.
    const auto kept = a.SmoothWeights();
    for (const int32_t none : {0, -3}) {
        a.SpectrumSmooth(none);
        EXPECT_FLOAT_EQ(a.SmoothDivider, 0);
        EXPECT_EQ(a.SmoothWeights(), kept);
    }

    // More than the history holds stores the top; the weights still sum to 1.
    a.SpectrumSmooth(500);
    EXPECT_EQ(a.SpectrumSmooth(), clsSpectrumAnalyser::MaxSpectrumSmooth);
    const float sum = std::accumulate(a.SmoothWeights().begin(), a.SmoothWeights().end(), 0.0f);
    // The tolerance allows for rounding as the many Single weights are added up.
    EXPECT_NEAR(sum, 1, 1e-5);
}

TEST_F(DisplayObject, ChannelBrightnessScalesTheBaseColour) {
    clsSpectrumAnalyser& a = *analyser;
    a.SetChannelBrightness(0, 50);
    EXPECT_EQ(a.Y1Colour, 0x008000);  // 127.5 rounds to 128
    a.Y2BaseColour(0x40C0FF);
    a.SetChannelBrightness(1, 25);
    // Each colour byte is scaled and rounded separately: at 25 percent 0x40 becomes 0x10, 0xC0
    // becomes 0x30 and 0xFF, 63.75, becomes 0x40.
    EXPECT_EQ(a.Y2Colour, 0x103040);
    // There is no channel 2; the call must leave both traces' colours alone.
    a.SetChannelBrightness(2, 10);
    EXPECT_EQ(a.Y1Colour, 0x008000);
    EXPECT_EQ(a.Y2Colour, 0x103040);
}

TEST_F(DisplayObject, ModeSwitchKeepsEachModesView) {
    clsSpectrumAnalyser& a = Init();
    Record(lblScopeXWidthIndex).Value = 400;
    // Setting the record's value is not enough: running its handler carries it into the display
    // object, as a change of the label would.
    modWheelMouse::RunHandler(lblScopeXWidthIndex);
    Record(lblScopeXCentreIndex).Value = 250;
    modWheelMouse::RunHandler(lblScopeXCentreIndex);
    const int32_t start = a.StartBin(), stop = a.StopBin();
    // The window must really be narrowed first, or returning to it later would prove nothing.
    ASSERT_EQ(stop - start, 400);

    a.mode(1);
    EXPECT_EQ(Record(lblScopeXWidthIndex).Value, 1023);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Value, 512);
    a.mode(0);
    EXPECT_EQ(Record(lblScopeXWidthIndex).Value, 400);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Value, 250);
    EXPECT_EQ(a.StartBin(), start);
    EXPECT_EQ(a.StopBin(), stop);
    EXPECT_EQ(a.PictureScale(0).Width, 1023);

    // X-Y turns both traces on, whatever they were.
    a.mode(2);
    a.Chn1Enabled(false);
    a.Chn2Enabled(false);
    a.mode(0);
    a.mode(2);
    EXPECT_TRUE(a.Chn1Enabled());
    EXPECT_TRUE(a.Chn2Enabled());

    // An unknown mode falls back to 0. The mode was 2 just before, so the 0 is not merely the old
    // value kept.
    a.mode(7);
    EXPECT_EQ(a.mode(), 0);
}

TEST_F(DisplayObject, MarkerCoversThePassBandAroundTheRITPosition) {
    clsSpectrumAnalyser& a = Init();
    a.StripScale({1000, 24000});
    PublicVars.RITSetting = 12000;
    PublicVars.FilterLo = 300;
    PublicVars.FilterHi = 4000;
    // One bin left of the window's edge, rounded: 23.4375 x -1.
    const float rit = 1000 + 12000 + 23;
    // AM and FM reach FilterHi to both sides, 2 x 4000 = 8000. The sidebands run from FilterLo to
    // FilterHi on one side, 4000 - 300 = 3700 wide, so LSB starts at the far edge, 4000 below the
    // RIT position.
    const struct {
        int32_t demod;
        float left, width;
    } cases[] = {
        {DemodModes::AM, rit - 4000, 8000},
        {DemodModes::USB, rit + 300, 3700},
        {DemodModes::LSB, rit - 4000, 3700},
        {DemodModes::FM, rit - 4000, 8000},
    };
    for (const auto& c : cases) {
        PublicVars.DemodMode = c.demod;
        a.UpdateShpScopeTune();
        EXPECT_FLOAT_EQ(a.MarkerPlace().Left, c.left) << c.demod;
        EXPECT_FLOAT_EQ(a.MarkerPlace().Width, c.width) << c.demod;
    }

    // Outside the spectrum the marker stays.
    a.mode(1);
    // In the spectrum this would narrow the FM marker to 2000, so the 8000 left from the last case
    // shows that nothing was moved.
    PublicVars.FilterHi = 1000;
    a.UpdateShpScopeTune();
    EXPECT_FLOAT_EQ(a.MarkerPlace().Width, 8000);
}

TEST_F(DisplayObject, MarkerShapeAndToolTipOnTheStrip) {
    clsSpectrumAnalyser& a = Init();
    QWidget strip;
    strip.resize(1200, 20);
    // Declared after its parent and so destroyed before it; in the other order the strip would
    // delete a child that lives on the stack.
    QWidget shape(&strip);
    shape.setGeometry(0, 2, 10, 16);
    a.picSldScopeTune(&strip);
    a.shpScopeTune(&shape);
    a.StripScale({0, 24000});
    // The whole window to bin 1023 would shift the marker by 23 Hz, as in the marker test above,
    // and spoil the round pixel positions.
    a.StopBin(1022);  // o = 0
    PublicVars.DemodMode = DemodModes::AM;
    PublicVars.FilterHi = 3000;
    PublicVars.RITSetting = 12000;
    a.FOffset = 7000000;
    a.UpdateShpScopeTune();
    // 24000 Hz over 1200 pixels: the left edge is (12000 - 3000) / 20 = 450 and the width 6000 /
    // 20 = 300. Top and height stay as they were set.
    EXPECT_EQ(shape.geometry(), QRect(450, 2, 300, 16));  // 20 Hz a pixel
    EXPECT_EQ(strip.toolTip(), QStringLiteral("7,012,000"));

    // Offset and RIT position now add up to 0, for which the tip is cleared instead of showing a
    // zero frequency.
    a.FOffset = -12000;
    a.UpdateShpScopeTune();
    EXPECT_EQ(strip.toolTip(), QString());
}

}  // namespace
