// What the program writes into a band plan it reads back as written: read, every block captured
// into and saved, read again. The records come back equal, nothing is reported, a second save
// changes no byte, and the lines the program does not write stay as they were.

#include "BandPlanFixture.h"

#include "app/PublicVars.h"
#include "bandplan/BandPlanKeys.h"
#include "dsp/clsLMSFilter_S.h"
#include "receiver/ReceivePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <limits>
#include <memory>
#include <type_traits>

using namespace modBandPlan;

namespace {

// Sub-band 0 and its preset 0 both hold the key under test; the other lines are the program's
// own or none of its business.
QByteArray PlanWith(const QByteArray& key, const QByteArray& value) {
    const bool frequency = key == "FreqCurrent";
    return "; kept as it is\r\n"
           "[MainBand]\r\nCaption=Limits\r\nActiveSubBand=0\r\nNumSubBands=1\r\nOwner=G4ABC\r\n"
           "[SubBand.0]\r\nCaption=S\r\nFreqMin=7000000\r\nFreqMax=7200000\r\n" +
           QByteArray(frequency ? "" : "FreqCurrent=7100000\r\n") + "Colour=red\r\n" + key + "=" + value +
           "\r\n[Elsewhere]\r\nAnything=at all\r\n[Preset.0.0]\r\nCaption=P\r\n" +
           QByteArray(frequency ? "" : "FreqCurrent=7100500\r\n") + key + "=" + value + "\r\n";
}

const QList<QByteArray> ForeignLines{"; kept as it is", "Owner=G4ABC", "Colour=red", "[Elsewhere]", "Anything=at all"};

// The key's values at its limits, and one beyond each where the type has a beyond.
struct Limits {
    QList<QByteArray> inside;
    QList<QByteArray> beyond;
};

template <typename T>
Limits LimitsOf(const BandPlanKeys::Key& key) {
    if constexpr (std::is_same_v<T, bool>) {
        return {{"True", "False", "-1", "0"}, {"maybe"}};
    } else if constexpr (std::is_same_v<T, int32_t>) {
        const auto low = int32_t(std::max(key.Low, double(std::numeric_limits<int32_t>::min())));
        const auto high = int32_t(std::min(key.High, double(std::numeric_limits<int32_t>::max())));
        auto beyond = [](int32_t limit, int step) { return QByteArray::number(int64_t(limit) + step); };
        return {{QByteArray::number(low), QByteArray::number(high)}, {beyond(low, -1), beyond(high, 1)}};
    } else if constexpr (std::is_same_v<T, float>) {
        // The largest float's shortest text rounds above it as a double.
        return {{"3.4028235e+38", "-3.4028234e38", "1e-45"}, {"3.5e38", "-1e39"}};
    } else {
        return {{"1.7976931348623157e308", "-1.7976931348623157e+308", "5e-324"}, {"1e309", "nan"}};
    }
}

Limits LimitsOf(const BandPlanKeys::Key& key) {
    return std::visit([&](auto member) { return LimitsOf<std::remove_reference_t<decltype(BandSettings{}.*member)>>(key); },
                      key.Target);
}

// Records equal in what a file gives them. "LMSNROpt" is written from the strength, so the
// second read's strength button is the first read's strength.
void ExpectSameSettings(const BandSettings& first, const BandSettings& again) {
    EXPECT_EQ(first.Loaded, again.Loaded);
    for (const BandPlanKeys::Key& key : BandPlanKeys::SettingsKeys()) {
        std::visit(
            [&](auto member) {
                auto expected = first.*member;
                if constexpr (std::is_same_v<decltype(expected), int32_t>) {
                    if (member == &BandSettings::LMSNROpt) expected = first.LMSNRStrength;
                }
                EXPECT_EQ(again.*member, expected) << key.Name;
            },
            key.Target);
    }
}

void ExpectSameRecords(const MainBandRecord& first, const MainBandRecord& again) {
    EXPECT_EQ(again.Caption, first.Caption);
    EXPECT_EQ(again.Description, first.Description);
    EXPECT_EQ(again.Active, first.Active);
    EXPECT_EQ(again.ActiveSubBand, first.ActiveSubBand);
    ASSERT_EQ(again.NumSubBands, first.NumSubBands);
    for (int32_t n = 0; n <= first.NumSubBands; ++n) {
        SCOPED_TRACE(n);
        const SubBandRecord& a = first.SubBands[n];
        const SubBandRecord& b = again.SubBands[n];
        EXPECT_EQ(b.Caption, a.Caption);
        EXPECT_EQ(b.Description, a.Description);
        EXPECT_EQ(b.ActivePreset, a.ActivePreset);
        EXPECT_EQ(b.FreqMin, a.FreqMin);
        EXPECT_EQ(b.FreqMax, a.FreqMax);
        ASSERT_EQ(b.Visible, a.Visible);
        ExpectSameSettings(a.Settings, b.Settings);
        // Unused presets are not written: a new run makes them afresh (with its own time).
        for (int32_t m = 0; m < PresetsPerSubBandSlots && a.Visible; ++m) {
            if (a.Presets[m].Settings.FreqCurrent < 1) continue;
            SCOPED_TRACE(m);
            EXPECT_EQ(b.Presets[m].Caption, a.Presets[m].Caption);
            EXPECT_EQ(b.Presets[m].Active, a.Presets[m].Active);
            EXPECT_EQ(b.Presets[m].When, a.Presets[m].When);
            ExpectSameSettings(a.Presets[m].Settings, b.Presets[m].Settings);
        }
    }
}

}  // namespace

class BandPlanRoundTrip : public BandPlanFixture {
protected:
    // The plan read with the blocks of every used preset, as a run that used them all.
    MainBandRecord& ReadAll(const QByteArray& content) {
        ResetForTest();
        const int index = AddPlan(QStringLiteral("Plan"), content);
        MainBandRecord& band = Select(index);
        for (int32_t n = 0; n <= band.NumSubBands; ++n) {
            if (!band.SubBands[n].Visible) continue;
            for (int32_t m = 0; m < PresetsPerSubBandSlots; ++m) {
                if (band.SubBands[n].Presets[m].Settings.FreqCurrent >= 1) LoadPresetSettings(index, n, m);
            }
        }
        return band;
    }

    QByteArray Saved(MainBandRecord& band) {
        ChangeEveryBlock(band);
        SaveBandPlans();
        return FileBytes(band.Index);
    }

    // Read, save, read, save: equal records, no message, and the second save changes nothing.
    void ExpectRoundTrip(const QByteArray& content) {
        dialogs.shown.clear();
        MainBandRecord first = ReadAll(content);
        const QByteArray written = Saved(MainBands[0]);
        ASSERT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        MainBandRecord& again = ReadAll(written);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString() << "\n" << written.toStdString();
        ExpectSameRecords(first, again);
        EXPECT_EQ(Saved(again), written);
        for (const QByteArray& line : content.split('\n')) {
            const QByteArray bare = line.trimmed();
            if (ForeignLines.contains(bare)) {
                EXPECT_TRUE(written.contains(line)) << line.toStdString();
            }
        }
    }
};

TEST_F(BandPlanRoundTrip, TheShippedPlansAndTheFixturesComeBackAsWritten) {
    const QString dataFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/" BANDPLAN_DATA);
    QStringList files;
    for (const QString& name : QDir(dataFolder).entryList({QStringLiteral("*.bpl")})) files << QDir(dataFolder).filePath(name);
    ASSERT_FALSE(files.isEmpty()) << dataFolder.toStdString();
    files << QCoreApplication::applicationDirPath() + QStringLiteral("/" BANDPLAN_FIXTURES "/CommaDecimals.bpl");
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ExpectRoundTrip(file.readAll());
    }
}

TEST_F(BandPlanRoundTrip, EveryKeyAtItsLimitsComesBackAndBeyondThemIsDamageNeverWritten) {
    for (const BandPlanKeys::Key& key : BandPlanKeys::SettingsKeys()) {
        const Limits limits = LimitsOf(key);
        for (const QByteArray& value : limits.inside) {
            SCOPED_TRACE(std::string(key.Name) + "=" + value.toStdString());
            ExpectRoundTrip(PlanWith(key.Name, value));
        }
        for (const QByteArray& value : limits.beyond) {
            SCOPED_TRACE(std::string(key.Name) + "=" + value.toStdString() + " (beyond)");
            dialogs.shown.clear();
            const QByteArray content = PlanWith(key.Name, value);
            EXPECT_EQ(Saved(ReadAll(content)), content);
            EXPECT_EQ(Messages().size(), 1);
        }
    }
}

TEST_F(BandPlanRoundTrip, HeaderCountsAndIndexesAtTheirLimits) {
    const QByteArray full = "[MainBand]\r\nNumSubBands=17\r\nActiveSubBand=17\r\n"
                            "[SubBand.17]\r\nFreqMin=1\r\nActivePreset=17\r\n[Preset.17.17]\r\nFreqCurrent=214748364\r\n";
    const QByteArray low = "[MainBand]\r\nNumSubBands=0\r\nActiveSubBand=0\r\n"
                           "[SubBand.0]\r\nFreqMin=-2147483648\r\nFreqMax=0\r\nActivePreset=-1\r\n";
    for (const QByteArray& content : {full, low}) {
        SCOPED_TRACE(content.toStdString());
        ExpectRoundTrip(content);
    }
}

// With no strength selected the live reducer's strength is -1, which no strength button has:
// the key keeps what the file holds instead of turning the plan into a damaged one.
TEST_F(BandPlanRoundTrip, AReducerWithNoStrengthSelectedLeavesTheKeyAsItIs) {
    auto reducer = std::make_shared<clsLMSFilter_S>();
    reducer->Strength(-1);
    const auto rx = std::make_unique<frmMainDSP::ReceivePath>();
    rx->LMSNoiseReducer = reducer;
    BandPlanKeys::LiveDefaults(rx.get());
    const QByteArray content = PlanWith("LMSNROpt", "1");
    const QByteArray written = Saved(ReadAll(content));
    EXPECT_TRUE(written.contains("\r\nLMSNROpt=1\r\n"));
    EXPECT_FALSE(written.contains("LMSNROpt=-1"));
    ReadAll(written);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    BandPlanKeys::LiveDefaults(nullptr);
}

// Captions and descriptions hold what the file holds: control characters, a carriage return
// inside the line, a line in Latin-1. Read and written back with every block changed, each such
// line is in the file byte for byte, and the records read again are the same.
TEST_F(BandPlanRoundTrip, CaptionsAndDescriptionsComeBackByteForByte) {
    const QList<QByteArray> texts{
        "Caption=Main\x01" "Band",
        "Description=tab\there\x1b[0m \x7f",
        "Caption=S\x02\x0c",
        "Description=a\rlone return\x1f",
        "Caption=P\x03\x04",
        "Description=Caf\xe9\x05 du soir",
    };
    const QByteArray content = "[MainBand]\r\n" + texts[0] + "\r\n" + texts[1] +
                               "\r\nActiveSubBand=0\r\nNumSubBands=0\r\n[SubBand.0]\r\n" + texts[2] + "\r\n" + texts[3] +
                               "\r\nFreqMin=7000000\r\nFreqMax=7200000\r\nFreqCurrent=7100000\r\n[Preset.0.0]\r\n" +
                               texts[4] + "\r\n" + texts[5] + "\r\nFreqCurrent=7100500\r\n";
    ExpectRoundTrip(content);
    const QByteArray written = FileBytes(0);
    for (const QByteArray& line : texts) EXPECT_TRUE(written.contains("\n" + line + "\r\n")) << line.toStdString();
    const MainBandRecord& band = MainBands[0];
    EXPECT_EQ(band.Caption, QStringLiteral("Main\x01" "Band"));
    EXPECT_EQ(band.SubBands[0].Description, QStringLiteral("a\rlone return\x1f"));
    EXPECT_EQ(band.SubBands[0].Presets[0].Description, QString::fromLatin1("Caf\xe9\x05 du soir"));
}

// A carriage return alone at the file's end ends the last line, as a line feed would: the text
// before it is read without it, and the plan reads back the same once written.
TEST_F(BandPlanRoundTrip, ALoneReturnAtTheFilesEndEndsTheLastLine) {
    const QByteArray content = "[MainBand]\r\nActiveSubBand=0\r\nNumSubBands=0\r\n[SubBand.0]\r\nFreqMin=7000000\r\n"
                               "FreqMax=7200000\r\nFreqCurrent=7100000\r\nCaption=Broadcas[SDRColours]t\r";
    ExpectRoundTrip(content);
    const MainBandRecord& band = ReadAll(content);
    EXPECT_EQ(band.SubBands[0].Caption, QStringLiteral("Broadcas[SDRColours]t"));
    EXPECT_TRUE(FileBytes(0).contains("\r\nCaption=Broadcas[SDRColours]t\r")) << FileBytes(0).toStdString();
}
