// main() of the test executables that need a QApplication. Runs on the offscreen platform unless
// QT_QPA_PLATFORM names another, and ends with _Exit, because Qt's PulseAudio
// backend can crash in static destruction once main has returned.
//
// FFTW's measured plans are kept between the test processes in one file beside the test
// programs: each process otherwise measures its sizes again (the better part of a second, most of
// a single main-window load). A process plans only what none before it planned; a missing or
// unreadable file just means planning as usual.
//
// The test process's own scheduling priority is never changed: a test that switches a receiver on
// installs FakeProcessPriority. One test's idle class would otherwise slow every test after it
// to a crawl on a busy machine, to the end for a user who may not raise the priority again.

#include "platform/ProcessPriority.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <QApplication>
#include <QByteArray>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QByteArray WisdomPath() { return (QCoreApplication::applicationDirPath() + QStringLiteral("/fftw.wisdom")).toLocal8Bit(); }

// Written whole under another name and renamed, so that a process starting meanwhile reads the
// old file or the new one.
void SaveWisdom() {
    const std::unique_ptr<char, decltype(&fftwf_free)> text(fftwf_export_wisdom_to_string(), &fftwf_free);
    if (!text) return;
    QSaveFile file(QString::fromLocal8Bit(WisdomPath()));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.get());
        file.commit();
    }
}

class UntouchedPriority final : public PriorityBackend {
public:
    int Nice() override { return 0; }
    bool SetNice(int nice) override {
        ADD_FAILURE() << "sets the test process's priority to nice " << nice << ": install FakeProcessPriority";
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UntouchedPriority priority;
    ProcessPriority::SetBackend(&priority);
    fftwf_import_wisdom_from_filename(WisdomPath().constData());
    const int result = RUN_ALL_TESTS();
    SaveWisdom();
    std::fflush(nullptr);
    std::_Exit(result);
}
