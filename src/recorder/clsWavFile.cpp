#include "recorder/clsWavFile.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/clsComDlg.h"
#include "platform/SettingsStore.h"
#include "platform/SettingsTable.h"
#include "platform/UserDialogs.h"
#include "tuning/clsVFO.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <utility>

namespace {

using W = clsWavFile;

// Read by init in this order: Decimator last, so that WavSamplingRate ends as the capture rate
// divided by it.
const SettingsTable<W>& ReadOrder() {
    static const SettingsTable<W> table{
        {"RecBlockSizeInSamples", &W::RecBlockSizeInSamples, &W::StoredRecBlockSize, W::MinRecBlockSize,
         W::MaxRecBlockSize},
        // Recordings are made at the sound card's rate, and at that rate over the decimator.
        {"SamplingRate", &W::SamplingRate, &W::SamplingRate, W::CaptureRate, W::CaptureRate},
        {"WavSamplingRate", &W::WavSamplingRate, &W::WavSamplingRate, W::CaptureRate / W::MaxDecimator,
         W::CaptureRate},
        {"BitsPerSample", &W::BitsPerSample, &W::BitsPerSample, W::SampleSizes},
        {"NumChannels", &W::NumChannels, &W::NumChannels, 1, 1},
        {"LastDirectory", &W::LastDirectory, &W::LastDirectory},
        {"Decimator", &W::Decimator, &W::Decimator, W::Decimators},
    };
    return table;
}

// Written on release in this order; "RecordFileName" is never read back.
const SettingsTable<W>& WriteOrder() {
    static const SettingsTable<W> table{
        {"RecBlockSizeInSamples", &W::RecBlockSizeInSamples}, {"Decimator", &W::Decimator},
        {"WavSamplingRate", &W::WavSamplingRate},             {"SamplingRate", &W::SamplingRate},
        {"BitsPerSample", &W::BitsPerSample},                 {"LastDirectory", &W::LastDirectory},
        {"RecordFileName", &W::RecordFileName},
    };
    return table;
}

const QString TempName = QStringLiteral("~DorurWAV.TMP");
// Where the unsaved recording lies: the recordings folder may have changed since it was made.
const QString UnsavedRecordingKey = QStringLiteral("UnsavedRecording");

void Tell(const QString& text) { Dialogs().MsgBox(text, MsgBoxStyle::OKOnly, App::Title()); }

bool EndsInWav(const QString& name) { return name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive); }

// The data size a header gives (its bytes 40 to 43).
int64_t DataSizeOf(const QByteArray& header) {
    return uint8_t(header[40]) | uint8_t(header[41]) << 8 | uint8_t(header[42]) << 16 | int64_t(uint8_t(header[43])) << 24;
}

// The bytes of samples a closed recording holds; -1 when its header cannot be read.
int64_t RecordedBytes(const QString& path) {
    RecordingFile file;
    QByteArray header(WavFormat::HeaderSize, '\0');
    size_t got = 0;
    if (file.Open(path, false) != 0 || file.ReadAt(0, header.data(), size_t(header.size()), got) != 0 ||
        int64_t(got) < WavFormat::HeaderSize) {
        return -1;
    }
    return DataSizeOf(header);
}

}  // namespace

clsWavFile::clsWavFile()
    : lastDirectory_(App::Path()), tempFileName_(App::Path() + QStringLiteral("/") + TempName),
      maxDataSize_(std::numeric_limits<int32_t>::max() - WavFormat::HeaderSize - 1) {}

clsWavFile::~clsWavFile() = default;

QString clsWavFile::RecordingTempPath() {
    const QString folder = PublicVars.SaveRecordingsPath.isEmpty() ? App::Path() : PublicVars.SaveRecordingsPath;
    return folder + QStringLiteral("/") + TempName;
}

void clsWavFile::init() {
    ReadOrder().Restore(*this, name_);
    const QString left = GetSetting(name_, UnsavedRecordingKey);
    // Only a temporary file of ours is looked at, whatever the setting names.
    if (left.endsWith(QStringLiteral("/") + TempName) && left != RecordingTempPath()) RecoverRecording(left);
    if (!unsaved_) RecoverRecording(RecordingTempPath());
    RememberWaitingRecording();
}

void clsWavFile::Release() {
    CloseRecording();
    ClosePlayer();
    WriteOrder().Save(*this, name_);
    RememberWaitingRecording();
}

void clsWavFile::RememberWaitingRecording() const {
    const QString waiting = unsaved_ ? tempFileName_ : QString();
    // Written only when it changes: a settings file without recordings stays as it was.
    if (GetSetting(name_, UnsavedRecordingKey) != waiting) SaveSetting(name_, UnsavedRecordingKey, waiting);
}

void clsWavFile::PlayerMode(int32_t mode) {
    previousPlayerMode_ = playerMode_;
    playerMode_ = mode;
}

void clsWavFile::SamplingRate(int32_t hz) {
    if (hz > 0) samplingRate_ = hz;
}

void clsWavFile::Decimator(int32_t value) {
    if (value < 1 || value > 16 || !std::has_single_bit(uint32_t(value))) return;
    decimator_ = value;
    wavSamplingRate_ = samplingRate_ / decimator_;
}

void clsWavFile::BitsPerSample(int32_t bits) {
    if (bits == 8 || bits == 16) bitsPerSample_ = bits;
}

void clsWavFile::StoredRecBlockSize(int32_t samples) {
    if (samples % MinRecBlockSize == 0) {
        RecBlockSizeInSamples(samples);
        return;
    }
    ReportSettingNotUsed(name_, QStringLiteral("RecBlockSizeInSamples"), QString::number(samples),
                         QStringLiteral("is no multiple of %1").arg(MinRecBlockSize), QString::number(recBlockSize_));
}

void clsWavFile::RecBlockSizeInSamples(int32_t samples) {
    recBlockSize_ = samples >= MinRecBlockSize && samples <= MaxRecBlockSize && samples % MinRecBlockSize == 0
                        ? samples
                        : DefaultRecBlockSize;
}

// --- Recording ---------------------------------------------------------------------------------

bool clsWavFile::AskAboutUnsavedRecording() {
    if (!unsaved_) return true;
    if (!QFile::exists(tempFileName_)) {
        unsaved_ = false;  // gone: nothing waits
        RememberWaitingRecording();
        return true;
    }
    const int answer = Dialogs().MsgBox(QStringLiteral("The last recording has not been saved:\n") + tempFileName_ +
                                            QStringLiteral("\nSave it before recording? (No discards it.)"),
                                        MsgBoxStyle::YesNoCancel | MsgBoxStyle::Question, App::Title());
    if (answer == MsgBoxResult::Yes) {
        Save();
        return !unsaved_;
    }
    if (answer != MsgBoxResult::No) return false;
    if (const int error = DeleteFile(tempFileName_); error != 0) {
        Tell(QStringLiteral("Unable to discard the last recording ") + tempFileName_ + QStringLiteral("\n") + ErrorText(error));
        return false;
    }
    unsaved_ = false;
    statusOfMedia_ = WavMediaStatus::Nothing;
    RememberWaitingRecording();
    return true;
}

int32_t clsWavFile::OpenRecording() {
    if (isRecording_) return WavFileResult::AlreadyRecording;
    // The recording in the program's care first, in the folder it was recorded in; then one left
    // in the temporary file of the recordings folder now set (one chosen since start-up, say),
    // so that neither is lost or replaced without asking.
    if (!AskAboutUnsavedRecording()) return WavFileResult::Cancelled;
    const QString path = RecordingTempPath();
    RecoverRecording(path);
    if (!AskAboutUnsavedRecording()) return WavFileResult::Cancelled;
    CloseFile();
    tempFileName_ = path;

    wavSamplingRate_ = samplingRate_ / decimator_;  // a played file may have left its own rate
    rec_.Rate = wavSamplingRate_;
    rec_.Decimator = decimator_;
    rec_.BytesPerSample = bitsPerSample_ / 8;
    rec_.RecordRing.assign(2 * size_t(recBlockSize_), 0);
    // A write takes at most the whole ring.
    rec_.DiskBlock.assign(size_t(2 * recBlockSize_ / rec_.Decimator + 1) * size_t(rec_.BytesPerSample), 0);
    rec_.Staged = 0;
    if (rec_.Decimator > 1) {
        rec_.AntiAlias = std::make_unique<RateChangeFilter>(FilterPoints, samplingRate_, RateChangeFilter::Use::Decimation);
        rec_.FilterBlock.assign(2 * size_t(FilterPoints), 0.0f);
        rec_.Filtered.assign(size_t(FilterPoints), 0);
    }
    rec_.SamplesWritten = 0;
    rec_.DataSize = 0;
    logCount_ = 0;
    PublicVars.RecordingLog.assign(1, LogRecord{});
    samplesQueued_ = 0;
    totSamplesOut_ = 0;
    lastTunedFrequency_ = 0;
    bufferFull_ = false;
    RaiseSamplesPlayed(0);

    int32_t error = rec_.File.Create(tempFileName_);
    if (error == 0 && (error = rec_.File.WriteAt(0, WavFormat::Header(rec_.Rate, 8 * rec_.BytesPerSample, 1, 0))) != 0) {
        // A start that fails (a full disk) leaves nothing behind that the next start would trip on.
        rec_.File.Close();
        DeleteFile(tempFileName_);
    }
    if (error != 0) {
        rec_.File.Close();
        isRecording_ = false;
        return error;
    }
    isRecording_ = true;
    isClosed_ = false;
    isPaused_ = false;
    unsaved_ = true;
    lostReason_.clear();
    silentReason_.clear();
    RememberWaitingRecording();
    statusOfMedia_ = WavMediaStatus::Recording;
    playerMode_ = WavPlayerMode::Recording;
    saveFileName_.clear();
    ErrorPolicy::RunStep("clsWavFile.OpenRecording", [this] { NewLogRecord(SharedVFO().TunedFrequency()); });
    return 0;
}

int64_t clsWavFile::FileSamplesBefore(int64_t captureSample) const {
    return (captureSample + rec_.Decimator - 1) / rec_.Decimator;
}

void clsWavFile::NewLogRecord(int32_t TunedFrequency) {
    if (!isRecording_ || std::abs(int64_t(TunedFrequency) - lastTunedFrequency_) <= 999) return;
    const auto offset = int32_t(WavFormat::HeaderSize + FileSamplesBefore(samplesQueued_) * rec_.BytesPerSample);
    std::vector<LogRecord>& log = PublicVars.RecordingLog;
    log.resize(size_t(logCount_) + 1);
    LogRecord& record = log[size_t(logCount_)];
    record.Frequency = TunedFrequency;
    record.LogDate = QDateTime::currentDateTime();
    record.StartOffset = offset;
    if (logCount_ > 0) log[size_t(logCount_) - 1].EndOffset = offset;
    ++logCount_;
    lastTunedFrequency_ = TunedFrequency;
    log.emplace_back();
}

int32_t clsWavFile::UpdateWavHeader() {
    std::vector<LogRecord>& log = PublicVars.RecordingLog;
    const int64_t dataEnd = WavFormat::HeaderSize + rec_.DataSize;
    if (logCount_ > 0 && size_t(logCount_) <= log.size()) log[size_t(logCount_) - 1].EndOffset = int32_t(dataEnd + 1);
    const auto dataSize = uint32_t(rec_.DataSize);
    int32_t error = rec_.File.WriteAt(0, WavFormat::Header(rec_.Rate, 8 * rec_.BytesPerSample, 1, dataSize));
    if (error != 0) {
        rec_.File.Close();
        return error;
    }
    error = rec_.File.Truncate(dataEnd);
    if (error == 0) {
        error = rec_.File.WriteAt(dataEnd, QByteArray(WavFormat::Tag, WavFormat::TagSize) + WavFormat::CatalogueBytes(log));
    }
    return error;
}

int32_t clsWavFile::CloseRecording() {
    if (!rec_.File.IsOpen()) return WavFileResult::NoFileOpen;
    bool atLimit = false;
    WritePending(atLimit);
    int32_t result = 0;
    if (rec_.File.IsOpen()) {
        result = UpdateWavHeader();
        rec_.File.Close();
    }
    rec_.RecordRing = {};
    rec_.DiskBlock = {};
    rec_.AntiAlias.reset();
    rec_.FilterBlock = {};
    rec_.Filtered = {};
    PublicVars.RecordingLog.assign(1, LogRecord{});
    samplesQueued_ = 0;
    totSamplesOut_ = 0;
    bufferFull_ = false;
    isClosed_ = true;
    isRecording_ = false;
    isPaused_ = false;
    TellNotice();
    return result;
}

void clsWavFile::StopRecordingAfter(const QString& message) {
    CloseRecording();
    playerMode_ = WavPlayerMode::Stopped;
    Tell(message);
}

void clsWavFile::Save() {
    // Dropped when entered again: the save in progress writes what is recorded.
    BusyGuard busy(saveBusy_);
    if (!busy) return;
    if (lastDirectory_.isEmpty()) lastDirectory_ = App::Path();
    if (!unsaved_) return;

    // A recording recovered at start-up, left by Close or closed by a save that went no further
    // is already complete in the temporary file, and what plays meanwhile (another file) plays on.
    const bool open = rec_.File.IsOpen();
    if (open) {
        const int32_t result = CloseRecording();
        if (result != 0) {
            Tell(QStringLiteral("Unable to close temporary file ") + tempFileName_ +
                 QStringLiteral("\n Please report this problem to Dorur\n Error Code=") + QString::number(int16_t(result)));
            return;
        }
        // Playing the recording in progress ends with it.
        ClosePlayer();
        isRecording_ = false;
        PlayerMode(WavPlayerMode::Stopped);
        isPaused_ = true;
    }

    if (!QFile::exists(tempFileName_)) {
        Tell(QStringLiteral("Unable to save the recording: its temporary file ") + tempFileName_ +
             QStringLiteral(" no longer exists") +
             (lostReason_.isEmpty() ? QStringLiteral(".") : QStringLiteral("\n(") + lostReason_ + QStringLiteral(").")));
        unsaved_ = false;
        statusOfMedia_ = WavMediaStatus::Nothing;
        RememberWaitingRecording();
        return;
    }

    // No sound in it: no file is made as if there were. Unless the recorder knows another cause,
    // none came in: the receiver was off all along.
    if (RecordedBytes(tempFileName_) == 0) {
        Tell(QStringLiteral("Nothing has been recorded, so there is nothing to save: ") +
             (silentReason_.isEmpty() ? QStringLiteral("no audio came in (the receiver was off).\nSwitch the receiver on (On) "
                                                       "to record what it hears.")
                                      : silentReason_ + QStringLiteral(".")));
        DeleteFile(tempFileName_);
        unsaved_ = false;
        statusOfMedia_ = WavMediaStatus::Nothing;
        RememberWaitingRecording();
        return;
    }

    QString name = saveFileName_;
    if (name.isEmpty()) {
        clsComDlg& dialog = PublicVars.ComDlg();
        dialog.AllowMultiSelect(false);
        dialog.DialogTitle(QStringLiteral("Select Filename to Save Recording"));
        dialog.Directory(lastDirectory_);
        dialog.Filename(QStringLiteral("untitled.wav"));
        dialog.Extension(QStringLiteral("*.wav"));
        dialog.Filter(QStringLiteral("Sound Files (*.wav)|*.wav"));
        dialog.ReadOnlyIsVisible(false);
        // A cancelled dialog names nothing, so nothing is replaced.
        if (dialog.ShowSave()) name = dialog.Filename();
        if (!name.isEmpty() && !EndsInWav(name)) name += QStringLiteral(".wav");
    }
    if (name.isEmpty()) return;

    // A file of that name is replaced only by the whole recording: when the move fails, both stay.
    if (const int error = MoveFile(tempFileName_, name); error != 0) {
        Tell(QStringLiteral("Problem creating ") + name + QStringLiteral("\nSystem Reported Error Code ") +
             QString::number(error) + QStringLiteral("\n") + ErrorText(error) +
             QStringLiteral("\nThe recording is kept in ") + tempFileName_);
        return;
    }
    lastDirectory_ = name.left(name.lastIndexOf(QChar('/')));
    saveFileName_ = name;
    unsaved_ = false;
    RememberWaitingRecording();
    statusOfMedia_ = WavMediaStatus::Saved;
    if (playerMode_ != WavPlayerMode::Paused) isPaused_ = false;  // a paused playback stays paused
}

void clsWavFile::RecoverRecording(const QString& path) {
    RecordingFile file;
    const auto refuse = [&path](const QString& why) {
        ErrorPolicy::TraceLine(QStringLiteral("clsWavFile.RecoverRecording:") + path + QStringLiteral(" not taken over: ") + why);
    };
    // A link or a file that is not ours is neither followed nor rewritten.
    if (const int error = file.OpenOwn(path); error != 0) {
        if (error != ENOENT) refuse(ErrorText(error));
        return;
    }
    const int64_t length = file.Length();
    QByteArray header(WavFormat::HeaderSize, '\0');
    size_t got = 0;
    const bool read = file.ReadAt(0, header.data(), size_t(header.size()), got) == 0;
    // A start that ended before its header was whole (a full disk, the program killed) left a
    // file without a sample: nothing to keep, and in the way of the next start.
    if (read && int64_t(got) < WavFormat::HeaderSize &&
        QByteArrayView("RIFF").startsWith(header.first(std::min<qsizetype>(qsizetype(got), 4)))) {
        file.Close();
        const int error = DeleteFile(path);
        ErrorPolicy::TraceLine(QStringLiteral("clsWavFile.RecoverRecording:") + path +
                               (error == 0 ? QStringLiteral(" held no sample: removed")
                                           : QStringLiteral(" holds no sample but cannot be removed: ") + ErrorText(error)));
        return;
    }
    if (!read || int64_t(got) < WavFormat::HeaderSize || !WavFormat::IsRecordingHeader(header)) {
        refuse(QStringLiteral("it holds no recording of this program"));
        return;
    }
    tempFileName_ = path;
    silentReason_.clear();

    // A closed recording has the tag and its catalogue right behind its data, every record
    // ended. One that was still open has them there too, its running record not yet ended, as
    // the last write left them; or, killed before its first record, nothing.
    const int64_t dataSize = DataSizeOf(header);
    const int64_t trailerAt = WavFormat::HeaderSize + dataSize;
    QByteArray trailer(std::clamp<int64_t>(length - trailerAt, 0, WavFormat::MaxCatalogueBytes), '\0');
    const bool tagged = file.ReadAt(trailerAt, trailer.data(), size_t(trailer.size()), got) == 0 &&
                        trailer.first(qsizetype(got)).startsWith(QByteArrayView(WavFormat::Tag, WavFormat::TagSize));
    std::vector<LogRecord> cues = tagged ? WavFormat::ReadCatalogue(trailer.first(qsizetype(got))) : std::vector<LogRecord>{};
    const auto running = std::find_if(cues.begin(), cues.end(), [](const LogRecord& cue) { return cue.EndOffset == 0; });
    if (!tagged || running != cues.end()) {
        const int64_t bytesPerSample = uint8_t(header[34]) == 8 ? 1 : 2;
        const int64_t data =
            tagged ? dataSize : std::min((length - WavFormat::HeaderSize) / bytesPerSample * bytesPerSample, maxDataSize_);
        const int64_t end = WavFormat::HeaderSize + data;
        if (running != cues.end()) running->EndOffset = int32_t(end + 1);
        if (data == 0) {
            // Ended before its first write: there is no sound to keep.
            const QString found = QStringLiteral("A recording that was not closed when the program ended was found in\n") +
                                  path + QStringLiteral("\nbut it holds no sound: the program ended before any was written.");
            file.Close();
            if (DeleteFile(path) == 0) {
                Tell(found + QStringLiteral("\nThere is nothing to keep; it has been removed."));
                return;
            }
            silentReason_ = QStringLiteral("the recording left in ") + path +
                            QStringLiteral(" holds no sound (the program ended before any was written)");
            Tell(found);
        } else {
            int error = file.Truncate(end);
            if (error == 0) error = file.WriteAt(WavFormat::RiffSizeOffset, WavFormat::RiffSizeField(uint32_t(data)));
            if (error == 0) error = file.WriteAt(WavFormat::DataSizeOffset, WavFormat::DataSizeField(uint32_t(data)));
            if (error == 0) {
                error = file.WriteAt(end, QByteArray(WavFormat::Tag, WavFormat::TagSize) + WavFormat::CatalogueBytes(cues));
            }
            if (error != 0) {
                ErrorPolicy::TraceLine(QStringLiteral("clsWavFile.init:cannot repair ") + tempFileName_ +
                                       QStringLiteral(": ") + ErrorText(error));
            }
            Tell(QStringLiteral("A recording that was not closed when the program ended has been recovered from ") +
                 tempFileName_ + QStringLiteral(".\nUse Save to keep it."));
        }
    } else if (dataSize == 0) {
        silentReason_ = QStringLiteral("the recording left in ") + path + QStringLiteral(" holds no sound");
    }
    unsaved_ = true;
    lostReason_.clear();
    statusOfMedia_ = WavMediaStatus::Recording;
}

int clsWavFile::CarryOnIn(const QString& path) {
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(path.left(path.lastIndexOf(QChar('/')))).toStdString(), made);
    int error = made.value();
    RecordingFile fresh;
    if (error == 0) error = fresh.Create(path);
    // The open file still holds everything recorded so far.
    if (error == 0 && (error = rec_.File.CopyTo(fresh)) != 0) {
        fresh.Close();
        DeleteFile(path);
    }
    if (error == 0) rec_.File.Swap(fresh);  // the nameless file closes with `fresh`
    return error;
}

int32_t clsWavFile::CarryOnInNewFile() {
    if (!lostReason_.isEmpty()) return WavFileResult::RecordingLost;
    const QString folder = tempFileName_.left(tempFileName_.lastIndexOf(QChar('/')));
    const QString removed = QFileInfo(folder).isDir() ? QStringLiteral("temporary file ") + tempFileName_
                                                      : QStringLiteral("recordings folder ") + folder;
    const int error = CarryOnIn(tempFileName_);
    if (error == 0) {
        notice_ = QStringLiteral("The ") + removed + QStringLiteral(" was removed while recording.\nIt has been made again; the recording goes on in ") +
                  tempFileName_ + QStringLiteral(" with everything recorded so far.");
        return 0;
    }
    // Where it cannot be made again (a file in its place, a full disk), the recording goes on in
    // the settings folder, the one folder the program keeps for itself.
    const QString fallback = SettingsFolder() + QStringLiteral("/") + TempName;
    const int elsewhere = CarryOnIn(fallback);
    if (elsewhere == 0) {
        tempFileName_ = fallback;
        RememberWaitingRecording();
        notice_ = QStringLiteral("The ") + removed + QStringLiteral(" was removed while recording and cannot be made again: ") +
                  ErrorText(error) + QStringLiteral(".\nThe recording goes on in ") + fallback +
                  QStringLiteral(" with everything recorded so far; Save keeps it where you choose.");
        return 0;
    }
    lostReason_ = QStringLiteral("the ") + removed + QStringLiteral(" was removed while recording and the recording could go on neither there (") +
                  ErrorText(error) + QStringLiteral(") nor in ") + fallback + QStringLiteral(" (") + ErrorText(elsewhere) + QStringLiteral(")");
    notice_ = QStringLiteral("Recording stopped: ") + lostReason_ + QStringLiteral("\nWhat was recorded is lost.");
    return WavFileResult::RecordingLost;
}

void clsWavFile::TellNotice() {
    if (notice_.isEmpty() || writeBusy_ || writeTimerBusy_) return;
    Tell(std::exchange(notice_, QString()));
}

// --- Modes -------------------------------------------------------------------------------------

void clsWavFile::Pause() {
    if (playerMode_ == WavPlayerMode::Paused) {
        isPaused_ = false;
        playerMode_ = previousPlayerMode_;
    } else {
        previousPlayerMode_ = playerMode_;
        playerMode_ = WavPlayerMode::Paused;
        isPaused_ = true;
    }
}

void clsWavFile::StopPlayer() {
    // Stopped while the end was being heard, it plays again from the start as after its end.
    if (player_.DataEnded) Rewind();
    playerMode_ = WavPlayerMode::Stopped;
    isPaused_ = false;
}

int32_t clsWavFile::CloseFile() {
    // A recording is never cut off: it is closed with its header and catalogue.
    CloseRecording();
    const int32_t error = player_.File.Close();
    ClosePlayer();
    if (error != 0) {
        PlayerMode(WavPlayerMode::Closed);
        return error;
    }
    recordFileName_.clear();
    PlayerMode(WavPlayerMode::Closed);
    isClosed_ = true;
    isRecording_ = false;
    isPaused_ = false;
    return 0;
}

void clsWavFile::RaiseSamplesPlayed(int64_t count) {
    if (Events.SamplesPlayed) Events.SamplesPlayed(0, count);
}
