#include "app/clsComDlg.h"

#include "app/DorurText.h"
#include "platform/SettingsStore.h"
#include "platform/UserDialogs.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;
constexpr qsizetype MaxFileName = 260;
const QString Nul(QChar(0));

// "Sound Files (*.wav)" and "*.wav" give "Sound Files (*.wav)"; "Themes" and "*.thm;*.ini" give
// "Themes (*.thm *.ini)". Qt reads the patterns from the last parentheses.
QString QtNameFilter(const QString& description, const QString& pattern) {
    QString patterns = pattern;
    patterns.replace(QChar(';'), QChar(' '));
    if (patterns == QStringLiteral("*.*")) patterns = QStringLiteral("*");
    const QString wanted = QStringLiteral("(") + patterns + QStringLiteral(")");
    return description.endsWith(wanted) ? description : description + QStringLiteral(" ") + wanted;
}

// The text after the last "." of a bare file name; empty when it has none.
QString ExtensionOf(const QString& title) {
    const qsizetype dot = title.lastIndexOf(QChar('.'));
    return dot < 0 ? QString() : title.mid(dot + 1);
}

}  // namespace

clsComDlg::clsComDlg() {
    for (int i = 0; i < 16; ++i) {
        const int32_t stored = GetSettingLong(name_, ColourKey(i), static_cast<int32_t>(White));
        // Anything but an RGB value is no colour the chooser could show.
        customColours_[i] = stored >= 0 && static_cast<uint32_t>(stored) <= White ? static_cast<uint32_t>(stored) : White;
    }
}

void clsComDlg::Release() const {
    for (int i = 0; i < 16; ++i) SaveSettingLong(name_, ColourKey(i), static_cast<int32_t>(customColours_[i]));
}

QString clsComDlg::ColourKey(int index) { return QStringLiteral("CustomColour(%1)").arg(index); }

void clsComDlg::Extension(const QString& vDefExt) {
    // Callers may pass the filter's pattern ("*.wav"): its wildcards are no part of an extension,
    // and the dialog would add them to every name typed without one.
    QString extension = Dorur::Replace(vDefExt, QStringLiteral("."), QString());
    extension.remove(QChar('*')).remove(QChar('?'));
    defaultExtension_ = extension.left(3).toLower();
}

void clsComDlg::Filename(const QString& vFileName) {
    if (vFileName.size() <= MaxFileName) fileName_ = vFileName;
}

QString clsComDlg::Filter() const {
    if (filterIndex_ < 1) return {};
    const QStringList parts = Dorur::Split(filter_, Nul);
    const qsizetype pattern = 2 * static_cast<qsizetype>(filterIndex_) - 1;
    if (pattern >= parts.size()) return {};
    return parts[pattern - 1] + QStringLiteral("|") + parts[pattern];
}

void clsComDlg::Filter(const QString& vFilter) {
    filter_ = Dorur::Replace(vFilter, QStringLiteral("|"), Nul) + Nul;
}

bool clsComDlg::ShowOpen() { return RunFileDialog(false); }

bool clsComDlg::ShowSave() {
    SetFlag(FlagAllowMultiSelect, false);
    flags_ |= FlagPathMustExist | FlagOverwritePrompt;
    return RunFileDialog(true);
}

bool clsComDlg::RunFileDialog(bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = title_;
    request.directory = directory_;
    request.fileName = fileName_;
    const QStringList parts = Dorur::Split(filter_, Nul);
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        request.filters.append(QtNameFilter(parts[i], parts[i + 1]));
    }
    request.filterIndex = filterIndex_;
    request.defaultSuffix = defaultExtension_;
    request.multiSelect = (flags_ & FlagAllowMultiSelect) != 0;
    // A Save must accept a new name whatever its caller asked.
    request.fileMustExist = !save && (flags_ & FlagFileMustExist) != 0;
    request.overwritePrompt = save && (flags_ & FlagOverwritePrompt) != 0;
    flags_ &= ~ExistenceFlags;

    const FileDialogResult result = Dialogs().FileDialog(request);
    if (!result.accepted) {
        chosenPath_.clear();
        return false;
    }
    filterIndex_ = result.filterIndex;
    if (result.files.isEmpty()) return true;

    // All chosen files share one folder.
    const QString& first = result.files.front();
    const qsizetype slash = first.lastIndexOf(QChar('/'));
    if (slash >= 0) directory_ = slash == 0 ? QStringLiteral("/") : first.left(slash);
    const QString ext = ExtensionOf(first.mid(slash + 1));
    if (!ext.isEmpty()) extension_ = ext;

    for (const QString& path : result.files) {
        fileNames_.append(path);
        fileTitles_.append(path.mid(path.lastIndexOf(QChar('/')) + 1));
    }
    if (result.files.size() == 1) {
        chosenPath_ = first;
        fileTitle_ = fileTitles_.back();
    } else {
        chosenPath_.clear();
        fileTitle_.clear();
    }
    // The next dialog shows the chosen path unless the caller sets another name.
    fileName_ = chosenPath_;
    return true;
}

int32_t clsComDlg::SelectColour(QWidget* hWndParent, int32_t DefColor, bool ShowExpDlg) {
    static_cast<void>(ShowExpDlg);
    return Dialogs().ChooseColour(hWndParent, static_cast<uint32_t>(DefColor), customColours_);
}
