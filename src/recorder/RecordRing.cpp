// clsWavFile's recording side of the block buffering: the block path low-passes what a lower
// recording rate cannot hold and copies into the ring, the write timer takes what waits out of it
// onto the disk, every Decimator-th sample.

#include "recorder/clsWavFile.h"

#include "app/BusyGuard.h"
#include "app/PublicVars.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>

namespace {

// A 16-bit sample as an unsigned 8-bit WAV sample: rounded to the nearest step (not cut, which
// would put half a step of DC on every file and turn -1 into a whole step), the top saturating.
uint8_t EightBitSample(int16_t sample) { return uint8_t(std::min((int32_t(sample) + 128) >> 8, 127) + 128); }

}  // namespace

int32_t clsWavFile::AddSamples(const int16_t* samples, int32_t count) {
    if (!isRecording_) return WavFileResult::AddNotRecording;
    if (playerMode_ == WavPlayerMode::Paused || playerMode_ == WavPlayerMode::Stopped) return WavFileResult::NotPlaying;
    if (samples == nullptr || count <= 0 || rec_.RecordRing.empty()) return 0;
    if (!rec_.AntiAlias) {
        Queue(samples, count);
        return 0;
    }
    float* block = rec_.FilterBlock.data();
    for (int32_t done = 0; done < count;) {
        const int32_t part = std::min(count - done, FilterPoints - rec_.Staged);
        Int16ToFloat_S_2(samples + done, block + rec_.Staged, part);
        rec_.Staged += part;
        done += part;
        if (rec_.Staged == FilterPoints) {
            rec_.AntiAlias->Filter(block, rec_.Decimator);
            FloatToInt16_S_2(block, rec_.Filtered.data(), FilterPoints);
            rec_.Staged = 0;
            Queue(rec_.Filtered.data(), FilterPoints);
        }
    }
    return 0;
}

void clsWavFile::Queue(const int16_t* samples, int32_t count) {
    const auto ringSize = int64_t(rec_.RecordRing.size());
    // Samples the write timer has not taken by the time the ring comes round again are lost.
    if (samplesQueued_ + count - rec_.SamplesWritten > ringSize) rec_.SamplesWritten = samplesQueued_ + count - ringSize;
    for (int64_t done = std::max<int64_t>(0, count - ringSize); done < count;) {
        const int64_t at = (samplesQueued_ + done) % ringSize;
        const int64_t part = std::min(count - done, ringSize - at);
        std::copy_n(samples + done, part, rec_.RecordRing.begin() + at);
        done += part;
    }
    const int64_t before = samplesQueued_;
    samplesQueued_ += count;

    if (samplesQueued_ % (16 * int64_t(count)) != 0) RaiseSamplesPlayed(samplesQueued_ / rec_.Decimator);
    if (samplesQueued_ / (ringSize / 2) != before / (ringSize / 2)) bufferFull_ = true;
    // Half a second at most may wait: written when the next block would take it beyond that.
    const int64_t waiting = samplesQueued_ - rec_.SamplesWritten;
    if (bufferFull_ || waiting + count > samplingRate_ / 2) Arm(recorderWrite_, 2);
}

void clsWavFile::Arm(OneShotTimer* timer, int32_t ms) {
    if (timer == nullptr || timer->Enabled()) return;
    timer->Interval(ms);
    timer->Enabled(true);
}

void clsWavFile::Disarm(OneShotTimer* timer) {
    if (timer == nullptr) return;
    timer->Enabled(false);
    timer->Interval(0);
}

void clsWavFile::tmrRecorderWrite_Timer() {
    {
        // Dropped when entered again: the write in progress takes what waits; the next tick the rest.
        BusyGuard busy(writeTimerBusy_);
        if (!busy) return;
        Disarm(recorderWrite_);
        // Also while paused: what waits was recorded before the pause.
        if (samplesQueued_ != rec_.SamplesWritten) WriteToDisk();
    }
    TellNotice();
}

int32_t clsWavFile::WriteToDisk() {
    if (!isRecording_) return WavFileResult::NotRecording;
    int32_t error = 0;
    {
        // Dropped when entered again: the caller is told (WriteBusy); what waits stays queued.
        BusyGuard busy(writeBusy_);
        if (!busy) return WavFileResult::WriteBusy;
        if (samplesQueued_ == rec_.SamplesWritten) return WavFileResult::NothingToWrite;
        bool atLimit = false;
        error = WritePending(atLimit);
        if (error == WavFileResult::RecordingLost) {
            CloseRecording();  // the notice tells why
            playerMode_ = WavPlayerMode::Stopped;
        } else if (error != 0) {
            silentReason_ = QStringLiteral("the recording stopped when it could not be written to ") + tempFileName_ +
                            QStringLiteral(" (") + ErrorText(error) + QStringLiteral(")");
            StopRecordingAfter(QStringLiteral("Recording stopped: unable to write ") + tempFileName_ +
                               QStringLiteral("\nError Code=") + QString::number(error) + QStringLiteral("\n") + ErrorText(error));
        } else if (atLimit) {
            StopRecordingAfter(QStringLiteral("Recording stopped: the file has reached the largest size a WAV file can hold."));
        }
    }
    TellNotice();
    if (!isRecording_ && Events.RecordingStopped) Events.RecordingStopped();
    return error;
}

int32_t clsWavFile::WritePending(bool& atLimit) {
    const auto ringSize = int64_t(rec_.RecordRing.size());
    if (ringSize == 0 || !rec_.File.IsOpen()) return 0;
    // Its folder removed, the file would take everything written into it when it closes.
    if (rec_.File.Unlinked()) {
        if (const int32_t error = CarryOnInNewFile(); error != 0) return error;
    }
    // Every Decimator-th capture sample counted from the start of the recording, so that writes
    // of any length give the file the samples whole halves would.
    const int64_t first = FileSamplesBefore(rec_.SamplesWritten);
    int64_t count = FileSamplesBefore(samplesQueued_) - first;
    const int32_t bytesPerSample = rec_.BytesPerSample;
    const int64_t room = (maxDataSize_ - rec_.DataSize) / bytesPerSample;
    atLimit = count >= room;
    count = std::min(count, room);

    char* out = rec_.DiskBlock.data();
    for (int64_t k = 0; k < count; ++k) {
        const int16_t sample = rec_.RecordRing[size_t((first + k) * rec_.Decimator % ringSize)];
        if (bytesPerSample == 1) {
            out[k] = char(EightBitSample(sample));
        } else {
            out[2 * k] = char(sample & 0xFF);
            out[2 * k + 1] = char((sample >> 8) & 0xFF);
        }
    }
    rec_.SamplesWritten = samplesQueued_;
    bufferFull_ = false;
    if (count == 0) return 0;

    const int64_t bytes = count * bytesPerSample;
    int32_t error = rec_.File.WriteAt(WavFormat::HeaderSize + rec_.DataSize, QByteArrayView(out, bytes));
    if (error != 0) return error;
    rec_.DataSize += bytes;
    totSamplesOut_ += count;
    // The header describes the data written, and the catalogue follows it (its running record
    // not yet ended), so that the file reads as WAV with its cues should the program die.
    const auto dataSize = uint32_t(rec_.DataSize);
    error = rec_.File.WriteAt(WavFormat::RiffSizeOffset, WavFormat::RiffSizeField(dataSize));
    if (error == 0) error = rec_.File.WriteAt(WavFormat::DataSizeOffset, WavFormat::DataSizeField(dataSize));
    if (error == 0 && logCount_ > 0) {
        error = rec_.File.WriteAt(WavFormat::HeaderSize + rec_.DataSize, QByteArray(WavFormat::Tag, WavFormat::TagSize) +
                                                                              WavFormat::CatalogueBytes(PublicVars.RecordingLog));
    }
    return error;
}
