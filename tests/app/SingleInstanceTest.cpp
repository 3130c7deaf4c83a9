// The single-instance lock lives beside the settings file (a link's target); a second holder is
// refused with the lock file named and what to do, and a start is refused only where no lock can
// be held.

#include "app/SingleInstance.h"
#include "support/TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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
        EXPECT_TRUE(second->Refusal().contains(" holds the lock file " + expected + ").\n")) << second->Refusal().toStdString();
        EXPECT_TRUE(second->Refusal().contains("XDG_CONFIG_HOME")) << "the way to run a second receiver";
    }
}

// What earlier builds and other umasks left is started on; others able to write the folder is told
// with the fix. A start is refused only where the lock cannot be held, and the refusal says what to do.
TEST(SingleInstance, StartsOnWhatEarlierBuildsLeftAndRefusesOnlyWhereNoLockCanBeHeld) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> leave;  // the settings folder as found
        bool acquired;
        const char* told;  // in the warning, or in the refusal when not acquired; "" for nothing
    };
    const auto made = [](mode_t mode) {
        return [mode](const QString& folder) {
            ASSERT_TRUE(QDir().mkpath(folder));
            Mode(folder, mode);
        };
    };
    const std::vector<Case> cases{
        {"made by this build", [](const QString&) {}, true, ""},
        // An earlier build's mkpath under umask 002: the group is the user's own.
        {"mode 0775, the user's group", made(0775), true, ""},
        {"mode 0755", made(0755), true, ""},
        {"mode 0777", made(0777), true, "chmod go-w "},
        {"a file in the folder's place",
         [](const QString& folder) {
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false, "cannot be made"},
        {"a FIFO at the lock's name",
         [](const QString& folder) {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/RovuvOZI.lock").constData(), 0600), 0);
         },
         false, "rm "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporarySettings settings;
        const QString folder = settings.home.filePath("RovuvOZI");
        c.leave(folder);
        SingleInstance instance;
        ASSERT_EQ(instance.TryAcquire(), c.acquired) << instance.Refusal().toStdString();
        const QString told = c.acquired ? instance.Warning() : instance.Refusal();
        EXPECT_EQ(told.isEmpty(), std::strlen(c.told) == 0) << told.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_EQ(told.startsWith("RovuvOZI cannot make sure that it runs only once: "), !c.acquired) << told.toStdString();
        EXPECT_EQ(told.contains(folder), !told.isEmpty()) << told.toStdString();
        instance.Release();
    }
}

// Two settings folders whose settings files link to one file share one lock, beside that file.
TEST(SingleInstance, OneCopyPerSettingsFileReachedThroughLinks) {
    QTemporaryDir shared;
    const QString target = shared.filePath("rovuvozi.ini");
    const auto linked = [&](const TemporarySettings& settings) {
        EXPECT_TRUE(QDir().mkpath(settings.home.filePath("RovuvOZI")));
        EXPECT_TRUE(QFile::link(target, settings.FilePath()));
        auto instance = std::make_unique<SingleInstance>();
        EXPECT_EQ(instance->LockFile(), shared.filePath("rovuvozi.lock"));
        return instance;
    };
    const TemporarySettings firstHome;
    const auto first = linked(firstHome);
    ASSERT_TRUE(first->TryAcquire());
    const TemporarySettings secondHome;
    const auto second = linked(secondHome);
    EXPECT_FALSE(second->TryAcquire());
    EXPECT_TRUE(second->Refusal().startsWith("RovuvOZI is already running")) << second->Refusal().toStdString();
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
