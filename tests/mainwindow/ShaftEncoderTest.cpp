// The serial shaft encoder through the main window: CTS and DSR changes on recording serial lines
// reported by the window's serial control, and the steps its shaft procedure applies to the VFO.

#include "SupervisorFixture.h"

#include "app/PublicVars.h"
#include "hwif/MSComm.h"
#include "hwif/MouseOverS.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/modEncoder.h"
#include "mainwindow/frmMain.h"
#include "support/FakeSerialLines.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

constexpr int32_t Tuned = 70000000;
constexpr int32_t Step = 1000;

// The modem lines that are up for each phase state: bit 0 is CTS down, bit 1 DSR down.
int32_t LinesOf(int32_t phase) {
    return ((phase & 1) ? 0 : ModemStatusBit::CTS) | ((phase & 2) ? 0 : ModemStatusBit::DSR);
}

// Model 0 wired to the serial port, set up with the encoder enabled.
class ShaftEncoder : public SupervisorFixture {
protected:
    void SetUp() override {
        SupervisorFixture::SetUp();
        AddBandPlan(QStringLiteral("Broadcast.bpl"));
        settings.WriteFile("[frmMain]\r\nSDRModelNo=0\r\n");
        supervisor = MakeSupervisor();
        supervisor->Form_Load();
        main = supervisor->MainForm();
        ASSERT_NE(main, nullptr);
        control = qobject_cast<MSComm*>(main->MSComm1());
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override {
        if (main != nullptr) main->close();
        EXPECT_TRUE(TickUntilEnded(*supervisor));
        supervisor.reset();
        SupervisorFixture::TearDown();
    }

    void SetUpReceiver() {
        PublicVars.EnableShaftEncoder = true;
        main->InitialiseRX();
        ASSERT_EQ(PublicVars.DDSSerialIF->Name(), modEncoder::SerialHandlerName);
        ASSERT_TRUE(PublicVars.DDSSerialIF->EventMode());
        SharedVFO().TuneStepLock(false);  // the load's step list locked the model's step
        SharedVFO().TuneStep(Step);
        SharedVFO().TunedFrequency(Tuned);
    }

    // The lines move through these phase states, each change reported as the poll reports it.
    void Turn(std::initializer_list<int32_t> phases) {
        for (const int32_t phase : phases) {
            const int32_t before = lines.modemStatus.back();
            lines.modemStatus = {LinesOf(phase)};
            const int32_t changed = before ^ LinesOf(phase);
            if (changed & ModemStatusBit::CTS) emit control->OnComm(MSComm::comEvCTS);
            if (changed & ModemStatusBit::DSR) emit control->OnComm(MSComm::comEvDSR);
        }
    }

    FakeSerialLines lines;
    std::unique_ptr<frmSupervisor> supervisor;
    frmMain* main = nullptr;
    MSComm* control = nullptr;
};

}  // namespace

TEST_F(ShaftEncoder, ChangesBetweenTwoTicksMakeOneStepInTheDirectionOfTheLast) {
    EXPECT_TRUE(main->tmrShaft.isActive());
    EXPECT_EQ(main->tmrShaft.interval(), 50);
    lines.modemStatus = {LinesOf(0)};
    SetUpReceiver();

    Turn({2, 3, 1, 0, 2});  // five steps up
    EXPECT_EQ(PublicVars.ShaftUp, 1);
    modEncoder::EncoderTimerProc();
    EXPECT_EQ(SharedVFO().TunedFrequency(), Tuned + Step);
    EXPECT_FALSE(main->tmrShaft.isActive());  // the encoder's own timer runs the procedure now
    EXPECT_EQ(main->tmrShaft.interval(), 0);

    Turn({3, 1, 0, 2, 0});  // four up, then one down
    modEncoder::EncoderTimerProc();
    EXPECT_EQ(SharedVFO().TunedFrequency(), Tuned);
    modEncoder::EncoderTimerProc();  // nothing pending
    EXPECT_EQ(SharedVFO().TunedFrequency(), Tuned);
    EXPECT_EQ(MouseOverS::ShaftPosition, 8);
}

// While the serial handler has its own name set-up has not replaced, its port is not the
// encoder's; while the encoder is off nothing reacts at all.
TEST_F(ShaftEncoder, NothingReactsWhileTheHandlerIsUnnamedOrTheEncoderOff) {
    lines.modemStatus = {LinesOf(0)};
    SetUpReceiver();

    PublicVars.DDSSerialIF->Name(modEncoder::UnsetSerialHandlerName);
    Turn({2});
    EXPECT_EQ(PublicVars.ShaftUp, 0);
    PublicVars.DDSSerialIF->Name(modEncoder::SerialHandlerName);

    PublicVars.EnableShaftEncoder = false;
    main->tmrShaft.start(50);
    Turn({0});
    PublicVars.ShaftUp = 1;  // as a step that came before
    modEncoder::EncoderTimerProc();
    main->tmrShaft_Timer();
    EXPECT_EQ(SharedVFO().TunedFrequency(), Tuned);
    EXPECT_TRUE(main->tmrShaft.isActive());
    EXPECT_EQ(MouseOverS::ShaftPosition, 0);

    // The decoder's state is still the phase it saw last: 0 to 1 is down.
    PublicVars.ShaftUp = 0;
    PublicVars.EnableShaftEncoder = true;
    Turn({1});
    EXPECT_EQ(PublicVars.ShaftDown, 1);
}

TEST_F(ShaftEncoder, AFailingDecoderIsShownInABoxAndTheControlStaysUsable) {
    lines.modemStatus = {LinesOf(0)};
    SetUpReceiver();
    const std::shared_ptr<clsDDSSerialIF> handler = std::exchange(PublicVars.DDSSerialIF, nullptr);
    dialogs.shown.clear();
    Turn({2});
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, "frmMain:frmMain:MSComm1_OnComm:0");
    EXPECT_EQ(dialogs.shown[0].title, "Error");

    PublicVars.DDSSerialIF = handler;
    Turn({0, 2});
    EXPECT_EQ(PublicVars.ShaftUp, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ShaftEncoder, ReceivedDataIsReadAndDropped) {
    lines.modemStatus = {LinesOf(0)};
    SetUpReceiver();
    lines.received = 5;
    emit control->OnComm(MSComm::comEvReceive);
    EXPECT_EQ(lines.received, 0);
    EXPECT_EQ(SharedVFO().TunedFrequency(), Tuned);
    EXPECT_TRUE(dialogs.shown.empty());
}
