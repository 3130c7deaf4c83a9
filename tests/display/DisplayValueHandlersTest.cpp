// The display labels' value handlers, run through their records as the wheel runs them.

#include "DisplayFixture.h"

#include <QLabel>
#include <utility>

namespace {

class DisplayValueHandlers : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        for (WheelControl& record : modWheelMouse::ctlArray) record.Label = &label;
        Init();
    }
    // Sets the record's value and runs its handler.
    static void Turn(CtlArrayIndex index, float value) {
        Record(index).Value = value;
        modWheelMouse::RunHandler(index);
    }

    QLabel label;
};

// What a gain or shift does to the picture is tested on the drawn pixels
// (DisplayControls.GainShiftAndBrightnessChangeTheDrawnTrace); here only that a gain of 0 is kept
// off zero, which would flatten the trace for good.
TEST_F(DisplayValueHandlers, AChannelGainOfZeroIsKeptOffZero) {
    Turn(lblScopeChn1GainIndex, 2.5f);
    Turn(lblScopeChn2GainIndex, 0);
    EXPECT_FLOAT_EQ(analyser->Chn1Gain(), 2.5f);
    EXPECT_FLOAT_EQ(analyser->Chn2Gain(), 0.000001f);
}

TEST_F(DisplayValueHandlers, SpectrumWindowKeepsItsCentre) {
    Turn(lblScopeXWidthIndex, 500);
    Turn(lblScopeXCentreIndex, 300);
    EXPECT_EQ(analyser->StartBin(), 299);
    EXPECT_EQ(analyser->StopBin(), 799);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Max, 523);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Default, 261.5f);
    // The strip's scale runs in Hz over the window.
    EXPECT_FLOAT_EQ(analyser->StripScale().Left, 23.4375f * 299);
    EXPECT_FLOAT_EQ(analyser->StripScale().Width, 23.4375f * 501);
    EXPECT_FLOAT_EQ(analyser->SpectrumWidth, 23.4375f * 501);

    // Grown by 20 bins: the position moves back by 10, the start bin with it.
    Record(lblScopeXWidthIndex).Format = QStringLiteral("#,###");
    Turn(lblScopeXWidthIndex, 520);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Value, 290);
    EXPECT_EQ(analyser->StartBin(), 289);
    EXPECT_EQ(analyser->StopBin(), 809);
    EXPECT_EQ(label.text(), QStringLiteral("1,018"));  // Hz a division: 521 bins / 12

    // Wider than the screen: position 1, the whole screen.
    Turn(lblScopeXWidthIndex, 1100);
    EXPECT_EQ(Record(lblScopeXCentreIndex).Value, 1);
    EXPECT_EQ(analyser->StartBin(), 0);
    EXPECT_EQ(analyser->StopBin(), 1023);
}

TEST_F(DisplayValueHandlers, OscilloscopeTimeBase) {
    analyser->mode(1);
    const struct {
        float value;
        int32_t width;
    } cases[] = {{400, 400}, {5, 10}, {2000, 1023}};
    for (const auto& c : cases) {
        Turn(lblScopeXWidthIndex, c.value);
        EXPECT_EQ(analyser->ScreenWidth, c.width) << c.value;
        EXPECT_EQ(analyser->StartBin(), 0);
        EXPECT_EQ(analyser->StopBin(), c.width - 1);
    }
    // The time a division spans: the grid holds ScreenWidth - 1 sample steps of 1/48 ms in 12
    // divisions, so a 1 kHz tone drawn over 1023 samples repeats every 1 / 1.774 division.
    Record(lblScopeXWidthIndex).Format = QStringLiteral("0.000");
    for (const auto& [value, caption] : {std::pair{600.0f, "1.040"}, std::pair{1023.0f, "1.774"}}) {
        Turn(lblScopeXWidthIndex, value);
        EXPECT_EQ(label.text(), QLatin1String(caption)) << value;
    }

    // The position label applies the width again.
    Record(lblScopeXWidthIndex).Value = 300;
    modWheelMouse::RunHandler(lblScopeXCentreIndex);
    EXPECT_EQ(analyser->ScreenWidth, 300);
}

TEST_F(DisplayValueHandlers, SmoothingBrightnessAndFrameRate) {
    Record(lblSpectrumSmoothIndex).Format = QStringLiteral("#0");
    Turn(lblSpectrumSmoothIndex, 4);
    EXPECT_EQ(analyser->SpectrumSmooth(), 4);
    EXPECT_EQ(label.text(), QStringLiteral("4"));

    Turn(lblY1BrightIndex, 50);
    Turn(lblY2BrightIndex, 50);
    EXPECT_EQ(analyser->Y1Colour, 0x008000);
    EXPECT_EQ(analyser->Y2Colour, 0x008080);

    Record(lblFrameRateIndex).Format = QStringLiteral("#0.#####");
    const struct {
        float blocks;
        const char* caption;
    } rates[] = {{2, "11.71875"}, {1, "23.4375"}};
    for (const auto& r : rates) {
        Turn(lblFrameRateIndex, r.blocks);
        EXPECT_EQ(analyser->FrameRate(), int32_t(r.blocks));
        EXPECT_EQ(label.text(), QLatin1String(r.caption));
    }
}

}  // namespace
