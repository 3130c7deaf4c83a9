// The "Filters" and "IF Filtr" frames, the pass-band sliders, the edge labels' right button and
// the input switches on a loaded window, with the real filter objects (the receiver is off, so a
// rebuild request rebuilds once the handler has returned).

#include "MainWindowFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <functional>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace DemodModes;

namespace {

constexpr int32_t Cyan = 0xFFFF00;
constexpr int32_t Normal = 0xC0C000;

class FilterControls : public MainWindowFixture {
protected:
    static WheelControl& Record(int16_t index) { return modWheelMouse::ctlArray[index]; }
    static VariableFilter& Preset(size_t i) { return PublicVars.AFFilterTable[i]; }
    void SwitchIFFilterOn(int16_t mode) {
        main->chkIFFilter->setChecked(true);
        main->optIFFilter[size_t(mode)]->setChecked(true);
    }
};

TEST_F(FilterControls, APresetSetsTheEdgesTheDynFilterAndTheSliders) {
    main->optFilter[2]->setChecked(true);
    EXPECT_EQ(PublicVars.FilterMode, 2);
    EXPECT_EQ(PublicVars.FilterLo, 150);
    EXPECT_EQ(PublicVars.FilterHi, 2300);
    EXPECT_EQ(PublicVars.FilterWidth, 2150);
    EXPECT_EQ(rx->Filters.DynFilter->FLow, 365);
    EXPECT_EQ(rx->Filters.DynFilter->FHigh, 2085);
    EXPECT_EQ(main->sldBW[0]->value(), 1999 - 150);
    EXPECT_EQ(main->sldBW[1]->value(), main->sldBW[1]->maximum() - 2300);
    EXPECT_EQ(main->sldBW[0]->property("Tag").toString(), "150");
    EXPECT_EQ(main->lblFHi->text(), "2300");
    EXPECT_EQ(main->lblFilterHi->text(), "2300");
    EXPECT_EQ(Record(lblFilterHiIndex).Default, 2300.0f);
    EXPECT_EQ(ForeColour(*main->optFilter[2]), Cyan);
    EXPECT_EQ(ForeColour(*main->optFilter[0]), Normal);
    // The request rebuilt the audio filter once the click's handler returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(rx->Filters.AFFilter->FLow, 150);
    EXPECT_EQ(rx->Filters.AFFilter->FHigh, 2300);
}

// However many settings one user action changes, the filters are rebuilt once, after its handler
// has returned. The notch asks for no rebuild of them: its own filter is redesigned on its own.
TEST_F(FilterControls, EachUserActionRebuildsTheFiltersOnce) {
    struct Case {
        const char* action;
        std::function<void()> act;
        int64_t rebuilds;
    };
    const Case cases[] = {
        {"mode click", [&] { main->optMode[LSB]->click(); }, 1},
        {"mode click back", [&] { main->optMode[AM]->click(); }, 1},
        {"filter preset", [&] { main->optFilter[1]->click(); }, 1},
        {"pass-band slider", [&] { main->sldBW[1]->setValue(1200); }, 1},
        {"edge label to its default", [&] { QTest::mousePress(main->lblFilterHi, Qt::RightButton); }, 1},
        {"IF filter on", [&] { main->chkIFFilter->click(); }, 1},
        {"IF filter mode", [&] { main->optIFFilter[1]->click(); }, 1},
        {"music", [&] { main->chkMusic->click(); }, 1},
        {"notch on", [&] { main->chkNotchOn->click(); }, 0},
    };
    QCoreApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const int64_t before = main->Filters().Rebuilds();
        c.act();
        EXPECT_EQ(main->Filters().Rebuilds(), before);
        QCoreApplication::processEvents();
        EXPECT_EQ(main->Filters().Rebuilds(), before + c.rebuilds);
    }
}

TEST_F(FilterControls, MusicLowersTheLowEdgeAndKeepsTheOldOneForLater) {
    main->optFilter[2]->setChecked(true);
    main->chkMusic->setChecked(true);
    EXPECT_EQ(PublicVars.FilterLo, 50);
    EXPECT_EQ(Preset(2).Lo2, 150);
    EXPECT_TRUE(Preset(2).Flag);
    EXPECT_TRUE(PublicVars.MusicModeActive);
    EXPECT_EQ(main->lblFilterLo->text(), "50");
    EXPECT_EQ(rx->Filters.AFFilter->FLow, 50);
    main->chkMusic->setChecked(false);
    EXPECT_EQ(PublicVars.FilterLo, 150);
    EXPECT_FALSE(Preset(2).Flag);

    // A preset that was left in Music ticks the box and goes down to 50 again.
    Preset(3).Flag = true;
    main->optFilter[3]->setChecked(true);
    EXPECT_TRUE(main->chkMusic->isChecked());
    EXPECT_EQ(PublicVars.FilterLo, 50);
    EXPECT_EQ(Preset(3).Lo2, 150);
}

TEST_F(FilterControls, DynOffRestoresTheEdgesTheSlidersHold) {
    main->optFilter[4]->setChecked(true);
    main->chkDynFilter->setChecked(true);
    EXPECT_TRUE(PublicVars.DynFilterActive);
    EXPECT_TRUE(rx->Filters.DynFilter->Active);
    PublicVars.FilterLo = 900;
    PublicVars.FilterHi = 1100;
    main->chkDynFilter->setChecked(false);
    EXPECT_FALSE(rx->Filters.DynFilter->Active);
    EXPECT_EQ(PublicVars.FilterLo, 150);
    EXPECT_EQ(PublicVars.FilterHi, 4000);
}

TEST_F(FilterControls, EdgesBeyondASliderOrAPresetOutsideTheTableChangeNothingElse) {
    Preset(1).Lo = Preset(1).Lo2 = 2500;  // beyond the low slider's 1999
    main->optFilter[1]->setChecked(true);
    EXPECT_EQ(PublicVars.FilterLo, 2500);
    EXPECT_EQ(main->sldBW[0]->value(), 0);

    PublicVars.FilterMode = 9;  // a mode no preset has
    PublicVars.FilterLo = 300;
    PublicVars.FilterHi = 2000;
    main->optFilter_Click(9);
    EXPECT_EQ(PublicVars.FilterLo, 300);
    EXPECT_EQ(PublicVars.FilterWidth, 1700);
}

TEST_F(FilterControls, TheIFFilterModesOnlyActWhileTheFilterIsOn) {
    main->chkIFFilter->setChecked(false);
    const int32_t mode = PublicVars.IFFilterMode;
    main->optIFFilter[1]->setChecked(true);
    EXPECT_EQ(PublicVars.IFFilterMode, mode);
    EXPECT_TRUE(main->optIFFilter[size_t(mode)]->isChecked());

    PublicVars.DemodMode = USB;
    PublicVars.IFFilterTable[1][USB] = {3000, 300, 2800, 350, 0, 0, false};
    SwitchIFFilterOn(1);
    EXPECT_TRUE(PublicVars.IFFilterActive);
    EXPECT_TRUE(rx->Filters.IFFilter->Active);
    EXPECT_EQ(Record(lblIFHiIndex).Value, 2800.0f);
    EXPECT_EQ(Record(lblIFLoIndex).Default, 300.0f);
    EXPECT_FALSE(main->lblIFHi->isHidden());
    EXPECT_EQ(ForeColour(*main->optIFFilter[1]), Cyan);

    // Off clears the box, which switches the filter off, and greys the edge labels.
    main->optIFFilter[0]->setChecked(true);
    EXPECT_EQ(PublicVars.IFFilterMode, 0);
    EXPECT_FALSE(main->chkIFFilter->isChecked());
    EXPECT_FALSE(PublicVars.IFFilterActive);
    EXPECT_FALSE(rx->Filters.IFFilter->Active);
    EXPECT_FALSE(main->lblIFHi->isEnabled());
    EXPECT_TRUE(Record(lblIFHiIndex).Disabled);

    // Ticking the box again with Off remembered tracks the audio band, the box stays ticked.
    main->chkIFFilter->setChecked(true);
    EXPECT_TRUE(main->chkIFFilter->isChecked());
    EXPECT_TRUE(rx->Filters.IFFilter->Active);
    EXPECT_EQ(PublicVars.IFFilterMode, 2);
    EXPECT_TRUE(main->lblIFHi->isEnabled());
    EXPECT_TRUE(main->lblIFHi->isHidden());

    // Clearing the box by hand leaves the mode at Track, also from Man, and ticking it again
    // brings back Track.
    for (const int32_t from : {2, 1}) {
        SCOPED_TRACE(from);
        main->chkIFFilter->setChecked(true);
        main->optIFFilter[size_t(from)]->setChecked(true);
        main->chkIFFilter->setChecked(false);
        EXPECT_EQ(PublicVars.IFFilterMode, 2);
        EXPECT_TRUE(main->optIFFilter[2]->isChecked());
        EXPECT_FALSE(PublicVars.IFFilterActive);
        EXPECT_FALSE(rx->Filters.IFFilter->Active);
        main->chkIFFilter->setChecked(true);
        EXPECT_EQ(PublicVars.IFFilterMode, 2);
        EXPECT_TRUE(rx->Filters.IFFilter->Active);
    }
}

TEST_F(FilterControls, TrackFillsTheIFEdgesFromTheAudioPresetBySide) {
    struct Case {
        int32_t mode;
        float hi, hiDefault, lo, loDefault;
    };
    Preset(3) = {3300, 150, 3000, 200, 0, 0, false};
    PublicVars.FilterMode = 3;
    for (const Case& c : {Case{USB, 3000, 3300, 200, 150}, Case{LSB, 200, -150, 3000, 3300},
                          Case{AM, 3000, 3300, 3000, 3300}}) {
        SCOPED_TRACE(c.mode);
        PublicVars.DemodMode = c.mode;
        SwitchIFFilterOn(1);
        main->optIFFilter[2]->setChecked(true);
        EXPECT_EQ(Record(lblIFHiIndex).Value, c.hi);
        EXPECT_EQ(Record(lblIFHiIndex).Default, c.hiDefault);
        EXPECT_EQ(Record(lblIFLoIndex).Value, c.lo);
        EXPECT_EQ(Record(lblIFLoIndex).Default, c.loDefault);
    }
}

TEST_F(FilterControls, APresetInManCopiesItsDefaultsIntoTheHandSetIFTable) {
    PublicVars.DemodMode = AM;
    SwitchIFFilterOn(1);
    main->optFilter[4]->setChecked(true);
    for (const size_t row : {1u, 2u}) {
        for (const int32_t mode : {AM, FM, BC, SAM, AM1, DRM}) {
            EXPECT_EQ(PublicVars.IFFilterTable[row][size_t(mode)].DefHi, 4000);
            EXPECT_EQ(PublicVars.IFFilterTable[row][size_t(mode)].DefLo, 4000);
        }
    }
    PublicVars.DemodMode = LSB;
    main->optFilter[2]->setChecked(true);
    EXPECT_EQ(PublicVars.IFFilterTable[1][LSB].DefHi, 2300);
    EXPECT_EQ(PublicVars.IFFilterTable[2][LSB].DefLo, 150);
}

// An edge set on its label puts the slider where the edge is, over the label's whole range.
TEST_F(FilterControls, TheSlidersStandWhereTheEdgeLabelsPutTheEdges) {
    main->optFilter[0]->setChecked(true);
    const struct {
        int16_t record;
        size_t slider;
        QLabel* readOut;
        int32_t edge;
    } cases[] = {{lblFilterHiIndex, 1, main->lblFHi, 12000}, {lblFilterHiIndex, 1, main->lblFHi, 7500},
                 {lblFilterHiIndex, 1, main->lblFHi, 2600}, {lblFilterLoIndex, 0, main->lblFLo, 1999},
                 {lblFilterLoIndex, 0, main->lblFLo, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        Record(c.record).Value = float(c.edge);
        modWheelMouse::RunHandler(c.record);
        const QSlider& slider = *main->sldBW[c.slider];
        EXPECT_EQ(slider.maximum() + slider.minimum() - slider.value(), c.edge);
        EXPECT_EQ(c.readOut->text(), QString::number(c.edge));
    }
    EXPECT_EQ(PublicVars.FilterHi, 2600);
    EXPECT_EQ(PublicVars.FilterLo, 300);
}

TEST_F(FilterControls, AMovedSliderSetsItsEdgeEverywhere) {
    main->optFilter[3]->setChecked(true);
    main->sldBW[1]->setValue(main->sldBW[1]->maximum() - 4000);
    EXPECT_EQ(PublicVars.FilterHi, 4000);
    EXPECT_EQ(main->lblFHi->text(), "4000");
    EXPECT_EQ(main->sldBW[1]->toolTip(), "Fhi : 4,000 Hz");
    EXPECT_EQ(Record(lblFilterHiIndex).Value, 4000.0f);
    EXPECT_EQ(main->lblFilterHi->text(), "4000");
    QCoreApplication::processEvents();
    EXPECT_EQ(rx->Filters.AFFilter->FHigh, 4000);

    // The right button: the preset's edge again, or 50 in Music.
    emit main->sldBW[1]->customContextMenuRequested({});
    EXPECT_EQ(PublicVars.FilterHi, 3300);
    main->sldBW[0]->setValue(1999 - 400);
    main->chkMusic->setChecked(true);
    main->sldBW[0]->setValue(1999 - 400);
    emit main->sldBW[0]->customContextMenuRequested({});
    EXPECT_EQ(PublicVars.FilterLo, 50);
}

TEST_F(FilterControls, TheSlidersLabelsLightUpOnlyClearOfItsBorder) {
    QSlider& slider = *main->sldBW[0];
    const int32_t width = slider.width() * 15, height = slider.height() * 15;
    main->sldBW_MouseMove(0, width / 2, height / 2);
    EXPECT_EQ(ForeColour(*main->lblFLo), Cyan);
    EXPECT_EQ(ForeColour(*main->lblFloDesc), Cyan);
    EXPECT_NE(ForeColour(*main->lblFHi), Cyan);
    main->sldBW_MouseMove(0, 40, height / 2);
    EXPECT_EQ(ForeColour(*main->lblFLo), Normal);
    // The slider's own pointer move, in pixels.
    const QPointF centre(slider.width() / 2.0, slider.height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, centre, slider.mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &move);
    EXPECT_EQ(ForeColour(*main->lblFLo), Cyan);
    main->sldBW_LostFocus(0);
    EXPECT_EQ(ForeColour(*main->lblFloDesc), Normal);
}

TEST_F(FilterControls, TheRightButtonOnAnEdgeLabelRestoresItsDefault) {
    PublicVars.IFFilterMode = 1;
    PublicVars.IFFilterTable[1][USB].DefHi = 2900;
    PublicVars.DemodMode = USB;
    Record(lblIFHiIndex).Default = 7777;
    QTest::mousePress(main->lblIFHi, Qt::RightButton);
    EXPECT_EQ(Record(lblIFHiIndex).Value, 2900.0f);
    // DRM has no column of its own: the record's default.
    PublicVars.DemodMode = DRM;
    QTest::mousePress(main->lblIFHi, Qt::RightButton);
    EXPECT_EQ(Record(lblIFHiIndex).Value, 7777.0f);
    EXPECT_EQ(main->lblIFHi->text(), "7777");

    main->optFilter[2]->setChecked(true);
    Record(lblFilterLoIndex).Value = 700;
    QTest::mousePress(main->lblFilterLo, Qt::RightButton);
    EXPECT_EQ(PublicVars.FilterLo, 150);

    PublicVars.RITSetting = 500;
    QTest::mousePress(main->lblBFO, Qt::RightButton);
    EXPECT_EQ(PublicVars.RITSetting, 12000);
    EXPECT_EQ(Record(lblBFOIndex).Value, Record(lblBFOIndex).Default);
}

TEST_F(FilterControls, TheInputSwitchesSetWhatTheChainsRead) {
    main->chkMute->setChecked(true);
    EXPECT_TRUE(PublicVars.MuteAf);
    EXPECT_EQ(ForeColour(*main->chkMute), Cyan);
    main->chkFlipIQ->setChecked(!PublicVars.FlipIQ);
    EXPECT_EQ(PublicVars.FlipIQ, main->chkFlipIQ->isChecked());

    // The I/Q half follows the tuning: the box alone never sets it. On an I/Q receiver whose
    // oscillator does not follow the tuning the tick tunes into the other half (here there is no
    // receiver to tune), and the box shows the half the tuned frequency lies in.
    struct Case {
        bool iq, vfoControl, showsHalf;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.iq << c.vfoControl);
        PublicVars.IQMode = c.iq;
        modSetupRX::VFOControl = c.vfoControl;
        PublicVars.RITSetting = 12000;  // the lower half
        ForeColour(*main->chkIQSelectUpper, 0xFF);
        main->chkIQSelectUpper->setChecked(true);
        EXPECT_FALSE(Tuning::Upper());
        EXPECT_EQ(main->chkIQSelectUpper->isChecked(), !c.showsHalf);
        PublicVars.RITSetting = 36000;  // the upper half
        main->ShowIQHalf();
        EXPECT_EQ(ForeColour(*main->chkIQSelectUpper), c.showsHalf ? 0xC0 : 0xFF);
        main->chkIQSelectUpper->setChecked(false);
    }
    modSetupRX::VFOControl = false;
}

// The Mode, Filters and IF filter frames and the pass-band sliders as drawn, with USB, the
// 2.4 kHz preset and Music on and the IF filter set by hand, to build/screenshots/filters-*.png.
TEST_F(FilterControls, FramesAreDrawnToScreenshots) {
    // The program's first-start colours.
    SDRColourScheme& scheme = PublicVars.SDRColourSchemes;
    scheme.SDRLabelColour = scheme.SDRFrameNormalColour = scheme.ScrollableLabelNormalColour = 0xBFBF00;
    scheme.SDRFrameFocusColour = 0xFFFF00;
    scheme.SDRTuningColour = 255;
    BackColour(*main, scheme.SDRBackgroundColour = 0);
    main->ReColour();
    main->DarkenControls();
    main->optMode[USB]->setChecked(true);
    main->optFilter[2]->setChecked(true);
    main->chkMusic->setChecked(true);
    SwitchIFFilterOn(1);
    const QDir screenshots(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(screenshots.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(main->frDemod->grab().save(screenshots.filePath(QStringLiteral("filters-mode.png"))));
    EXPECT_TRUE(main->frFilters->grab().save(screenshots.filePath(QStringLiteral("filters-audio.png"))));
    EXPECT_TRUE(main->frIFFilter->grab().save(screenshots.filePath(QStringLiteral("filters-if.png"))));
    const QRect passband = main->lblFloDesc->geometry().united(main->lblFHi->geometry()).adjusted(-4, -4, 4, 4);
    EXPECT_TRUE(main->grab(passband).save(screenshots.filePath(QStringLiteral("filters-passband.png"))));
}

}  // namespace
