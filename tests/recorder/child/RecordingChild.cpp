// A program that records: it starts a recording in the folder given, retunes part way, hands over the number of test blocks given (each written when the recorder's own timer says so, as between the blocks of
// a running receiver), reports each on its output, and then waits to be killed.
//
//     recording_child <folder> <blocks>

#include "app/PublicVars.h"
#include "recorder/clsWavFile.h"
#include "recorder/TestBlocks.h"
#include "tuning/clsVFO.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PublicVars.SaveRecordingsPath = QString::fromLocal8Bit(argv[1]);
    PublicVars.VFO = std::make_shared<clsVFO>();
    const int blocks = QString::fromLatin1(argv[2]).toInt();

    clsWavFile wav;
    QtOneShotTimer tmrRecorderWrite(nullptr, [&wav] { wav.tmrRecorderWrite_Timer(); });
    wav.RecorderWriteTimer(&tmrRecorderWrite);
    if (wav.OpenRecording() != 0) return 1;
    std::vector<int16_t> block(RecorderTests::Block);
    for (int b = 0; b < blocks; ++b) {
        if (b == RecorderTests::SecondCueBlock) wav.NewLogRecord(RecorderTests::SecondCue);
        for (int32_t i = 0; i < RecorderTests::Block; ++i) block[size_t(i)] = RecorderTests::Tone(int64_t(b) * RecorderTests::Block + i);
        wav.AddSamples(block.data(), RecorderTests::Block);
        while (tmrRecorderWrite.Enabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("blocks %d\n", b + 1);
        std::fflush(stdout);
    }
    return app.exec();
}
