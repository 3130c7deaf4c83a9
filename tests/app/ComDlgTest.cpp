/*
 * Runs clsComDlg against a fake user. A test sets the object's properties, queues an answer in
 * dialogs where the user is to choose something, and calls ShowOpen, ShowSave or SelectColour. It
 * then checks two sides: the request the fake recorded, and what the object reports afterwards.
 * The answer has to be queued before the show that uses it; a show without one still records its
 * request. The colour tests work on the one shared object in PublicVars and follow its custom
 * colours into the settings file and back.
 */
#include "app/PublicVars.h"
#include "app/clsComDlg.h"
#include "platform/SettingsStore.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// An accepted answer. The filter index counts from 1, like FilterIndex, and a cancelled dialog is
// written out as {false, ...} where a test needs one.
FileDialogResult Picked(const QStringList& files, int filterIndex = 1) { return {true, files, filterIndex}; }

// PublicVars outlives a single test and holds the shared dialog object, so it is reset on both
// sides of each test. TearDown runs before the members are destroyed, so the reset still finds the
// temporary settings and the fake dialogs in place.
class ComDlg : public ::testing::Test {
protected:
    void SetUp() override { ResetPublicVarsForTest(); }
    void TearDown() override { ResetPublicVarsForTest(); }

    // Needs at least one file dialog shown before, as back() on an empty list is undefined. The
    // reference points into the list, so ask again after each show.
    const FileDialogRequest& LastRequest() const { return dialogs.fileRequests.back(); }

    TemporarySettings settings;
    FakeUserDialogs dialogs;
};

}  // namespace

TEST_F(ComDlg, DefaultExtensionIsThreeLowerCaseCharactersWithoutDotsOrWildcards) {
    clsComDlg dlg;
    // What the program's dialogs pass ("*.wav" for recordings, "thm" for colour themes), and the
    // shapes a filter's pattern can take: a typed name never gets a "*" or "?".
    for (const auto& [given, expected] : {std::pair{"*.wav", "wav"}, {"thm", "thm"}, {"*.thm", "thm"}, {".wav", "wav"},
                                          {"WAVE", "wav"}, {"*.WAV", "wav"}, {"*.*", ""}, {"*", ""}, {"*.th?", "th"},
                                          {"", ""}}) {
        // The same object takes all the cases, so each call has to replace the default of the case
        // before. "WAVE" is cut to three characters and lowered to "wav"; "*.th?" loses its "*."
        // and "?" and leaves "th".
        dlg.Extension(QString::fromLatin1(given));
        dlg.ShowOpen();
        EXPECT_EQ(LastRequest().defaultSuffix, QString::fromLatin1(expected)) << given;
    }
    EXPECT_EQ(dlg.Extension(), QString());  // the chosen file's extension, not the default
}

TEST_F(ComDlg, FilterListAndIndex) {
    clsComDlg dlg;
    EXPECT_EQ(dlg.Name(), "ComDlg");
    dlg.Filter(QStringLiteral("Sound Files (*.wav)|*.wav"));
    dlg.FilterIndex(1);
    EXPECT_EQ(dlg.Filter(), "Sound Files (*.wav)|*.wav");
    dlg.ShowOpen();
    EXPECT_EQ(LastRequest().filters, QStringList{"Sound Files (*.wav)"});
    EXPECT_EQ(LastRequest().filterIndex, 1);

    dlg.Filter(QStringLiteral("Themes|*.thm;*.ini|All Files|*.*"));
    // Filter() returns only the label and pattern pair that FilterIndex selects, counted from 1.
    // With two pairs, 0 and 3 lie outside and give an empty string.
    for (const auto& [index, pair] : {std::pair{0, ""}, {1, "Themes|*.thm;*.ini"}, {2, "All Files|*.*"}, {3, ""}}) {
        dlg.FilterIndex(index);
        EXPECT_EQ(dlg.Filter(), QString::fromLatin1(pair)) << index;
    }
    // The answer names filter 2 while the caller sets 1, so the check below can tell a
    // written-back index from an untouched one.
    dialogs.fileAnswers.push_back(Picked({"/data/x.ini"}, 2));
    dlg.FilterIndex(1);
    EXPECT_TRUE(dlg.ShowOpen());
    // The patterns go into the label in Qt's form: semicolons become spaces and "*.*" becomes "*".
    // The label "Sound Files (*.wav)" above already shows its pattern and does not get it twice.
    EXPECT_EQ(LastRequest().filters, (QStringList{"Themes (*.thm *.ini)", "All Files (*)"}));
    EXPECT_EQ(dlg.FilterIndex(), 2);  // the user's choice written back
}

TEST_F(ComDlg, SinglePickGivesPathTitleFolderAndExtension) {
    struct Case {
        QString path, title, folder;
    };
    // A file directly in the root has the folder "/", not an empty string.
    for (const Case& c : {Case{"/data/sub/a.wav", "a.wav", "/data/sub"}, Case{"/a.wav", "a.wav", "/"}}) {
        clsComDlg dlg;
        dlg.DialogTitle(QStringLiteral("Open"));
        dlg.Directory(QStringLiteral("/home"));
        dialogs.fileAnswers.push_back(Picked({c.path}));
        ASSERT_TRUE(dlg.ShowOpen());
        EXPECT_EQ(LastRequest().title, "Open");
        EXPECT_EQ(LastRequest().directory, "/home");
        EXPECT_FALSE(LastRequest().save);
        EXPECT_EQ(dlg.Filename(), c.path);
        EXPECT_EQ(dlg.FileTitle(), c.title);
        EXPECT_EQ(dlg.Directory(), c.folder);
        EXPECT_EQ(dlg.Extension(), "wav");
        EXPECT_EQ(dlg.FileNames(), QStringList{c.path});
        EXPECT_EQ(dlg.FileTitles(), QStringList{c.title});

        dlg.ShowOpen();  // the next dialog opens where the last one ended, showing its choice
        EXPECT_EQ(LastRequest().directory, c.folder);
        EXPECT_EQ(LastRequest().fileName, c.path);
    }
}

TEST_F(ComDlg, MultipleSelectionAddsEveryFileAndLeavesFilenameEmpty) {
    clsComDlg dlg;
    // A single pick comes first, so that Filename and FileTitle hold something the multiple
    // selection must clear, and FileNames has an entry it must keep.
    dialogs.fileAnswers.push_back(Picked({"/rec/old.wav"}));
    ASSERT_TRUE(dlg.ShowOpen());
    dlg.AllowMultiSelect(true);
    dialogs.fileAnswers.push_back(Picked({"/data/a.wav", "/data/b.wav", "/data/c"}));
    ASSERT_TRUE(dlg.ShowOpen());
    EXPECT_TRUE(LastRequest().multiSelect);
    EXPECT_EQ(dlg.Filename(), QString());
    EXPECT_EQ(dlg.FileTitle(), QString());
    EXPECT_EQ(dlg.Directory(), "/data");
    EXPECT_EQ(dlg.FileNames(), (QStringList{"/rec/old.wav", "/data/a.wav", "/data/b.wav", "/data/c"}));
    EXPECT_EQ(dlg.FileTitles(), (QStringList{"old.wav", "a.wav", "b.wav", "c"}));
}

TEST_F(ComDlg, CancelClearsFilenameAndKeepsEverythingElse) {
    clsComDlg dlg;
    dlg.Filter(QStringLiteral("Sound Files (*.wav)|*.wav"));
    dlg.FilterIndex(1);
    dialogs.fileAnswers.push_back(Picked({"/data/a.wav"}));
    ASSERT_TRUE(dlg.ShowOpen());
    // Index 7 comes with the cancel and must be ignored: FilterIndex stays 1 below.
    dialogs.fileAnswers.push_back({false, {}, 7});
    EXPECT_FALSE(dlg.ShowSave());
    EXPECT_EQ(dlg.Filename(), QString());
    EXPECT_EQ(dlg.Directory(), "/data");
    EXPECT_EQ(dlg.FileTitle(), "a.wav");
    EXPECT_EQ(dlg.Extension(), "wav");
    EXPECT_EQ(dlg.FilterIndex(), 1);
    EXPECT_EQ(dlg.FileNames(), QStringList{"/data/a.wav"});

    dlg.Filename(QString(261, QChar('x')));  // too long: the last name stays
    dlg.ShowOpen();
    // Filename() has been empty since the cancel, yet the dialog still offers the earlier path:
    // the name reported and the name offered are separate.
    EXPECT_EQ(LastRequest().fileName, "/data/a.wav");
}

TEST_F(ComDlg, ExistenceOptionsHoldForTheCallersOwnDialogOnly) {
    clsComDlg dlg;
    dlg.AllowMultiSelect(true);
    dlg.ExistFlags(clsComDlg::FlagFileMustExist);
    dlg.ShowOpen();
    EXPECT_TRUE(LastRequest().fileMustExist);
    EXPECT_FALSE(LastRequest().overwritePrompt);

    // The next caller sets none: a new name must be accepted, also by an Open.
    dialogs.fileAnswers.push_back(Picked({"/data/new.thm"}));
    EXPECT_TRUE(dlg.ShowOpen());
    EXPECT_FALSE(LastRequest().fileMustExist);
    EXPECT_EQ(dlg.Filename(), "/data/new.thm");

    dlg.ExistFlags(clsComDlg::FlagFileMustExist);
    dialogs.fileAnswers.push_back({false, {}, 1});
    EXPECT_FALSE(dlg.ShowOpen());  // a cancelled dialog used its options up as well
    EXPECT_TRUE(LastRequest().fileMustExist);
    dlg.ShowOpen();
    EXPECT_FALSE(LastRequest().fileMustExist);

    dlg.ExistFlags(clsComDlg::FlagFileMustExist);
    dialogs.fileAnswers.push_back(Picked({"/data/new.wav"}));
    EXPECT_TRUE(dlg.ShowSave());  // a Save never requires an existing file
    EXPECT_TRUE(LastRequest().save);
    EXPECT_FALSE(LastRequest().fileMustExist);
    // A Save asks for one name although the test allowed several at its top, and it asks before
    // overwriting although the caller set only FlagFileMustExist.
    EXPECT_FALSE(LastRequest().multiSelect);
    EXPECT_TRUE(LastRequest().overwritePrompt);
    EXPECT_EQ(dlg.Filename(), "/data/new.wav");
}

TEST_F(ComDlg, ReadOnlyBit) {
    clsComDlg dlg;
    EXPECT_FALSE(dlg.ReadOnly());
    dlg.ReadOnly(true);
    EXPECT_TRUE(dlg.ReadOnly());
    dlg.ShowOpen();
    EXPECT_TRUE(dlg.ReadOnly());  // no dialog here offers to change it
    dlg.ReadOnly(false);
    EXPECT_FALSE(dlg.ReadOnly());
}

TEST_F(ComDlg, SharedObjectKeepsSixteenCustomColoursInTheSettings) {
    clsComDlg& dlg = PublicVars.ComDlg();
    EXPECT_EQ(&PublicVars.ComDlg(), &dlg);  // one object for the whole run

    dialogs.colourAnswers.push_back(0x00FF00);
    // Stands for the user changing custom colour 3 while the dialog is open.
    dialogs.editCustomColours = [](std::array<uint32_t, 16>& colours) { colours[3] = 0x0000FF; };
    EXPECT_EQ(dlg.SelectColour(nullptr, 0x123456), 0x00FF00);
    ASSERT_EQ(dialogs.colourRequests.size(), 1u);
    EXPECT_EQ(dialogs.colourRequests[0].initial, 0x123456u);
    std::array<uint32_t, 16> white;
    white.fill(0xFFFFFF);
    EXPECT_EQ(dialogs.colourRequests[0].customColours, white);  // nothing stored: all white

    dialogs.editCustomColours = nullptr;
    // -1 cannot be mistaken for a colour, as those run from 0 to 0xFFFFFF. The request still
    // carries the custom colour edited in the dialog before.
    EXPECT_EQ(dlg.SelectColour(nullptr, 0, true), -1);  // cancelled
    EXPECT_EQ(dialogs.colourRequests[1].customColours[3], 0x0000FFu);

    PublicVars.ReleaseComDlg();
    FlushSettings();
    // The file is read directly, so the flush has to come first. All sixteen entries are there,
    // the fifteen unedited ones too, as decimal numbers: 0x0000FF is "255" and white is
    // "16777215".
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("CustomColour("), 16);
    EXPECT_EQ(GetSetting("ComDlg", "CustomColour(3)"), "255");
    EXPECT_EQ(GetSetting("ComDlg", "CustomColour(15)"), "16777215");

    // A new run reads them back; anything but an RGB value reads as white.
    SaveSetting("ComDlg", "CustomColour(0)", "red");
    SaveSetting("ComDlg", "CustomColour(1)", "-5");
    // 16777216 is 0x1000000, one above the highest RGB value.
    SaveSetting("ComDlg", "CustomColour(2)", "16777216");
    // The release above ended the first object, so this call makes a new one, which has to take
    // its colours from the settings.
    PublicVars.ComDlg().SelectColour(nullptr, 0);
    const auto& colours = dialogs.colourRequests.back().customColours;
    EXPECT_EQ(colours[0], 0xFFFFFFu);
    EXPECT_EQ(colours[1], 0xFFFFFFu);
    EXPECT_EQ(colours[2], 0xFFFFFFu);
    EXPECT_EQ(colours[3], 0x0000FFu);
}

TEST_F(ComDlg, ReleasingWithoutTheObjectWritesNothing) {
    // SetUp left no shared object. The release must not make one just to end it, or a settings
    // file would appear.
    PublicVars.ReleaseComDlg();
    FlushSettings();
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}
