// The private sound server of the test command: its devices are visible through Qt Multimedia
// and a tone played into the sink comes back from the remapped source.

#include "soundserver/SoundServerFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

namespace {

// Matches by device id, not by the name shown to users. When nothing matches the result is empty,
// so callers must check it before dereferencing.
std::optional<QAudioDevice> Find(const QList<QAudioDevice>& devices, const char* variable) {
    const QByteArray id = qgetenv(variable);
    for (const QAudioDevice& d : devices) {
        if (d.id() == id) return d;
    }
    return std::nullopt;
}

using SoundServer = SoundServerTest;

TEST_F(SoundServer, ListsTheNullSinkAndTheRemappedSource) {
    EXPECT_TRUE(Find(QMediaDevices::audioOutputs(), "ROVUVOZI_TEST_SINK"));
    EXPECT_TRUE(Find(QMediaDevices::audioInputs(), "ROVUVOZI_TEST_SOURCE"));
}

TEST_F(SoundServer, ToneIntoTheSinkComesBackFromTheSource) {
    const auto sinkDevice = Find(QMediaDevices::audioOutputs(), "ROVUVOZI_TEST_SINK");
    const auto sourceDevice = Find(QMediaDevices::audioInputs(), "ROVUVOZI_TEST_SOURCE");
    // Stops the test here when either device is missing, because both optionals are dereferenced
    // below.
    ASSERT_TRUE(sinkDevice && sourceDevice);

    QAudioFormat mono;
    mono.setSampleRate(48000);
    mono.setChannelCount(1);
    mono.setSampleFormat(QAudioFormat::Int16);
    QAudioFormat stereo = mono;
    stereo.setChannelCount(2);

    // 48000 * 4 samples at 48 kHz last four seconds, longer than the three-second capture below,
    // so the tone is still sounding when the capture ends.
    const std::vector<int16_t> tone = Signals::ToInt16(Signals::Tone(1000, 8000, 48000 * 4));
    QBuffer playBuffer;
    playBuffer.setData(reinterpret_cast<const char*>(tone.data()), qsizetype(tone.size() * 2));
    playBuffer.open(QIODevice::ReadOnly);
    QAudioSink sink(*sinkDevice, mono);
    sink.start(&playBuffer);

    QAudioSource source(*sourceDevice, stereo);
    QIODevice* input = source.start();
    ASSERT_NE(input, nullptr);
    QByteArray captured;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        // Keeps Qt's events running while the test waits; a plain sleep would hold up whatever the
        // audio objects do through this thread's event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        captured += input->readAll();
    }
    source.stop();
    sink.stop();

    // The last second of the left channel holds the tone, whatever the start-up latency.
    const auto* frames = reinterpret_cast<const int16_t*>(captured.constData());
    // A stereo frame is two 16-bit samples, hence four bytes; the division drops an incomplete
    // frame at the end.
    const size_t frameCount = size_t(captured.size()) / 4;
    // Also guards the subtraction below: with fewer than 48000 frames the unsigned start index
    // would wrap round to a huge number.
    ASSERT_GE(frameCount, 48000u);
    std::vector<float> left;
    // Samples alternate left and right, so frame n has its left sample at 2 * n.
    for (size_t n = frameCount - 48000; n < frameCount; ++n) left.push_back(frames[2 * n]);
    EXPECT_NEAR(Signals::GoertzelAmplitude(left, 1000), 8000, 800);
    // A second frequency without a tone must stay nearly silent, so loud noise or distortion
    // cannot pass for the tone.
    EXPECT_LT(Signals::GoertzelAmplitude(left, 1500), 100);
}

}  // namespace
