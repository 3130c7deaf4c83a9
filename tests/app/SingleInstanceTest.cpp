// The single-instance lock lives beside the settings file, in a folder only the user can write; a
// second holder is refused with the lock file named.

#include "app/SingleInstance.h"
#include "support/TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

class RuntimeFolder {
public:
    // A null value: none set.
    explicit RuntimeFolder(const QByteArray& value) : previous_(qgetenv("XDG_RUNTIME_DIR")), set_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        if (value.isNull()) qunsetenv("XDG_RUNTIME_DIR");
        else qputenv("XDG_RUNTIME_DIR", value);
    }
    ~RuntimeFolder() {
        if (set_) qputenv("XDG_RUNTIME_DIR", previous_);
        else qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    QByteArray previous_;
    bool set_;
};

void Mode(const QString& folder, mode_t mode) { ::chmod(QFile::encodeName(folder).constData(), mode); }

}  // namespace

// Whatever runtime folder each copy has, or none (after su, from cron), the lock is the one
// beside the settings file: a second copy on the same settings is refused with it named.
TEST(SingleInstance, OneCopyPerSettingsFileWhateverTheRuntimeFolder) {
    struct Case {
        const char* what;
        bool firstRuntime, secondRuntime, sameRuntime;
    };
    for (const Case c : {Case{"the same runtime folder", true, true, true},
                         Case{"another runtime folder", true, true, false},
                         Case{"the second without one", true, false, false},
                         Case{"the first without one", false, true, false}}) {
        SCOPED_TRACE(c.what);
        TemporarySettings settings;
        QTemporaryDir runtimes[2];
        const auto started = [&](bool withRuntime, const QTemporaryDir& runtime) {
            const RuntimeFolder folder(withRuntime ? QFile::encodeName(runtime.path()) : QByteArray());
            return std::make_unique<SingleInstance>();
        };
        const auto first = started(c.firstRuntime, runtimes[0]);
        const QString expected = settings.home.filePath("RovuvOZI/RovuvOZI.lock");
        EXPECT_EQ(first->LockFile(), expected);
        ASSERT_TRUE(first->TryAcquire());
        EXPECT_TRUE(QFile::exists(expected));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(expected).path()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u);

        const auto second = started(c.secondRuntime, runtimes[c.sameRuntime ? 0 : 1]);
        EXPECT_FALSE(second->TryAcquire());
        EXPECT_TRUE(second->Refusal().startsWith("RovuvOZI is already running\n(process ")) << second->Refusal().toStdString();
        EXPECT_TRUE(second->Refusal().endsWith(" holds the lock file " + expected + ")")) << second->Refusal().toStdString();
    }
}

// A settings folder others can write is no place for the lock, and a private runtime folder does
// not stand in for it: the program says so.
TEST(SingleInstance, WithoutAPrivateSettingsFolderThereIsNoLock) {
    TemporarySettings settings;
    QTemporaryDir runtime;
    const RuntimeFolder folder(QFile::encodeName(runtime.path()));
    ASSERT_TRUE(QDir(settings.home.path()).mkdir("RovuvOZI"));
    Mode(settings.home.filePath("RovuvOZI"), 0777);
    SingleInstance instance;
    EXPECT_TRUE(instance.LockFile().isEmpty());
    EXPECT_FALSE(instance.TryAcquire());
    EXPECT_TRUE(instance.Refusal().contains("cannot make sure that it runs only once")) << instance.Refusal().toStdString();
    EXPECT_TRUE(instance.Refusal().contains(settings.home.filePath("RovuvOZI")));
}

// Ending gives the lock up; a lock file that names another process by then is not ours to remove.
TEST(SingleInstance, ReleaseRemovesTheLockFileOnlyWhileItIsOurs) {
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours);
        TemporarySettings settings;
        SingleInstance instance;
        ASSERT_TRUE(instance.TryAcquire());
        if (!ours) {
            QFile other(instance.LockFile());
            ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
            other.write("1\nRovuvOZI\nelsewhere\n");
        }
        instance.Release();
        EXPECT_EQ(QFile::exists(instance.LockFile()), !ours);
    }
}
