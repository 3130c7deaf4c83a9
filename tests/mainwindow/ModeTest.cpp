// The mode buttons on a loaded window: the filters each mode switches, the sound card handed to
// the DRM decoder and taken back, and the audio and IF filter settings re-applied.

#include "MainWindowFixture.h"

#include "app/DemodModes.h"
#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "dsp/clsFFTFilter.h"
#include "receiver/RozadAV8.h"

#include <QRadioButton>
#include <QTest>

using namespace DemodModes;

namespace {

// Drives the mode buttons of a loaded window and checks what each change leaves behind. SetUp
// fixes the tuning and audio edges, then routes the sound card's events and both decoder hooks
// into one list, so a test can compare what happened and in which order. StartIn reaches a
// starting mode and empties that list, leaving only the effects of the next step in it.
class ModeTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        PublicVars.NCOFrequency = 12000;
        PublicVars.FilterLo = 300;
        PublicVars.FilterHi = 2700;
        onSoundEvent = [this](const char* event) { events.push_back(event); };
        // These hooks belong to the window, so they can be set only after the base SetUp has made
        // it. Entering DRM then records a name in place of what the hook held.
        main->RunDREAM = [this] { events.push_back("RunDREAM"); };
        main->CloseDecoderWindows = [this] { events.push_back("CloseDecoderWindows"); };
    }
    // Puts the window in `mode` and forgets what that did.
    void StartIn(int32_t mode) {
        main->optMode_Click(int16_t(mode));
        events.clear();
    }

    std::vector<std::string> events;
};

struct ActiveCase {
    int32_t mode;
    bool af, sideBand;
};

TEST_F(ModeTest, EachModeSwitchesTheFiltersItNeeds) {
    // The rows share one window, so their order matters: DRM follows LSB and must switch off both
    // groups of filters, and FM must then switch the audio group on again.
    const ActiveCase cases[] = {{AM, true, false},  {USB, true, true}, {LSB, true, true},  {DRM, false, false},
                                {FM, true, false},  {BC, true, false}, {SAM, true, false}, {AM1, true, false}};
    for (const ActiveCase& c : cases) {
        SCOPED_TRACE(c.mode);
        main->optMode_Click(int16_t(c.mode));
        EXPECT_TRUE(main->optMode[size_t(c.mode)]->isChecked());
        EXPECT_EQ(PublicVars.DemodMode, c.mode);
        EXPECT_EQ(rx->Filters.AFFilter->Active, c.af);
        EXPECT_EQ(rx->Filters.HilbertFilter0->Active, c.af);
        EXPECT_EQ(rx->Filters.HilbertFilter1->Active, c.af);
        EXPECT_EQ(rx->Filters.SSBFilterI->Active, c.sideBand);
        EXPECT_EQ(rx->Filters.SSBFilterQ->Active, c.sideBand);
        EXPECT_EQ(ForeColour(*main->optMode[size_t(c.mode)]), 0xFFFF00);
        // A button that is not selected must show the other colour. AM serves for that in each row
        // but its own, where USB does.
        EXPECT_EQ(ForeColour(*main->optMode[size_t(c.mode == AM ? USB : AM)]), 0xC0C000);
    }
}

TEST_F(ModeTest, EnteringDRMHandsTheCardToTheDecoder) {
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "release option on" : "release option off");
        StartIn(AM);
        ASSERT_TRUE(main->SoundCard().PrepareDevices());
        ASSERT_TRUE(main->SoundCard().StartSound());
        // Drops whatever preparing and starting the card recorded, so the comparison below sees
        // the hand-over alone.
        events.clear();
        PublicVars.DRM.CloseSoundcardOnDRM = release;
        // StartIn(AM) left this button unchecked. Checking it is therefore a real change, which Qt
        // signals to the window.
        main->optMode[DRM]->setChecked(true);
        const std::vector<std::string> handOver{"StopSound", "ReleaseDevices", "RunDREAM"};
        EXPECT_EQ(events, release ? handOver : std::vector<std::string>{"RunDREAM"});
        EXPECT_EQ(main->SoundCard().Prepared, !release);
    }
}

TEST_F(ModeTest, LeavingDRMTakesTheCardBackOnlyWhileTheReceiverIsOn) {
    for (const bool closeOnChange : {false, true}) {
        SCOPED_TRACE(closeOnChange ? "close on mode change" : "decoder left open");
        PublicVars.DRM.DreamCloseOnModeChange = closeOnChange;
        PublicVars.FilterMode = 3;
        StartIn(DRM);
        // Spoilt after entering DRM, so the preset's high edge can be back below only if leaving
        // DRM applied row 3 again.
        PublicVars.FilterHi = 0;
        main->optMode[AM]->setChecked(true);
        // The receiver is off: nothing prepared, nothing started.
        EXPECT_FALSE(main->SoundCard().Prepared);
        EXPECT_EQ(events, closeOnChange ? std::vector<std::string>{"CloseDecoderWindows"} : std::vector<std::string>{});
        // The audio preset is applied again.
        EXPECT_EQ(PublicVars.FilterHi, PublicVars.AFFilterTable[3].Hi);
        EXPECT_EQ(ForeColour(*main->optFilter[3]), 0xFFFF00);
    }
}

TEST_F(ModeTest, DRMAgainTouchesNeitherCardNorDecoder) {
    PublicVars.DRM.CloseSoundcardOnDRM = true;
    PublicVars.DRM.DreamCloseOnModeChange = true;
    StartIn(DRM);
    // Prepared only now, because entering DRM with the release option on would have given the card
    // up.
    ASSERT_TRUE(main->SoundCard().PrepareDevices());
    events.clear();
    main->optMode_Click(DRM);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(main->SoundCard().Prepared);
}

TEST_F(ModeTest, AClickOnTheSelectedModeRunsItAgain) {
    StartIn(USB);
    // Switched off behind the window's back: it comes on again only if the click runs the mode's
    // handler, although the button is already checked.
    rx->Filters.SSBFilterI->Active = false;
    PublicVars.FilterHi = 3100;
    PublicVars.IFFilterActive = true;
    PublicVars.IFFilterMode = 1;
    // The table is indexed by IF filter first, then by mode, so USB under filter 1 supplies the
    // 2800 expected below.
    PublicVars.IFFilterTable[1][USB].Hi = 2800;
    QTest::mouseClick(main->optMode[USB], Qt::LeftButton);
    EXPECT_TRUE(main->optMode[USB]->isChecked());
    EXPECT_TRUE(rx->Filters.SSBFilterI->Active);
    // The hand-set IF filter is applied again: its high edge from the table.
    EXPECT_EQ(modWheelMouse::ctlArray[lblIFHiIndex].Value, 2800.0f);
    EXPECT_EQ(PublicVars.IFFilterHi, 2800);
    // The receiver is off: the request rebuilds the filters once the click has returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(rx->Filters.AFFilter->FHigh, 3100);
    EXPECT_TRUE(events.empty());
}

}  // namespace
