// The DREAM page's Defaults and Browse buttons on a loaded dialog, the file dialog scripted.

#include "ConfigFixture.h"

#include "support/FakeUserDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

class DreamPage : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        dialog = std::make_unique<frmConfig>(owner.get());
        Load(*dialog);
    }
    void TearDown() override {
        // The dialog was built with owner.get(), so it is destroyed before the base fixture takes
        // its own state down.
        dialog.reset();
        ConfigFixture::TearDown();
    }
    // A file in the test folder, executable or not.
    QString File(const char* name, bool executable) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // The owner's execute bit is added to the permissions the new file already has. Without it
        // a newly created file cannot be run, which the refused answer below relies on.
        if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    }

    FakeUserDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<frmConfig> dialog;
};

TEST_F(DreamPage, DefaultsSetTheClosingAndWindowOptionsAndKeepRunPathAndArguments) {
    dialog->chkDreamRunOnDRM->setChecked(true);
    dialog->txtPathToDream->setText(QStringLiteral("/opt/dream/dream"));
    dialog->txtDreamProgArgs->setText(QStringLiteral("-f %CurFreq%"));
    // Each option starts opposite to its default, so the checks after the click cannot pass on
    // values left by the load.
    dialog->chkMuteAFOnDRM->setChecked(false);
    dialog->chkCloseSoundCardOnDRM->setChecked(true);
    dialog->chkDreamCloseOnExit->setChecked(false);
    dialog->chkDreamCloseOnModeChange->setChecked(false);
    dialog->optDreamWindow[2]->setChecked(true);
    dialog->cmdDreamDefault->click();
    EXPECT_TRUE(dialog->chkMuteAFOnDRM->isChecked());
    EXPECT_FALSE(dialog->chkCloseSoundCardOnDRM->isChecked());
    EXPECT_TRUE(dialog->chkDreamCloseOnExit->isChecked());
    EXPECT_TRUE(dialog->chkDreamCloseOnModeChange->isChecked());
    EXPECT_TRUE(dialog->optDreamWindow[1]->isChecked());
    EXPECT_TRUE(dialog->chkDreamRunOnDRM->isChecked());
    EXPECT_EQ(dialog->txtPathToDream->text(), QStringLiteral("/opt/dream/dream"));
    EXPECT_EQ(dialog->txtDreamProgArgs->text(), QStringLiteral("-f %CurFreq%"));
    // Only the page changed: Apply makes them the options.
    EXPECT_FALSE(PublicVars.DRM.DreamCloseOnModeChange);
}

TEST_F(DreamPage, BrowseTakesAnExecutableFileOnly) {
    dialog->txtPathToDream->setText(QStringLiteral("/old/dream"));
    const QString program = File("dream", true);
    const QString text = File("notes.txt", false);
    // One answer is used per click, in this order: cancelled, a file without the execute bit, then
    // an executable one.
    dialogs.fileAnswers = {FileDialogResult{false, {}, 1}, FileDialogResult{true, {text}, 1},
                           FileDialogResult{true, {program}, 1}};

    dialog->cmdFindDREAM->click();  // cancelled
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    // Read before the next click, which may add to the list this reference points into.
    const FileDialogRequest& request = dialogs.fileRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Select DREAM executable"));
    EXPECT_EQ(request.directory, QStringLiteral("/usr/bin"));
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_FALSE(request.multiSelect);
    EXPECT_EQ(dialog->txtPathToDream->text(), QStringLiteral("/old/dream"));
    EXPECT_TRUE(dialogs.shown.empty());

    dialog->cmdFindDREAM->click();  // a file that cannot run
    EXPECT_EQ(dialog->txtPathToDream->text(), QStringLiteral("/old/dream"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The message opens with the path of the refused file, and the box keeps its old text.
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith(text));

    dialog->cmdFindDREAM->click();
    EXPECT_EQ(dialog->txtPathToDream->text(), program);
    EXPECT_TRUE(PublicVars.DRM.PathToDream.isEmpty());
}

}  // namespace
