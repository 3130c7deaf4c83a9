// clsWavFile's player: opening a file, the playback ring that the block path drains and the read
// timer refills one half ahead, the end of the data and the seek to a catalogue record. The ring
// holds the data as one endless run, its first sample read again behind its last, so that a loop
// goes from the one to the other within a block; a file that does not loop ends at its last.

#include "recorder/clsWavFile.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/PublicVars.h"
#include "app/clsComDlg.h"
#include "platform/UserDialogs.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

int64_t DataSamples(const WavFormat::PlayableFile& format) {
    return (format.DataEnd - format.DataStart) / format.BytesPerSample;
}

}  // namespace

QString clsWavFile::LoadMedia() {
    clsComDlg& dialog = PublicVars.ComDlg();
    dialog.AllowMultiSelect(false);
    dialog.DialogTitle(QStringLiteral("Select Filename"));
    dialog.RestoreCurDir(true);
    dialog.ExistFlags(clsComDlg::FlagPathMustExist);
    dialog.Filename(QStringLiteral("*.wav"));
    dialog.Extension(QStringLiteral("*.wav"));
    dialog.Filter(QStringLiteral("Sound Files (*.wav)|*.wav"));
    dialog.ReadOnlyIsVisible(false);
    const QString name = dialog.ShowOpen() ? dialog.Filename() : QString();
    if (name.isEmpty()) return {};
    statusOfMedia_ = WavMediaStatus::Loaded;
    PlayerMode(WavPlayerMode::Stopped);
    fileShortName_ = name.mid(name.lastIndexOf(QChar('/')) + 1);
    filename_ = name;
    return name;
}

int64_t clsWavFile::OpenPlayer(const QString& path) {
    ClosePlayer();
    Playback& p = player_;
    const auto refuse = [&](const QString& why, int64_t result) {
        p.File.Close();
        Dialogs().MsgBox(QStringLiteral("Unable to play ") + path + QStringLiteral("\n") + why, MsgBoxStyle::OKOnly,
                         App::Title());
        return result;
    };
    if (const int error = p.File.Open(path, false); error != 0) return refuse(ErrorText(error) + QStringLiteral("."), error);
    p.FileSize = p.File.Length();
    int readError = 0;
    const auto read = [&](int64_t offset, int64_t size) {
        QByteArray bytes(qsizetype(std::clamp<int64_t>(size, 0, std::max<int64_t>(p.FileSize - offset, 0))), '\0');
        size_t got = 0;
        if (readError == 0) readError = p.File.ReadAt(offset, bytes.data(), size_t(bytes.size()), got);
        bytes.truncate(qsizetype(got));
        return bytes;
    };
    QString refusal;
    const auto format = WavFormat::ReadHeader(read, p.FileSize, samplingRate_, &refusal);
    if (readError != 0) return refuse(ErrorText(readError) + QStringLiteral("."), readError);
    if (!format) return refuse(refusal, WavFileResult::NotPlayable);
    p.Format = *format;
    p.FilePosition = format->DataStart + 1;
    wavSamplingRate_ = format->SampleRate;
    p.HalfSize = PlayBlockSize / format->UpsampleFactor;
    p.PlaybackRing.assign(2 * size_t(p.HalfSize), 0);
    p.PlaybackReadBlock.assign(size_t(p.HalfSize) * size_t(format->BytesPerSample), '\0');
    return p.FileSize;
}

void clsWavFile::ClosePlayer() {
    Playback& p = player_;
    p.File.Close();
    p.PlaybackRing = {};
    p.PlaybackReadBlock = {};
    p.HalfSize = 0;
    p.FillHalf = p.DrainHalf = p.DrainOffset = 0;
    p.DrainSample = 0;
    p.DataEnded = p.ReadDue = p.Primed = p.PlayEnd = false;
    p.SeekPosition = 0;
    p.FilePosition = WavFormat::HeaderSize + 1;
    p.numsamples = 0;
    p.Handed = 0;
}

int64_t clsWavFile::OpenFile() {
    CloseFile();
    const int64_t result = OpenPlayer(filename_);
    if (!player_.File.IsOpen()) return result;

    std::vector<LogRecord> records;
    if (const int64_t at = player_.Format.TrailerOffset; at > 0) {
        QByteArray trailer(std::min(player_.FileSize - at, WavFormat::MaxCatalogueBytes), '\0');
        size_t got = 0;
        if (player_.File.ReadAt(at, trailer.data(), size_t(trailer.size()), got) == 0) {
            records = WavFormat::RecordsWithin(WavFormat::ReadCatalogue(trailer.first(qsizetype(got))),
                                               player_.Format.DataStart, player_.Format.DataEnd);
        }
    }
    // The read-outs start again with the file, also one that holds no sample.
    RaiseSamplesPlayed(0);
    player_.TrackCount = int32_t(records.size());
    records.emplace_back();
    PublicVars.RecordingLog = std::move(records);
    logCount_ = 0;
    if (Events.CatalogueLoaded) Events.CatalogueLoaded(player_.TrackCount);
    playerMode_ = WavPlayerMode::Stopped;
    statusOfMedia_ = WavMediaStatus::Loaded;
    return player_.FileSize;
}

int64_t clsWavFile::Play() {
    if (playerMode_ == WavPlayerMode::Closed || !player_.File.IsOpen()) return 0;
    playerMode_ = WavPlayerMode::Playing;
    player_.PlayEnd = false;
    ++player_.Starts;
    // Stopped part way, the ring still holds what comes next.
    if (!player_.Primed && player_.SeekPosition == 0) RequestPrime(player_.FilePosition);
    return player_.FileSize;
}

int64_t clsWavFile::RecordPlayback() {
    if (!isRecording_) return 0;
    // What waits in the ring is played too.
    if (samplesQueued_ != rec_.SamplesWritten) WriteToDisk();
    if (!isRecording_) return 0;
    const int64_t result = OpenPlayer(tempFileName_);
    if (!player_.File.IsOpen()) return result;
    isPaused_ = false;
    playerMode_ = WavPlayerMode::PlayingRecording;
    RequestPrime(player_.Format.DataStart + 1);
    return player_.FileSize;
}

int64_t clsWavFile::PlayRecording() {
    if (!isRecording_ || !player_.File.IsOpen()) return 0;
    playerMode_ = WavPlayerMode::PlayingRecording;
    player_.PlayEnd = false;
    ++player_.Starts;
    if (!player_.Primed && player_.SeekPosition == 0) RequestPrime(player_.FilePosition);
    return player_.FileSize;
}

void clsWavFile::RequestPrime(int64_t position) {
    ++player_.Starts;
    player_.SeekPosition = position;
    player_.Primed = false;
    player_.DataEnded = false;
    player_.ReadDue = false;
    Arm(playbackRead_, 4);
}

int64_t clsWavFile::SampleAt(int64_t position) const {
    const WavFormat::PlayableFile& format = player_.Format;
    return std::clamp<int64_t>((position - 1 - format.DataStart) / format.BytesPerSample, 0, DataSamples(format));
}

void clsWavFile::PlayFrom(int32_t Index) {
    if (playerMode_ != WavPlayerMode::Playing) return;
    const std::vector<LogRecord>& log = PublicVars.RecordingLog;
    if (Index < 0 || Index >= player_.TrackCount || size_t(Index) >= log.size()) return;
    const int64_t start = log[size_t(Index)].StartOffset;
    RequestPrime(start + 1);
    player_.numsamples = (start - player_.Format.DataStart) / player_.Format.BytesPerSample;
}

bool clsWavFile::PlaybackPaused() const {
    return playerMode_ == WavPlayerMode::Paused && (previousPlayerMode_ == WavPlayerMode::Playing ||
                                                    previousPlayerMode_ == WavPlayerMode::PlayingRecording);
}

int32_t clsWavFile::PlaybackGain() const { return FileOpen() ? player_.Format.UpsampleFactor : 1; }

void clsWavFile::tmrPlaybackRead_Timer() {
    // Dropped when entered again: the next tick reads on.
    BusyGuard busy(readTimerBusy_);
    if (!busy) return;
    Disarm(playbackRead_);
    ReadFromDisk();
}

int32_t clsWavFile::ReadFromDisk() {
    // Dropped when entered again: the read in progress fills the ring; the next tick reads on.
    BusyGuard busy(readBusy_);
    Playback& p = player_;
    if (!busy || !p.File.IsOpen()) return 0;
    if (p.SeekPosition != 0) {
        // Both halves from the new position, on a whole sample of the data.
        p.DrainSample = SampleAt(p.SeekPosition);
        p.FilePosition = p.Format.DataStart + p.DrainSample * p.Format.BytesPerSample + 1;
        p.SeekPosition = 0;
        p.FillHalf = p.DrainHalf = p.DrainOffset = 0;
        if (ReadHalf() == 0) ReadHalf();
        p.Primed = p.File.IsOpen();
    } else if (p.ReadDue) {
        p.ReadDue = false;
        ReadHalf();
    }
    return 0;
}

int32_t clsWavFile::ReadHalf() {
    Playback& p = player_;
    const int32_t bytesPerSample = p.Format.BytesPerSample;
    int16_t* half = p.PlaybackRing.data() + ptrdiff_t(p.FillHalf) * p.HalfSize;
    int32_t filled = 0;
    // To the data's end, and on from its first sample (as often as a short file needs).
    while (filled < p.HalfSize && DataSamples(p.Format) > 0) {
        if (p.Format.DataEnd - (p.FilePosition - 1) < bytesPerSample) p.FilePosition = p.Format.DataStart + 1;
        const int64_t start = p.FilePosition - 1;
        const auto samples =
            int32_t(std::min<int64_t>((p.Format.DataEnd - start) / bytesPerSample, p.HalfSize - filled));
        const int64_t wanted = int64_t(samples) * bytesPerSample;
        size_t got = 0;
        int error = p.File.ReadAt(start, p.PlaybackReadBlock.data(), size_t(wanted), got);
        if (error == 0 && int64_t(got) < wanted) error = EIO;  // the file is shorter than its data
        if (error != 0) {
            p.File.Close();
            EndPlayback();
            Dialogs().MsgBox(QStringLiteral("Playback stopped: unable to read ") + filename_ +
                                 QStringLiteral("\nError Code=") + QString::number(error) + QStringLiteral("\n") +
                                 ErrorText(error),
                             MsgBoxStyle::OKOnly, App::Title());
            return error;
        }
        const auto bytes = reinterpret_cast<const uint8_t*>(p.PlaybackReadBlock.data());
        for (int32_t k = 0; k < samples; ++k) {
            half[filled + k] =
                bytesPerSample == 1 ? int16_t((bytes[k] - 128) * 256) : int16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
        }
        filled += samples;
        p.FilePosition += wanted;
    }
    std::fill(half + filled, half + p.HalfSize, int16_t(0));  // a file without a sample
    p.FillHalf ^= 1;
    return 0;
}

int32_t clsWavFile::GetNextSamples(int16_t* samples, int32_t count) {
    // Dropped when entered again: a block inside a block gets silence, as the block loop counts it.
    BusyGuard busy(getNextBusy_);
    if (!busy) return 0;
    if (samples != nullptr && count > 0) std::fill_n(samples, count, int16_t(0));
    Playback& p = player_;
    // Where this block starts (a seek waiting, the place it goes to) and what it holds, should it
    // not be heard.
    Playback::Handout* handout = nullptr;
    if (p.File.IsOpen()) {
        handout = &p.Handouts[size_t(p.Handed++ % int64_t(p.Handouts.size()))];
        *handout = {p.SeekPosition != 0 ? SampleAt(p.SeekPosition) : p.DrainSample, 0, std::max(count, 0)};
    }
    const bool playing = playerMode_ == WavPlayerMode::Playing || playerMode_ == WavPlayerMode::PlayingRecording;
    if (!playing || p.PlayEnd || samples == nullptr) return WavFileResult::NotPlaying;
    // Silent until the read timer has filled the ring, and after the data until it has been heard.
    if (!p.Primed || p.DataEnded) return 0;

    const int32_t factor = p.Format.UpsampleFactor;
    const int64_t dataSamples = DataSamples(p.Format);
    const int32_t wanted = std::max(count / factor, 0);
    int32_t played = 0;
    while (played < wanted) {
        // As far as the block, the half and the data go.
        const auto run =
            int32_t(std::min<int64_t>({wanted - played, p.HalfSize - p.DrainOffset, dataSamples - p.DrainSample}));
        const int16_t* from = p.PlaybackRing.data() + ptrdiff_t(p.DrainHalf) * p.HalfSize + p.DrainOffset;
        for (int32_t k = 0; k < run; ++k) samples[(played + k) * factor] = from[k];
        played += run;
        p.DrainOffset += run;
        p.DrainSample += run;
        p.numsamples += run;
        if (p.DrainOffset == p.HalfSize) {
            // On into the other half; the half just played is read again behind it.
            p.DrainOffset = 0;
            p.DrainHalf ^= 1;
            if (Events.DiskRead) Events.DiskRead(p.FilePosition);
            p.ReadDue = true;
            Arm(playbackRead_, 4);
        }
        if (p.DrainSample < dataSamples) continue;
        // The data's last sample is out: a loop goes straight on with the first, which the ring
        // holds behind it; otherwise the blocks the sound card still holds are played first.
        if (!looping_ || dataSamples == 0) {
            p.DataEnded = true;
            break;
        }
        p.DrainSample = 0;
        p.numsamples = 0;
        if (Events.PlayEnd) Events.PlayEnd();
        // Its owner may have stopped it, or moved it elsewhere.
        const bool playsOn = playerMode_ == WavPlayerMode::Playing || playerMode_ == WavPlayerMode::PlayingRecording;
        if (!playsOn || !p.Primed) break;
    }
    if (handout != nullptr) handout->Samples = played;
    if (played > 0 && p.numsamples % (16 * int64_t(played)) != 0) RaiseSamplesPlayed(p.numsamples);
    return 0;
}

void clsWavFile::FinishPlayback() {
    if (player_.DataEnded) EndPlayback();
}

// What was read ahead and handed out but not heard is not skipped: the next play starts with it,
// to the sample. Never back past where this play began.
void clsWavFile::SoundStopped(int64_t unheardFrames) {
    Playback& p = player_;
    const int64_t handed = std::exchange(p.Handed, 0);
    if (!p.File.IsOpen() || unheardFrames <= 0 || handed == 0) return;
    // Back from the last block handed out to the one the first frame not heard lies in.
    const auto size = int64_t(p.Handouts.size());
    const int64_t oldest = std::max<int64_t>(handed - size, 0);
    const auto handout = [&](int64_t k) -> const Playback::Handout& { return p.Handouts[size_t(k % size)]; };
    int64_t k = handed - 1;
    int64_t unheard = unheardFrames;  // of block k and those after it
    for (; k > oldest && unheard > handout(k).Frames; --k) unheard -= handout(k).Frames;
    const Playback::Handout& block = handout(k);
    const int64_t heardFrames = std::max<int64_t>(block.Frames - unheard, 0);
    // A lower rate's sample is heard from its own frame on, the zeros stuffed after it following.
    const int32_t factor = std::max(p.Format.UpsampleFactor, 1);
    int64_t sample = block.From + std::min<int64_t>((heardFrames + factor - 1) / factor, block.Samples);
    const int64_t data = DataSamples(p.Format);
    if (looping_ && data > 0) sample %= data;
    // Only the silence after the data went unheard: as after its end, it plays from the start.
    if (sample >= data) {
        Rewind();
        return;
    }
    RequestPrime(p.Format.DataStart + sample * p.Format.BytesPerSample + 1);
    p.numsamples = sample;
    RaiseSamplesPlayed(sample);
}

void clsWavFile::Rewind() {
    Playback& p = player_;
    p.DataEnded = false;
    p.FilePosition = p.Format.DataStart + 1;
    p.FillHalf = p.DrainHalf = p.DrainOffset = 0;
    p.DrainSample = 0;
    p.Primed = p.ReadDue = false;
    p.Handed = 0;
}

void clsWavFile::EndPlayback() {
    Rewind();
    player_.PlayEnd = true;
    playerMode_ = WavPlayerMode::Stopped;
    if (Events.PlayEnd) Events.PlayEnd();
}
