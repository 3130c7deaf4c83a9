#pragma once
// The file Open and Save dialogs and the colour chooser. A caller sets the properties its dialog
// needs, runs ShowOpen, ShowSave or SelectColour and reads the results; settings, flags (but the
// existence options) and results stay from one dialog to the next. The object also keeps the
// chooser's 16 custom colours, read from the settings section Name() at creation and written
// back by Release().

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QWidget;

class clsComDlg {
public:
    // Dialog flag bits. The dialogs honour multiple selection and file must exist (Open only)
    // and the overwrite prompt (Save only); the others are kept for the callers that set them.
    enum : int32_t {
        FlagReadOnly = 0x1,
        FlagOverwritePrompt = 0x2,
        FlagHideReadOnly = 0x4,
        FlagNoChangeDir = 0x8,
        FlagAllowMultiSelect = 0x200,
        FlagPathMustExist = 0x800,
        FlagFileMustExist = 0x1000,
        FlagCreatePrompt = 0x2000,
        FlagExplorer = 0x80000,
        FlagLongNames = 0x200000,
        ExistenceFlags = FlagPathMustExist | FlagFileMustExist | FlagCreatePrompt,
    };

    clsComDlg();

    // Writes the custom colours to the settings store; the owner calls it before letting go.
    void Release() const;

    QString Name() const { return name_; }
    void Name(const QString& vName) { name_ = vName; }

    void AllowMultiSelect(bool vFlag) { SetFlag(FlagAllowMultiSelect, vFlag); }
    void DialogTitle(const QString& vCaption) { title_ = vCaption; }
    // The existence options (FlagPathMustExist, FlagFileMustExist, FlagCreatePrompt) of the next
    // file dialog only: each dialog clears them, so that a later caller who sets none gets none.
    void ExistFlags(int32_t vFlags) { flags_ |= vFlags; }

    // Where the next dialog opens; after a successful one, the chosen file's folder (no trailing
    // "/" except for the root).
    QString Directory() const { return directory_; }
    void Directory(const QString& vInitDir) { directory_ = vInitDir; }

    // The extension of the file chosen last (text after its last "."), not the default.
    QString Extension() const { return extension_; }
    // Sets the default extension: dots and wildcards removed, first three characters, lower case.
    void Extension(const QString& vDefExt);

    // The full path chosen in the last dialog; empty after a cancel and after a multiple selection.
    QString Filename() const { return chosenPath_; }
    // The name the next dialog shows at first; a text over 260 characters is ignored.
    void Filename(const QString& vFileName);

    // Every file chosen so far, full paths and bare names; never emptied.
    const QStringList& FileNames() const { return fileNames_; }
    const QStringList& FileTitles() const { return fileTitles_; }
    // The bare name of the file chosen in the last successful single selection.
    QString FileTitle() const { return fileTitle_; }

    void RestoreCurDir(bool vFlag) { SetFlag(FlagNoChangeDir, vFlag); }

    // The FilterIndex-th pair "description|pattern" of the list; empty for an index out of range.
    QString Filter() const;
    // Pairs of description and pattern, every part separated by "|".
    void Filter(const QString& vFilter);

    // 1 for the first filter; the dialog writes the user's choice back.
    int32_t FilterIndex() const { return filterIndex_; }
    void FilterIndex(int32_t vIndex) { filterIndex_ = vIndex; }

    void ReadOnlyIsVisible(bool vFlag) { SetFlag(FlagHideReadOnly, !vFlag); }
    bool ReadOnly() const { return (flags_ & FlagReadOnly) != 0; }
    void ReadOnly(bool vFlag) { SetFlag(FlagReadOnly, vFlag); }

    // True when the user chose a file.
    bool ShowOpen();
    bool ShowSave();

    // The chosen colour (&H00BBGGRR), or -1 when the user cancelled. The chooser always shows
    // its custom colours, so ShowExpDlg changes nothing.
    int32_t SelectColour(QWidget* hWndParent, int32_t DefColor, bool ShowExpDlg = false);

private:
    void SetFlag(int32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
    bool RunFileDialog(bool save);
    static QString ColourKey(int index);

    QString name_ = QStringLiteral("ComDlg");
    int32_t flags_ = FlagHideReadOnly | FlagExplorer | FlagLongNames;
    QString title_;
    QString fileName_;
    QString directory_;
    QString defaultExtension_;
    QString filter_;  // NUL-separated, with a NUL at the end
    int32_t filterIndex_ = 0;

    QString chosenPath_;
    QString fileTitle_;
    QString extension_;
    QStringList fileNames_;
    QStringList fileTitles_;

    std::array<uint32_t, 16> customColours_{};
};
