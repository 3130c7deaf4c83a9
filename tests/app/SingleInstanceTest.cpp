// The single-instance lock lives in a folder only the user can write: the runtime folder when it
// is private, else the settings folder; a second holder is refused with the lock file named.

#include "app/SingleInstance.h"
#include "support/TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RuntimeFolder {
public:
    explicit RuntimeFolder(const QByteArray& value) : previous_(qgetenv("XDG_RUNTIME_DIR")), set_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", value);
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

TEST(SingleInstance, TheLockIsKeptWhereOnlyTheUserCanWrite) {
    struct Case {
        const char* what;
        mode_t runtimeMode;  // 0: XDG_RUNTIME_DIR empty
        bool inRuntime;
    };
    for (const Case c : {Case{"a private runtime folder", 0700, true}, Case{"a readable runtime folder", 0755, false},
                         Case{"a shared runtime folder", 01777, false}, Case{"no runtime folder", 0, false}}) {
        SCOPED_TRACE(c.what);
        TemporarySettings settings;
        QTemporaryDir runtime;
        Mode(runtime.path(), c.runtimeMode);
        const RuntimeFolder folder(c.runtimeMode == 0 ? QByteArray() : QFile::encodeName(runtime.path()));
        SingleInstance first;
        const QString expected = c.inRuntime ? runtime.filePath("RovuvOZI.lock")
                                             : settings.home.filePath("RovuvOZI/RovuvOZI.lock");
        EXPECT_EQ(first.LockFile(), expected);
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_TRUE(QFile::exists(expected));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(expected).path()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 022, 0u);

        SingleInstance second;
        EXPECT_FALSE(second.TryAcquire());
        EXPECT_TRUE(second.Refusal().startsWith("RovuvOZI is already running\n(process ")) << second.Refusal().toStdString();
        EXPECT_TRUE(second.Refusal().endsWith(" holds the lock file " + expected + ")")) << second.Refusal().toStdString();
        Mode(runtime.path(), 0700);
    }
}

// A settings folder others can write is no place for the lock either: the program says so.
TEST(SingleInstance, WithoutAPrivateFolderThereIsNoLock) {
    TemporarySettings settings;
    const RuntimeFolder folder(QByteArray{});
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
        QTemporaryDir runtime;
        Mode(runtime.path(), 0700);
        const RuntimeFolder folder(QFile::encodeName(runtime.path()));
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
