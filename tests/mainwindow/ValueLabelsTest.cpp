// The first filling of the value-label records, against labels made on request and handlers that
// count their runs, with the colour scheme's colours and the placeholder label already given.

#include "app/PublicVars.h"
#include "app/frmLog.h"
#include "app/modWheelMouse.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/ValueLabels.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <memory>
#include <span>

namespace {

// The scheme's colours differ from the 192 and 255 that the display's labels get in
// RecordsAfterFilling (0x00C0C0 is 49344), so a record's colour tells whether the filling replaced
// it or left it alone.
constexpr int32_t SchemeNormal = 0x00C0C0, SchemeFocus = 0x00FFFF;
// Record indexes whose colours the filling takes from the display. The others, such as 20 (BFO)
// and 23 (IF shift), must keep the scheme's colours.
constexpr int16_t DisplayColoured[] = {2, 3, 4, 5, 6, 15, 19, 21, 22, 24, 25, 26, 27, 28, 29};
// Record indexes whose handler the filling runs, exactly once each; a handler outside this set
// must not run at all. This set and the one above overlap but are independent: 2 to 6 are coloured
// but not applied, 9 to 14 applied but not coloured.
constexpr int16_t AppliedAtLoad[] = {9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

bool In(std::span<const int16_t> set, int16_t index) { return std::ranges::find(set, index) != set.end(); }

class ValueLabelsTest : public ::testing::Test {
protected:
    // Gives the records what they must already hold when FillWheelControls is called: the
    // placeholder label, the scheme's colours and a handler. The resets come first, so that they
    // cannot undo the settings made after them.
    void SetUp() override {
        ResetPublicVarsForTest();
        modWheelMouse::ResetForTest();
        PublicVars.IFCentre = 12000;
        PublicVars.TraceOn = true;
        log = std::make_unique<frmLog>(folder.path());
        placeholder.setText("Fc");
        modWheelMouse::SetWheelLabel(&placeholder);
        for (WheelControl& record : modWheelMouse::ctlArray) {
            record.NormalColour = SchemeNormal;
            record.FocusColour = SchemeFocus;
            // The index is copied into the handler, because the loop's reference to the record is
            // gone by the time the handler runs. Each run adds one to this record's count.
            record.Handler = [this, index = record.Index] { ++runs[index]; };
        }
    }
    // The records are global and outlive the fixture, while their labels and handlers point into
    // it. They are reset here, before the fixture's members are destroyed.
    void TearDown() override {
        log.reset();
        modWheelMouse::ResetForTest();
        ResetPublicVarsForTest();
    }

    // The recording label lookup: one label per name, made when first asked for.
    LabelLookup Lookup() {
        return [this](const QString& name) {
            // A name asked for twice gives the same label, as the map owns it. The map's size is
            // therefore the number of different names the filling asked for.
            std::unique_ptr<QLabel>& label = labels[name];
            if (!label) label = std::make_unique<QLabel>();
            return label.get();
        };
    }
    // Returns the log list's lines from the top down, so that a test can compare their order as
    // well as their text.
    QStringList LogLines() const {
        QStringList lines;
        for (int i = 0; i < log->lstLog->count(); ++i) lines.append(log->lstLog->item(i)->text());
        return lines;
    }

    // Declared before the log, so the folder the log was given is removed only after the log is
    // gone.
    QTemporaryDir folder;
    std::unique_ptr<frmLog> log;
    QLabel placeholder;
    std::map<QString, std::unique_ptr<QLabel>> labels;
    std::array<int, modWheelMouse::ctlArrayCount> runs{};
    clsSpectrumAnalyser analyser;
};

}  // namespace

TEST_F(ValueLabelsTest, RecordsAfterFilling) {
    FillWheelControls(Lookup(), analyser);

    struct Row {
        const char* label;  // null: the placeholder
        float max, min, def, value, fine, step, coarse;
        const char* format;
        bool showValue;
        const char* caption;  // null: never written
        bool disabled;
    };
    // A record the filling leaves alone: no limits, steps or format, and still the placeholder
    // label.
    const Row none{nullptr, 0, 0, 0, 0, 0, 0, 0, "", false, nullptr, false};
    // A row's position is its record's index, so the empty rows must stay in place: without the
    // one at 16, lblIFHi would be checked against record 16 instead of 17.
    const std::array<Row, modWheelMouse::ctlArrayCount> rows = {{
        none,
        {nullptr, 0, 0, 0, 0, 0.1f, 1, 10, "", false, nullptr, false},
        {"lblScopeChn1Gain", 999, 0, 1, 1, 0.01f, 0.1f, 1, "#0.0", true, "1.0", false},
        {"lblScopeChn1Shift", 100, -100, 0, 0, 0.1f, 1, 10, "#0", true, "0", false},
        {"lblScopeChn2Gain", 999, 0, 1, 1, 0.01f, 0.1f, 1, "#0.0", true, "1.0", false},
        {"lblScopeChn2Shift", 100, -100, 0, 0, 0.1f, 1, 10, "#0", true, "0", false},
        {"lblScopeXWidth", 1024, 10, 1024, 1024, 1, 10, 50, "#,###", false, nullptr, false},
        {"lblFilterHi", 12000, 0, 0, 0, 1, 10, 50, "#0", true, nullptr, false},
        {"lblFilterLo", 1999, 0, 0, 0, 1, 10, 50, "#0", true, nullptr, false},
        {"lblNB", 10000, 0, 0, 0, 1, 10, 50, "#0.00", false, nullptr, false},
        {"lblOutVol", 8000, -10000, 0, 0, 10, 50, 200, "0.0", false, nullptr, false},
        {"lblNotchC", 36000, -12000, 1000, 1000, 1, 10, 50, "#0", false, nullptr, true},
        {"lblNotchW", 5000, 0, 100, 100, 1, 10, 50, "#0", false, nullptr, true},
        {"lblAGCAttack", 100, 5, 5, 5, 1, 1, 10, "#0.0", false, nullptr, false},
        {"lblAGCDecay", 200, 10, 5, 5, 1, 10, 50, "#0.0", false, nullptr, false},
        {"lblScopeXCentre", 1024, 0, 512, 512, 1, 10, 50, "#,###", false, nullptr, false},
        none,
        {"lblIFHi", 6000, 0, 6000, 6000, 1, 10, 50, "#0", true, "6000", true},
        {"lblIFLo", 6000, 0, 0, 0, 1, 10, 50, "#0", true, "0", true},
        {"lblSpectrumSmooth", 24, 1, 8, 8, 1, 1, 4, "#0", true, "8", false},
        {"lblBFO", 12000, -12000, 0, 0, 1, 20, 100, "#0", true, "0", false},
        {"lblY1Bright", 100, 1, 100, 100, 1, 2, 10, "#0", true, "100", false},
        {"lblY2Bright", 100, 1, 100, 100, 1, 2, 10, "#0", true, "100", false},
        {"lblIFShift", 12000, -12000, 0, 0, 1, 20, 100, "#0", true, "0", false},
        {"lblFrameRate", 23.4375f, 1, 1, 1, -1, -1, -2, "#0", false, nullptr, false},
        {nullptr, 48000, 0, 24000, 24000, 1, 10, 100, "#0", false, nullptr, false},
        {"lblLMSMu", 100000, 1, 2000, 2000, 1, 10, 100, "0.00000", false, nullptr, false},
        {"lblLMSLeakageFactor", 100000, 1, 99990, 99990, 1, 10, 100, "0.00000", false, nullptr, false},
        {"lblLMSFilterTaps", 512, 17, 49, 49, 1, 2, 5, "#0", true, "49", false},
        {"lblLMSDelayLineLen", 256, 0, 128, 128, 1, 2, 5, "#0", true, "128", false},
        none,
        none,
        none,
    }};
    for (int16_t i = 0; i < modWheelMouse::ctlArrayCount; ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        const WheelControl& record = modWheelMouse::ctlArray[i];
        EXPECT_EQ(record.Index, i);
        // A name the filling never asked for makes at() throw and fails the test, where operator[]
        // would quietly add an empty entry.
        QLabel* label = row.label != nullptr ? labels.at(row.label).get() : &placeholder;
        EXPECT_EQ(record.Label, label);
        EXPECT_EQ(record.Max, row.max);
        EXPECT_EQ(record.Min, row.min);
        EXPECT_EQ(record.Default, row.def);
        EXPECT_EQ(record.Value, row.value);
        EXPECT_EQ(record.FineStep, row.fine);
        EXPECT_EQ(record.Step, row.step);
        EXPECT_EQ(record.CoarseStep, row.coarse);
        EXPECT_EQ(record.Format, row.format);
        EXPECT_EQ(record.ShowValue, row.showValue);
        EXPECT_EQ(record.Disabled, row.disabled);
        // Several records share the placeholder, so its text is checked once, after the loop. A
        // null caption means that the record's own label must still be empty.
        if (row.label != nullptr) {
            EXPECT_EQ(label->text(), row.caption != nullptr ? row.caption : "");
        }
        EXPECT_EQ(record.NormalColour, In(DisplayColoured, i) ? 192 : SchemeNormal);
        EXPECT_EQ(record.FocusColour, In(DisplayColoured, i) ? 255 : SchemeFocus);
        EXPECT_EQ(runs[i], In(AppliedAtLoad, i) ? 1 : 0);
    }
    EXPECT_EQ(placeholder.text(), "Fc");
    // Of the 33 rows, five are empty and two keep the placeholder, which leaves 26 names. A larger
    // count means the filling asked for a label no row expects.
    EXPECT_EQ(labels.size(), 26u);

    const std::array<NotchSetting, 2> notches = PublicVars.NotchSettings;
    EXPECT_EQ(notches[0].Max, 6000);
    EXPECT_EQ(notches[0].Min, 0);
    EXPECT_EQ(notches[0].Value, 1000);
    // The second notch has the same limits and value as the lblNotchC record in row 11; the first
    // has a narrower range.
    EXPECT_EQ(notches[1].Max, 36000);
    EXPECT_EQ(notches[1].Min, -12000);
    EXPECT_EQ(notches[1].Value, 1000);
}

// Averaging and frame rate, and the labels' colours, are the display's own.
TEST_F(ValueLabelsTest, TheDisplaysValuesAndAHandlersValueAreShown) {
    // The default count and the current one differ on purpose: 6 must end up in the record's
    // Default and 12 in its Value. With an untouched display both are 8, which could not tell them
    // apart. All of this is set before the filling, which reads it.
    analyser.DefaultSmoothCount = 6;
    analyser.SpectrumSmooth(12);
    analyser.FrameRate(4);
    analyser.ControlColourNormal = 0x112233;
    analyser.ControlColourFocused = 0x445566;
    // Replaces the counting handler with one that changes its own record. The filling gives this
    // record 6000, so a caption written before the handler ran would read "6000".
    modWheelMouse::ctlArray[lblIFHiIndex].Handler = [] { modWheelMouse::ctlArray[lblIFHiIndex].Value = 5000; };
    FillWheelControls(Lookup(), analyser);

    const WheelControl& smooth = modWheelMouse::ctlArray[lblSpectrumSmoothIndex];
    EXPECT_EQ(smooth.Default, 6);
    EXPECT_EQ(smooth.Value, 12);
    EXPECT_EQ(smooth.Label->text(), "12");
    EXPECT_EQ(modWheelMouse::ctlArray[lblFrameRateIndex].Value, 4);
    EXPECT_EQ(modWheelMouse::ctlArray[lblLMSMuIndex].NormalColour, 0x112233);
    EXPECT_EQ(modWheelMouse::ctlArray[lblLMSMuIndex].FocusColour, 0x445566);
    EXPECT_EQ(modWheelMouse::ctlArray[lblIFHiIndex].Label->text(), "5000");  // captioned after its handler
}

TEST_F(ValueLabelsTest, TraceLinesInFillingOrderWithTheMirroringControls) {
    // The callback writes to the same log as the filling, so the list also shows when it is
    // called: for records 1, 9 and 10, each time right after that record's own trace line.
    FillWheelControls(Lookup(), analyser, [](int16_t index) { frmLog::AddLog(QString("mirrors of %1").arg(index)); });
    const QString load = "frmMain:frmMain:Form_Load:Initialising ";
    // The order is not that of the indexes: record 6 follows 15. The lines are compared literally,
    // including the mix of "CtlArray" and "ctlArray". Records 26 to 29 are filled without a trace
    // line.
    const QStringList expected = {
        load + "7Segment Display Tuning",
        "mirrors of 1",
        load + "CtlArray(2)",
        load + "CtlArray(3)",
        load + "CtlArray(4)",
        load + "CtlArray(5)",
        load + "CtlArray(7)",
        load + "CtlArray(8)",
        load + "CtlArray(9)",
        "mirrors of 9",
        load + "ctlArray(10)",
        "mirrors of 10",
        load + "ctlArray(11)",
        load + "ctlArray(12)",
        load + "ctlArray(13)",
        load + "ctlArray(14)",
        load + "ctlArray(15)",
        load + "CtlArray(6)",
        load + "ctlArray(PicScopeIndex)",
        load + "ctlArray(17)",
        load + "ctlArray(18)",
        load + "Spectrum Analyser Averaging - ctlArray(lblSpectrumSmoothIndex)",
        load + "Spectrum Analyser FrameRate - ctlArray(lblFrameRateIndex)",
        load + "lblIFShift - ctlArray(lblIFShiftIndex)",
        load + "lblBFO - ctlArray(lblBFOIndex)",
        load + "lblY1Bright - ctlArray(lblY1BrightIndex)",
        load + "lblY2Bright - ctlArray(lblY2BrightIndex)",
        load + "picSldScopeTune - ctlArray(picSldScopeTuneIndex)",
    };
    EXPECT_EQ(LogLines(), expected);
}

// A label the window lacks is skipped with its trace line, and the filling goes on; in
// development mode the error reaches the load.
TEST_F(ValueLabelsTest, AMissingLabelKeepsThePlaceholder) {
    // Passes every name on to the recording lookup except lblNotchW, for which it returns null as
    // if the window had no such label.
    const LabelLookup lookup = [this, all = Lookup()](const QString& name) {
        return name == "lblNotchW" ? nullptr : all(name);
    };
    FillWheelControls(lookup, analyser);
    const WheelControl& width = modWheelMouse::ctlArray[lblNotchWIndex];
    EXPECT_EQ(width.Label, &placeholder);
    // Only the label is missing: the record still gets its limits, and its handler still runs
    // once.
    EXPECT_EQ(width.Max, 5000);
    EXPECT_EQ(runs[lblNotchWIndex], 1);
    const QStringList lines = LogLines();
    const qsizetype at = lines.indexOf("frmMain:frmMain:Form_Load:Initialising ctlArray(12)");
    // indexOf gives -1 when the line is missing; stopping here keeps that from being used as a
    // position below. The error's line must come directly after the record's own.
    ASSERT_GE(at, 0);
    EXPECT_TRUE(lines.at(at + 1).startsWith("frmMain.Form_Load:Error 730 skipped: lblNotchW")) << lines.at(at + 1).toStdString();
    // Record 29 is the last with a label of its own, so its caption shows that the filling went on
    // to the end.
    EXPECT_EQ(modWheelMouse::ctlArray[lblLMSDelayLineLenIndex].Label->text(), "128");

    // The same lookup now makes the filling throw instead of skipping the label. The flag is set
    // only here, as the first filling had to run through.
    PublicVars.RunningInIDE = true;
    EXPECT_THROW(FillWheelControls(lookup, analyser), ControlNotFoundError);
}
