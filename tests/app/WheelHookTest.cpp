// The mouse wheel over a window on the offscreen platform: the current value record is
// stepped, whatever control lies under the pointer, its caption written and its handler run.

#include "app/PublicVars.h"
#include "app/modWheelMouse.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <vector>

namespace {

constexpr int16_t Current = lblFilterHiIndex;

class WheelHook : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
        window.resize(200, 100);
        label.setGeometry(0, 0, 100, 20);
        slider.setGeometry(0, 40, 100, 20);
        slider.setRange(0, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        modWheelMouse::HookWheel(window);
        for (WheelControl& record : modWheelMouse::ctlArray) {
            record.Handler = [this, index = record.Index] { runs.push_back(index); };
        }
        Fill(Current, {.Max = 100, .Min = 0, .Value = 50, .FineStep = 1, .Step = 10, .CoarseStep = 25});
        PublicVars.FocusArea = Current;
    }
    void TearDown() override {
        modWheelMouse::ResetForTest();
        ResetPublicVarsForTest();
    }

    struct Fields {
        float Max, Min, Value, FineStep, Step, CoarseStep;
    };
    void Fill(int16_t index, const Fields& f) {
        WheelControl& record = modWheelMouse::ctlArray[index];
        record.Max = f.Max;
        record.Min = f.Min;
        record.Value = f.Value;
        record.FineStep = f.FineStep;
        record.Step = f.Step;
        record.CoarseStep = f.CoarseStep;
        record.Format = QStringLiteral("#0");
        record.ShowValue = true;
        record.Label = &label;
    }
    // One wheel event of `delta` (120 a notch, positive turned up) over `target`; true when the
    // event went no further.
    bool Turn(QWidget& target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(5, 5);
        QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    static float Value(int16_t index = Current) { return modWheelMouse::ctlArray[index].Value; }

    QWidget window;
    QLabel label{QStringLiteral("caption"), &window};
    QSlider slider{Qt::Horizontal, &window};
    std::vector<int16_t> runs;
};

// A notch over any control steps the current record once, by the step its keys choose: Ctrl
// fine (also with Shift), Shift coarse, none normal. The caption follows, then the handler runs.
TEST_F(WheelHook, ANotchStepsTheCurrentRecordByTheStepTheKeysChoose) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        int delta;
        float expected;
    };
    const Case cases[] = {
        {"up", Qt::NoModifier, 120, 60},
        {"Ctrl up", Qt::ControlModifier, 120, 51},
        {"Shift up", Qt::ShiftModifier, 120, 75},
        {"Ctrl Shift up", Qt::ControlModifier | Qt::ShiftModifier, 120, 51},
        {"down", Qt::NoModifier, -120, 40},
        {"Shift down", Qt::ShiftModifier, -120, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modWheelMouse::ctlArray[Current].Value = 50;
        runs.clear();
        EXPECT_TRUE(Turn(slider, c.delta, c.keys));
        EXPECT_EQ(Value(), c.expected);
        EXPECT_EQ(label.text(), QString::number(c.expected));
        EXPECT_EQ(runs, std::vector<int16_t>{Current});
        EXPECT_EQ(modWheelMouse::ctlArray[Current].LastMsg, c.delta);
        EXPECT_EQ(slider.value(), 0);  // the wheel went to the record, not to the slider
    }
}

// The wheel acts on the window under the pointer, as everywhere on the desktop: another of the
// program's windows being active changes nothing.
TEST_F(WheelHook, ATurnStepsTheRecordWhileAnotherWindowIsActive) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    EXPECT_TRUE(Turn(slider, 120));
    EXPECT_EQ(Value(), 60);
    EXPECT_EQ(runs, std::vector<int16_t>{Current});
    EXPECT_EQ(slider.value(), 0);
}

// At a limit the value stays, yet the caption is written again and the handler runs once.
TEST_F(WheelHook, AtTheLimitsTheValueStaysAndTheHandlerStillRuns) {
    modWheelMouse::ctlArray[Current].Value = 100;
    label.setText(QStringLiteral("stale"));
    Turn(label, 120);
    EXPECT_EQ(Value(), 100);
    EXPECT_EQ(label.text(), QStringLiteral("100"));
    EXPECT_EQ(runs, std::vector<int16_t>{Current});

    modWheelMouse::ctlArray[Current].Value = 3;
    Turn(label, -120);
    EXPECT_EQ(Value(), 0);
}

// Record 14 starts 5 below its Min of 10: one step either way lands inside its range. Record 24
// counts blocks per frame with negative steps: turned up, it goes down.
TEST_F(WheelHook, ARecordOutsideItsRangeOrWithNegativeStepsMovesAsItsUserExpects) {
    Fill(lblAGCDecayIndex, {.Max = 200, .Min = 10, .Value = 5, .FineStep = 1, .Step = 10, .CoarseStep = 50});
    PublicVars.FocusArea = lblAGCDecayIndex;
    Turn(label, -120);
    EXPECT_EQ(Value(lblAGCDecayIndex), 10);
    modWheelMouse::ctlArray[lblAGCDecayIndex].Value = 5;
    Turn(label, 120);
    EXPECT_EQ(Value(lblAGCDecayIndex), 15);

    Fill(lblFrameRateIndex, {.Max = 23.4375f, .Min = 1, .Value = 4, .FineStep = -1, .Step = -1, .CoarseStep = -2});
    PublicVars.FocusArea = lblFrameRateIndex;
    Turn(label, 120);
    EXPECT_EQ(Value(lblFrameRateIndex), 3);
    Turn(label, 120, Qt::ShiftModifier);
    EXPECT_EQ(Value(lblFrameRateIndex), 1);
}

// Finer wheels send parts of a notch: two halves make one step, and a remainder waits for more.
// Two notches in one event make two steps.
TEST_F(WheelHook, PartsOfANotchAddUpToOneStep) {
    Turn(label, 60);
    EXPECT_EQ(Value(), 50);
    EXPECT_TRUE(runs.empty());
    Turn(label, 60);
    EXPECT_EQ(Value(), 60);
    Turn(label, 90);
    Turn(label, 90);
    EXPECT_EQ(Value(), 70);
    Turn(label, 60);  // with the 60 left over, a second notch
    EXPECT_EQ(Value(), 80);
    Turn(label, -240);
    EXPECT_EQ(Value(), 60);
    EXPECT_EQ(runs.size(), 5u);
}

// No current record, one out of range, a disabled one, no hook, or the hook on another window:
// the record stays and the wheel reaches the control under the pointer.
TEST_F(WheelHook, WithoutASteppableRecordTheWheelReachesTheControls) {
    QWidget other;
    other.show();
    const std::function<void()> cases[] = {
        [] { PublicVars.FocusArea = 0; },
        [] { PublicVars.FocusArea = modWheelMouse::ctlArrayCount; },
        [] { PublicVars.FocusArea = -1; },
        [] { modWheelMouse::ctlArray[Current].Disabled = true; },
        [] { modWheelMouse::UnhookWheel(); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        PublicVars.FocusArea = Current;
        modWheelMouse::ctlArray[Current].Disabled = false;
        cases[i]();
        const int before = slider.value();
        Turn(slider, 120);
        EXPECT_EQ(Value(), 50);
        EXPECT_NE(slider.value(), before);
    }
    modWheelMouse::HookWheel(other);
    Turn(slider, 120);
    EXPECT_EQ(Value(), 50);
    EXPECT_TRUE(runs.empty());
}

// A turn that arrives while a handler is at work is stepped once that handler has returned: the
// record moves twice, one step after the other.
TEST_F(WheelHook, ATurnDuringTheHandlerIsSteppedAfterIt) {
    modWheelMouse::ctlArray[Current].Handler = [this] {
        runs.push_back(Current);
        if (runs.size() == 1) {
            EXPECT_TRUE(Turn(label, 120));
            EXPECT_EQ(Value(), 60);
        }
    };
    Turn(label, 120);
    EXPECT_EQ(Value(), 70);
    EXPECT_EQ(runs.size(), 2u);
}

// A failing caption or handler is skipped: the value is stepped all the same.
TEST_F(WheelHook, AFailingCaptionOrHandlerLeavesTheStep) {
    modWheelMouse::ctlArray[Current].Label = nullptr;
    modWheelMouse::ctlArray[Current].Handler = [] { throw OverflowError(); };
    EXPECT_TRUE(Turn(label, 120));
    EXPECT_EQ(Value(), 60);
    EXPECT_EQ(label.text(), QStringLiteral("caption"));
}

// Without Format or ShowValue the caption is the handler's to write.
TEST_F(WheelHook, TheCaptionIsWrittenOnlyWithAFormatAndShowValue) {
    for (const auto& [format, show] : {std::pair{"", true}, {"#0", false}}) {
        modWheelMouse::ctlArray[Current].Format = QLatin1String(format);
        modWheelMouse::ctlArray[Current].ShowValue = show;
        Turn(label, 120);
        EXPECT_EQ(label.text(), QStringLiteral("caption"));
    }
    EXPECT_EQ(Value(), 70);
}

}  // namespace
