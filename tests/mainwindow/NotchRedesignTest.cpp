// A notch set on the front panel while the receiver runs: the post-block work that follows a block
// played by the card designs the notch filter over the new edges, band-reject unless mirrored.

#include "MainWindowFixture.h"

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/clsFFTFilter.h"
#include "support/WaitFor.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <vector>

namespace {

using NotchRedesign = MainWindowFixture;

TEST_F(NotchRedesign, NextPostBlockRunDesignsTheNotchSetOnThePanel) {
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "band-reject");
        SetUp();
        // The filters the start-up makes before the window loads.
        CreateFilters(rx->Filters, PublicVars.IFCentre);
        main->optPwr[0]->setChecked(true);
        const std::vector<int16_t> silence(2 * 2048);
        for (int k = 0; k < 16 && !Card().playing; ++k) ASSERT_TRUE(Card().CaptureBlock(silence));
        ASSERT_TRUE(Card().playing);

        // The audio notch at 1000 Hz, 100 Hz wide.
        main->chkNotchOn->setChecked(true);
        main->optNotch[0]->click();
        main->chkNotchType->setChecked(false);
        main->chkNotchMirror->setChecked(mirror);
        main->sldNotchWidth->setValue(main->sldNotchWidth->maximum() + main->sldNotchWidth->minimum() - 100);
        ASSERT_EQ(PublicVars.NotchCentre, 1000);
        ASSERT_TRUE(PublicVars.NotchChanged);

        ASSERT_TRUE(Card().PlayBlock());
        ASSERT_TRUE(main->tmrPerfStats.isActive());
        ASSERT_TRUE(WaitFor([&] { return !main->tmrPerfStats.isActive(); }, 1000));
        const clsFFTFilter& notch = *rx->Filters.NotchFilter;
        EXPECT_FALSE(PublicVars.NotchChanged);
        EXPECT_EQ(notch.FLow, 950);
        EXPECT_EQ(notch.FHigh, 1050);
        EXPECT_EQ(notch.BandReject, !mirror);
        EXPECT_TRUE(notch.Active);
        TearDown();
    }
}

}  // namespace
