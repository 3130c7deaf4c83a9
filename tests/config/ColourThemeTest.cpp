// Theme files as written and read: the keys and their order, other sections kept, and damaged
// files reported by file and line, loading nothing damaged and never overwritten.

#include "ThemeFolder.h"
#include "config/ColourTheme.h"

namespace {

// Path, Read and Write without a qualifier come from ThemeFolder and handle raw file contents; the
// functions under test are ColourTheme::Read and ColourTheme::Write.
class ColourThemeFile : public ::testing::Test, public ThemeFolder {
protected:
    // Each key gets a value that tells its index, such as 9000 for index 9, so a colour written
    // under the wrong key is recognised.
    static ColourTheme::Colours Counting() {
        ColourTheme::Colours colours{};
        for (int i = 0; i < ColourTheme::ColourCount; ++i) colours[size_t(i)] = i * 1000;
        return colours;
    }
};

TEST_F(ColourThemeFile, ANewThemeHoldsNameThenTheColoursInKeyOrder) {
    ColourTheme::Colours colours = Counting();
    colours[0] = 0xFFFF00;
    colours[2] = 0xFFFFFF;
    const QString path = Path("Night.thm");
    ASSERT_EQ(ColourTheme::Write(path, colours), QString());
    QStringList expected{"[SDRColours]", "Name=Night.thm"};
    for (int i = 0; i < ColourTheme::ColourCount; ++i) {
        expected.append(QStringLiteral("%1=%2").arg(QLatin1String(ColourTheme::Keys[size_t(i)])).arg(colours[size_t(i)]));
    }
    // Comparing the whole text fixes the order, the CRLF line ends and the decimal form: 0xFFFF00
    // is written as 16776960.
    EXPECT_EQ(QString::fromLatin1(Read(path)), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(Read(path).contains("shpSDRBackGroundColour=16776960\r\n"));
    EXPECT_EQ(Read(path).count("shpSDRFrameNormalColour="), 1);

    const ColourTheme::Loaded loaded = ColourTheme::Read(path);
    EXPECT_EQ(loaded.problem, QString());
    for (int i = 0; i < ColourTheme::ColourCount; ++i) EXPECT_EQ(loaded.colours[size_t(i)], colours[size_t(i)]) << i;
}

TEST_F(ColourThemeFile, ASaveOverAnExistingFileKeepsEverythingElse) {
    const QString path = Path("Mine.thm");
    // The section and NAME differ in case from what a new theme gets, and the lines end in LF
    // only. The save must find them all the same, replace the values where they stand and leave
    // those line ends; keys not yet present follow after Extra.
    Write(path, "; my colours\n[Other]\nKeep=1\n[sdrcolours]\nNAME=Old\nshpScopeY1Colour=5\nExtra=x\n");
    ASSERT_EQ(ColourTheme::Write(path, Counting()), QString());
    const QByteArray text = Read(path);
    EXPECT_TRUE(text.startsWith("; my colours\n[Other]\nKeep=1\n[sdrcolours]\nNAME=Mine.thm\nshpScopeY1Colour=9000\nExtra=x\n"))
        << text.toStdString();
    // NAME is the third line besides the colours with an equals sign, so the total is 3 + 16 = 19.
    EXPECT_EQ(text.count("="), 3 + ColourTheme::ColourCount);  // Keep, Extra and the 16 keys once each
}

TEST_F(ColourThemeFile, OnlyTheKeysPresentLoadAndNameIsIgnored) {
    const QString path = Path("Y1.thm");
    Write(path, "[SDRColours]\nName=Something else.thm\nshpScopeY1Colour=65280\n");
    const ColourTheme::Loaded loaded = ColourTheme::Read(path);
    EXPECT_EQ(loaded.problem, QString());
    for (int i = 0; i < ColourTheme::ColourCount; ++i) {
        const bool y1 = QLatin1String(ColourTheme::Keys[size_t(i)]) == QLatin1String("shpScopeY1Colour");
        // An absent key gives nullopt, not 0, because 0 is black and a valid colour.
        EXPECT_EQ(loaded.colours[size_t(i)], y1 ? std::optional<int32_t>(65280) : std::nullopt) << i;
    }
    EXPECT_EQ(ColourTheme::Read(Path("missing.thm")).problem, QString());
}

TEST_F(ColourThemeFile, DamagedValuesAreNamedWithTheirLineAndLoadNothing) {
    // 16777216 is one above 0xFFFFFF, the highest colour; hexadecimal, fractions and an empty
    // value are refused as well.
    for (const char* value : {"abc", "-5", "99999999", "16777216", "", "0x10", "1.5"}) {
        const QString path = Path("Damaged.thm");
        const QByteArray content = QByteArray("[SDRColours]\nshpScopeY2Colour=255\nshpScopeY1Colour=") + value + "\n";
        Write(path, content);
        const ColourTheme::Loaded loaded = ColourTheme::Read(path);
        EXPECT_TRUE(loaded.problem.contains(path)) << value;
        EXPECT_TRUE(loaded.problem.contains(QStringLiteral("line 3 (shpScopeY1Colour=%1)").arg(QLatin1String(value))))
            << loaded.problem.toStdString();
        EXPECT_EQ(loaded.colours[9], std::nullopt) << value;  // shpScopeY1Colour
        EXPECT_EQ(loaded.colours[10], 255) << value;          // the good value still loads
        EXPECT_EQ(Read(path), content);
    }
    Write(Path("Edge.thm"), "[SDRColours]\nshpScopeY1Colour=16777215\nshpScopeY2Colour=0\n");
    EXPECT_EQ(ColourTheme::Read(Path("Edge.thm")).colours[9], 16777215);
}

TEST_F(ColourThemeFile, ABinaryFileLoadsNothingAndIsNeverOverwritten) {
    const QString path = Path("Binary.thm");
    const QByteArray content("[SDRColours]\nshpScopeY1Colour=5\n\x01\x00\xFF", 35);
    Write(path, content);
    const ColourTheme::Loaded loaded = ColourTheme::Read(path);
    EXPECT_TRUE(loaded.problem.contains(path));
    EXPECT_TRUE(loaded.problem.contains(QStringLiteral("line 3"))) << loaded.problem.toStdString();
    for (const auto& colour : loaded.colours) EXPECT_EQ(colour, std::nullopt);

    const QString refused = ColourTheme::Write(path, Counting());
    EXPECT_TRUE(refused.contains(path) && refused.contains(QStringLiteral("not overwritten"))) << refused.toStdString();
    EXPECT_EQ(Read(path), content);
}

TEST_F(ColourThemeFile, AWriteThatFailsIsReported) {
    // The parent folder does not exist and Write does not create it, so the failure comes back as
    // text.
    const QString path = Path("no such folder/Night.thm");
    const QString problem = ColourTheme::Write(path, Counting());
    EXPECT_TRUE(problem.contains(QStringLiteral("could not be written"))) << problem.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
