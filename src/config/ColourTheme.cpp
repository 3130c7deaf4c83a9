/*
 * Moves colours between a theme file and a fixed array, using an INI document in both directions.
 * Read and Write each load the file first and stop if it is unreadable. Read then judges each key
 * by itself, so one bad value does not cost the others, while Write changes its own keys in the
 * loaded document and saves the whole. Problems are returned as text for the caller to show.
 */
#include "config/ColourTheme.h"

#include "platform/IniFile.h"

#include <QDir>

namespace ColourTheme {

// A key's position here is also its colour's index in Colours and Loaded, so reordering the keys
// reassigns colours.
const std::array<const char*, ColourCount> Keys = {
    "shpSDRBackGroundColour",    "shpSDRFrameFocusColour",    "shpSDRFrameNormalColour",
    "shpSDRLabelColour",         "shpSDRTuningColour",        "shpNormalScrollLabelColour",
    "shpFocusScrollLabelColour", "shpScopeBackColour",        "shpScopeGraticuleColour",
    "shpScopeY1Colour",          "shpScopeY2Colour",          "shpScopeNotchFilterColour",
    "shpScopeFilterCurveColour", "shpScopeXTextColour",       "shpScopeYTextColour",
};

namespace {

const QString Section = QStringLiteral("SDRColours");
constexpr uint32_t MaxColour = 0xFFFFFF;

// Plain decimal digits only: no sign, blanks, hexadecimal or fraction.
std::optional<int32_t> ColourFromText(const QString& text) {
    // Eight digits are enough for 16777215, and at most 99999999 cannot overflow the 32-bit sum
    // below. Leading zeros count towards the length.
    if (text.isEmpty() || text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + uint32_t(c.unicode() - u'0');
    }
    // The length check still lets 16777216 through; it is refused here.
    if (value > MaxColour) return std::nullopt;
    return int32_t(value);
}

QString FileText(const QString& path) { return QDir::toNativeSeparators(path); }

// Why a file that exists cannot be read, for the user.
QString Unreadable(const QString& path, const IniFile& document) {
    const int line = document.UnreadableLine();
    if (line == 0) return QStringLiteral("The colour theme %1 cannot be read.").arg(FileText(path));
    return QStringLiteral("The colour theme %1 is damaged at line %2 (it holds binary data).")
        .arg(FileText(path), QString::number(line));
}

}  // namespace

Loaded Read(const QString& path) {
    Loaded loaded;
    IniFile document;
    if (document.Load(path) == IniFile::LoadResult::Unreadable) {
        loaded.problem = Unreadable(path, document) + QStringLiteral(" No colour was loaded.");
        return loaded;
    }
    QStringList damaged;
    for (int i = 0; i < ColourCount; ++i) {
        const QString key = QString::fromLatin1(Keys[size_t(i)]);
        const std::optional<QString> text = document.Value(Section, key);
        // A missing key is not damage: its entry stays empty and the problem text does not mention
        // it.
        if (!text) continue;
        loaded.colours[size_t(i)] = ColourFromText(*text);
        if (!loaded.colours[size_t(i)]) {
            // Key and value are filled in by one call, so a "%3" inside the damaged value is shown
            // as it stands.
            damaged.append(QStringLiteral("line %1 (%2=%3)").arg(document.LineOf(Section, key)).arg(key, *text));
        }
    }
    if (!damaged.isEmpty()) {
        loaded.problem = QStringLiteral("The colour theme %1 is damaged at %2: a colour is a number from 0 to 16777215. "
                                        "Those colours were not loaded.")
                             .arg(FileText(path), damaged.join(QStringLiteral(", ")));
    }
    return loaded;
}

QString Write(const QString& path, const Colours& colours) {
    IniFile document;
    if (document.Load(path) == IniFile::LoadResult::Unreadable) {
        return Unreadable(path, document) + QStringLiteral(" It was not overwritten.");
    }
    // For "C:/themes/dark.thm" this gives "dark.thm"; without a slash, lastIndexOf gives -1 and
    // the whole path is kept.
    document.SetValue(Section, QStringLiteral("Name"), path.mid(path.lastIndexOf(u'/') + 1));
    for (int i = 0; i < ColourCount; ++i) {
        // Values are written unchecked, and Read accepts only 0 to 16777215, so callers must pass
        // colours in that range.
        document.SetValue(Section, QString::fromLatin1(Keys[size_t(i)]), QString::number(colours[size_t(i)]));
    }
    if (const std::error_code error = document.Save(path)) {
        return QStringLiteral("The colour theme %1 could not be written: %2.")
            .arg(FileText(path), QString::fromStdString(error.message()));
    }
    return {};
}

}  // namespace ColourTheme
