#pragma once
// A recorder with its temporary file, its settings and its save folder in fresh temporary
// folders, scripted dialogs and a VFO, and the helpers the recorder tests share: numbered test
// blocks, the timer ticks the event loop would run, and the files' samples.

#include "app/App.h"
#include "app/PublicVars.h"
#include "platform/SettingsStore.h"
#include "TestBlocks.h"
#include "recorder/WavFormat.h"
#include "recorder/clsWavFile.h"
#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"
#include "tuning/clsVFO.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace RecorderTests {

// Ticks both disk timers until neither is armed, as the event loop would between blocks.
inline void RunDiskTimers(clsWavFile& wav) {
    const auto armed = [](const OneShotTimer* timer) { return timer != nullptr && timer->Enabled(); };
    // A timer that stays armed through many ticks is refusing them (a write that never ends).
    for (int ticks = 0; armed(wav.RecorderWriteTimer()) || armed(wav.PlaybackReadTimer()); ++ticks) {
        if (ticks == 1000) {
            ADD_FAILURE() << "a disk timer stays armed: its ticks are refused";
            return;
        }
        if (armed(wav.RecorderWriteTimer())) wav.tmrRecorderWrite_Timer();
        if (armed(wav.PlaybackReadTimer())) wav.tmrPlaybackRead_Timer();
    }
}

// Hands over `blocks` blocks of the signal, from capture sample `first` on, with the disk timers
// ticking between them; returns the next capture sample.
inline int64_t Record(clsWavFile& wav, int64_t first, int blocks, Signal signal = Numbered) {
    std::vector<int16_t> block(Block);
    for (int b = 0; b < blocks; ++b) {
        for (int32_t i = 0; i < Block; ++i) block[size_t(i)] = signal(first + i);
        EXPECT_EQ(wav.AddSamples(block.data(), Block), 0);
        first += Block;
        RunDiskTimers(wav);
    }
    return first;
}

// A 48 kHz 16-bit mono WAV file of `samples` samples, sample n being `value(n)`; false where it
// cannot be written.
template <typename Value>
bool WriteMonoWav(const QString& path, int64_t samples, Value value) {
    QByteArray bytes = WavFormat::Header(48000, 16, 1, uint32_t(2 * samples));
    for (int64_t n = 0; n < samples; ++n) {
        const int16_t v = value(n);
        bytes.append(char(v & 0xFF)).append(char(v >> 8));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline uint32_t Le32(const QByteArray& bytes, qsizetype at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The 16-bit samples of a file's data (its size from the header).
inline std::vector<int16_t> DataSamples(const QByteArray& bytes) {
    std::vector<int16_t> samples(Le32(bytes, 40) / 2);
    for (size_t k = 0; k < samples.size(); ++k) {
        samples[k] = int16_t(uint8_t(bytes[qsizetype(44 + 2 * k)]) | uint8_t(bytes[qsizetype(45 + 2 * k)]) << 8);
    }
    return samples;
}

// Plays the opened file to its end, heard at once; the file samples each block carried, and the
// blocks.
struct Played {
    std::vector<int16_t> samples;
    std::vector<std::vector<int16_t>> blocks;
    int ends = 0;
};

inline Played PlayToEnd(clsWavFile& wav, int maxBlocks = 100000) {
    Played played;
    wav.Events.PlayEnd = [&played] { ++played.ends; };
    std::vector<int16_t> block(Block);
    for (int b = 0; b < maxBlocks && !wav.PlayEnd(); ++b) {
        RunDiskTimers(wav);
        EXPECT_EQ(wav.GetNextSamples(block.data(), Block), 0);
        played.blocks.push_back(block);
        // The sound card tells the player once it has played the block that holds the end.
        if (wav.DataEnded()) wav.FinishPlayback();
    }
    wav.Events.PlayEnd = nullptr;
    return played;
}

class RecorderFixture : public ::testing::Test {
protected:
    RecorderFixture() {
        ResetPublicVarsForTest();
        App::Path(programFolder.path());
        PublicVars.SaveRecordingsPath = recordings.path();
        PublicVars.VFO = std::make_shared<clsVFO>();
        wav = std::make_unique<clsWavFile>();
        wav->Name(QStringLiteral("WavFile"));
        wav->RecorderWriteTimer(&tmrRecorderWrite);
        wav->PlaybackReadTimer(&tmrPlaybackRead);
    }
    ~RecorderFixture() override {
        wav.reset();
        ResetPublicVarsForTest();
        App::Path(QString());
    }

    // Tunes the VFO as a stored setting would, without a driver to send it to.
    static void Tune(int32_t dHz) {
        clsVFO& vfo = SharedVFO();
        vfo.Name(QStringLiteral("RXModel.Test"));
        SaveSettingLong(vfo.Name(), QStringLiteral("TunedFrequency"), dHz);
        vfo.RestoreSettings();
        ASSERT_EQ(vfo.TunedFrequency(), dHz);
    }

    QString TempFile() const { return recordings.filePath(QStringLiteral("~DorurWAV.TMP")); }
    QString Saved(const QString& name) const { return saveFolder.filePath(name); }

    // Answers the next save dialog with a file of the save folder.
    void AnswerSave(const QString& name) { dialogs.fileAnswers.push_back({true, {Saved(name)}, 1}); }
    void AnswerOpen(const QString& path) { dialogs.fileAnswers.push_back({true, {path}, 1}); }

    // Opens a file for playback as the transport does.
    int64_t Open(const QString& path) {
        wav->Filename(path);
        return wav->OpenFile();
    }

    TemporarySettings settings;
    QTemporaryDir programFolder;
    QTemporaryDir recordings;
    QTemporaryDir saveFolder;
    FakeUserDialogs dialogs;
    std::unique_ptr<clsWavFile> wav;
    // The main window's disk timers.
    QtOneShotTimer tmrRecorderWrite{nullptr, [this] { wav->tmrRecorderWrite_Timer(); }};
    QtOneShotTimer tmrPlaybackRead{nullptr, [this] { wav->tmrPlaybackRead_Timer(); }};
};

}  // namespace RecorderTests
