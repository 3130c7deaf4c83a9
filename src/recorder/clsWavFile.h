#pragma once
// The WAV recorder and player. While recording, each block of demodulated audio is copied into a
// memory ring (for a lower recording rate low-passed under its Nyquist frequency first) and the
// write timer puts it on disk, decimated to the recording rate, into the temporary file, with a
// catalogue of the frequencies heard. While playing, each block handed to the receive chain comes
// from a second ring, zero-stuffed up to the capture rate, which the read timer keeps filled one
// half ahead. The block path never touches the disk.
//
// Crash safety: whenever half a second of samples waits, the write timer writes it and rewrites
// the header's sizes and the catalogue behind the data, so a killed program loses at most the
// last half second and none of its cues; the next start repairs a temporary file left unclosed.
// An unsaved recording in the temporary file is never deleted without asking.

#include "app/OneShotTimer.h"
#include "app/WavFileService.h"
#include "dsp/AlignedVector.h"
#include "dsp/RateChangeFilter.h"
#include "recorder/RecordingFile.h"
#include "recorder/WavFormat.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace WavMediaStatus {
enum : int32_t { Nothing = 0, Loaded = 1, Recording = 3, Saved = 4 };
}

// The recorder's results besides 0 (success) and positive system error numbers.
namespace WavFileResult {
enum : int32_t {
    WriteBusy = -32767,         // WriteToDisk entered while it runs
    AlreadyRecording = -32766,  // OpenRecording while recording
    NoFileOpen = -32765,        // CloseRecording with no recording open
    NotRecording = -32764,      // WriteToDisk while not recording
    NothingToWrite = -32762,    // WriteToDisk with no samples waiting
    AddNotRecording = -32761,   // AddSamples while not recording
    NotPlaying = -32760,        // AddSamples while paused or stopped; GetNextSamples while not playing
    Cancelled = -32759,         // OpenRecording: the user kept the unsaved recording
    NotPlayable = -32758,       // OpenFile: the file is no WAV file the player plays
    RecordingLost = -32757,     // WriteToDisk: the temporary file lost its name and could not be made again
};
}

class clsWavFile : public WavFileService {
public:
    // What the owner hears; each may be left empty.
    struct EventHandlers {
        // The data's end: for a file that does not loop once the sound card has played it (the
        // player has stopped); for a looping one at each join, while it plays on.
        std::function<void()> PlayEnd;
        std::function<void(int32_t NumberOfTracks)> CatalogueLoaded;
        std::function<void(int64_t RecordingOffsetInBytes)> DiskRead;
        std::function<void(int32_t CurrentTrack, int64_t numsamples)> SamplesPlayed;
        // The recording stopped of itself (a write that failed, the largest size reached), the
        // user told why; it waits to be saved.
        std::function<void()> RecordingStopped;
    };

    clsWavFile();
    ~clsWavFile() override;
    clsWavFile(const clsWavFile&) = delete;
    clsWavFile& operator=(const clsWavFile&) = delete;

    EventHandlers Events;

    // Reads the settings of section Name, then takes over the recording left unsaved last time,
    // in the folder it was recorded in, or else one left in the temporary file of
    // PublicVars.SaveRecordingsPath (repairing it when the program ended without closing it).
    // The load step calls it once, with the recordings folder restored.
    void init();
    // The unload's step: closes a recording (it stays, unsaved, in the temporary file), closes a
    // played file and writes the settings.
    void Release();

    // The temporary recording file: "~DorurWAV.TMP" in PublicVars.SaveRecordingsPath (the
    // program folder when that is empty).
    static QString RecordingTempPath();

    // --- Recording ---
    // Starts a recording in the temporary file of the recordings folder now set, after asking
    // about an unsaved recording (the one in the program's care, wherever it lies, then one left
    // in that folder). 0, AlreadyRecording, Cancelled, or the error number of the temporary file.
    int32_t OpenRecording();
    // Writes what waits, the header and the catalogue, and closes the file; 0, NoFileOpen or the
    // error number of the final header write.
    int32_t CloseRecording();
    int32_t AddSamples(const int16_t* samples, int32_t count) override;
    int32_t WriteToDisk();
    // Starts a catalogue record when recording and dHz lies 1000 or more from the last one.
    void NewLogRecord(int32_t TunedFrequency);
    // Writes the header for the data written and appends the tag and the catalogue.
    int32_t UpdateWavHeader();
    // Names the unsaved recording through the save dialog and moves it there.
    void Save();

    // --- Playback ---
    // Asks for a file to play; its path, or empty.
    QString LoadMedia();
    // Opens Filename for playback: its length, the error number, or NotPlayable.
    int64_t OpenFile();
    // Plays the opened file on, or from its start after its end: the file length, or 0.
    int64_t Play();
    // Plays the recording in progress from its start, through a handle of its own.
    int64_t RecordPlayback();
    int64_t PlayRecording();
    int32_t GetNextSamples(int16_t* samples, int32_t count) override;
    bool DataEnded() const override { return player_.DataEnded; }
    // Ends the playback whose data has ended (the owner hears PlayEnd); nothing otherwise.
    void FinishPlayback() override;
    void SoundStopped(int64_t unheardFrames) override;
    int32_t ReadFromDisk();
    // Plays the opened file from catalogue record Index; only while playing it.
    void PlayFrom(int32_t Index);

    void Pause();
    void StopPlayer();
    int32_t CloseFile();

    // The owner's disk timers: tmrRecorderWrite, armed for 2 ms when samples wait to be written,
    // and tmrPlaybackRead, armed for 4 ms when a playback half is to be read. Their ticks call the
    // handlers below. Not owned; without them nothing is armed.
    OneShotTimer* RecorderWriteTimer() const { return recorderWrite_; }
    void RecorderWriteTimer(OneShotTimer* timer) { recorderWrite_ = timer; }
    OneShotTimer* PlaybackReadTimer() const { return playbackRead_; }
    void PlaybackReadTimer(OneShotTimer* timer) { playbackRead_ = timer; }
    void tmrRecorderWrite_Timer();
    void tmrPlaybackRead_Timer();

    // --- Properties ---
    QString Name() const { return name_; }
    void Name(const QString& value) { name_ = value; }
    int32_t PlayerMode() const override { return playerMode_; }
    // Keeps the mode it replaces as the previous mode.
    void PlayerMode(int32_t mode);
    int32_t StatusOfMedia() const { return statusOfMedia_; }
    void StatusOfMedia(int32_t value) { statusOfMedia_ = value; }
    bool IsRecording() const { return isRecording_; }
    bool IsPaused() const { return isPaused_; }
    void IsPaused(bool value) { isPaused_ = value; }
    bool IsClosed() const { return isClosed_; }
    // Only a playback opening the transport does not use sets it; never here.
    bool IsPlaying() const override { return false; }
    bool PlaybackPaused() const override;
    // The upsampling factor of the file played.
    int32_t PlaybackGain() const override;
    int64_t PlaybackStarts() const override { return player_.Starts; }
    // A whole ring half waits to be written.
    bool BufferFull() const { return bufferFull_; }
    // The temporary file holds a recording not yet saved.
    bool UnsavedRecording() const { return unsaved_; }
    QString Filename() const { return filename_; }
    void Filename(const QString& path) { filename_ = path; }
    QString FileShortName() const { return fileShortName_; }
    QString RecordFileName() const { return recordFileName_; }
    void RecordFileName(const QString& path) { recordFileName_ = path; }
    QString LastDirectory() const { return lastDirectory_; }
    void LastDirectory(const QString& folder) { lastDirectory_ = folder; }
    QString SaveFileName() const { return saveFileName_; }
    QString TempFileName() const { return tempFileName_; }
    void TempFileName(const QString& path) { tempFileName_ = path; }
    int32_t LastTunedFrequency() const { return lastTunedFrequency_; }
    bool PlayEnd() const { return player_.PlayEnd; }
    bool Looping() const { return looping_; }
    void Looping(bool value) { looping_ = value; }

    // The sound card's rate, which recordings are made at (the load sets it).
    static constexpr int32_t CaptureRate = 48000;
    static constexpr int32_t MaxDecimator = 16;
    static constexpr int32_t MinRecBlockSize = 2048;
    static constexpr int32_t MaxRecBlockSize = 1 << 22;

    int32_t SamplingRate() const { return samplingRate_; }
    void SamplingRate(int32_t hz);
    // 1, 2, 4, 8 or 16 (other values are ignored); sets WavSamplingRate = SamplingRate \ Decimator.
    int32_t Decimator() const { return decimator_; }
    void Decimator(int32_t value);
    // The values the two keys may take.
    static constexpr int32_t Decimators[] = {1, 2, 4, 8, MaxDecimator};
    static constexpr int32_t SampleSizes[] = {8, 16};
    // The settings' setter: a stored value that is no whole number of 2048 samples is reported
    // and not used.
    void StoredRecBlockSize(int32_t samples);
    int32_t WavSamplingRate() const { return wavSamplingRate_; }
    void WavSamplingRate(int32_t hz) { wavSamplingRate_ = hz; }
    // 16, or 8 for unsigned 8-bit samples; other values are ignored.
    int32_t BitsPerSample() const { return bitsPerSample_; }
    void BitsPerSample(int32_t bits);
    // The recorder writes one channel; other values are ignored.
    int32_t NumChannels() const { return 1; }
    void NumChannels(int32_t) {}
    // A multiple of MinRecBlockSize up to MaxRecBlockSize; anything else gives 131072.
    int32_t RecBlockSizeInSamples() const { return recBlockSize_; }
    void RecBlockSizeInSamples(int32_t samples);
    int32_t PlayBlockSizeInSamples() const { return PlayBlockSize; }

    // Recording counters: capture-rate samples handed over, file samples written.
    int64_t SamplesQueued() const { return samplesQueued_; }
    int64_t TotSamplesOut() const { return totSamplesOut_; }
    int32_t LogCount() const { return logCount_; }
    // Playback: file samples played, the 1-based position of the next read, the file's length.
    int64_t numsamples() const { return player_.numsamples; }
    void numsamples(int64_t count) { player_.numsamples = count; }
    int64_t FilePosition() const { return player_.FilePosition; }
    int64_t FileSize() const { return player_.FileSize; }
    int32_t TrackCount() const { return player_.TrackCount; }
    // A file is open for playback.
    bool FileOpen() const { return player_.File.IsOpen(); }
    // Bytes a sample of the opened file takes: 2, or 1 for 8-bit files.
    int32_t FileBytesPerSample() const { return player_.Format.BytesPerSample; }

    // The largest data size a recording reaches before it is closed: the 32-bit limit of the
    // catalogue's offsets. Tests shrink it.
    int64_t MaxDataSize() const { return maxDataSize_; }
    void MaxDataSize(int64_t bytes) { maxDataSize_ = bytes; }

private:
    static constexpr int32_t PlayBlockSize = 32768;
    static constexpr int32_t DefaultRecBlockSize = 131072;
    // The block of the decimation filter: the block loop's block, so that each block handed over
    // is filtered and queued at once; blocks of other lengths are filtered in pieces of it.
    static constexpr int32_t FilterPoints = 2048;

    // The recording: its file, ring and counters. Capture-rate sample s lives in the ring at
    // s mod its size; the file holds every Decimator-th one of those written, s = 0, D, 2D, ...
    struct Recording {
        RecordingFile File;
        // The format, fixed for the recording's life.
        int32_t Rate = 48000;
        int32_t Decimator = 1;
        int32_t BytesPerSample = 2;
        std::vector<int16_t> RecordRing;
        std::vector<char> DiskBlock;  // the decimated samples of one write, as file bytes
        // Decimated, the recording is first rid of what lies above its Nyquist frequency, which
        // would fold back under it. The samples of a filter block not yet full wait in it.
        std::unique_ptr<RateChangeFilter> AntiAlias;
        AlignedVector<float> FilterBlock;  // 2 x FilterPoints: the block and the filter's room
        std::vector<int16_t> Filtered;     // the filtered block, as the ring takes it
        int32_t Staged = 0;                // capture samples waiting in FilterBlock
        int64_t SamplesWritten = 0;   // capture-rate samples taken out of the ring
        int64_t DataSize = 0;         // bytes of samples in the file
    };
    // The playback: its own handle, ring and counters, so that playing the recording in progress
    // leaves the recording untouched.
    struct Playback {
        RecordingFile File;
        WavFormat::PlayableFile Format;
        std::vector<int16_t> PlaybackRing;  // two halves of HalfSize file samples
        std::vector<char> PlaybackReadBlock;
        int32_t HalfSize = 0;
        int32_t FillHalf = 0;     // the half the next read fills
        int32_t DrainHalf = 0;    // the half being played
        int32_t DrainOffset = 0;  // file samples played from it
        int64_t DrainSample = 0;  // the data's sample at the play position, counted from its first
        bool DataEnded = false;     // the last sample is out; silence until FinishPlayback
        bool ReadDue = false;       // the half behind the one playing is to be read
        int64_t SeekPosition = 0;   // 1-based: both halves are to be read from there; 0 = none
        bool Primed = false;        // the ring holds the file's samples at the play position
        bool PlayEnd = false;
        int64_t FilePosition = 45;  // 1-based position of the next read
        int64_t FileSize = 0;
        int64_t numsamples = 0;
        int32_t TrackCount = 0;
        int64_t Starts = 0;  // changes at each Play and each seek
        // The last blocks handed out (block k at k mod the size), and the blocks handed out since
        // the play position last moved otherwise.
        struct Handout {
            int64_t From = 0;     // the data's sample it began at
            int32_t Samples = 0;  // of the data it carried, on across a loop's join
            int32_t Frames = 0;   // its length, data or silence
        };
        std::array<Handout, 64> Handouts{};
        int64_t Handed = 0;
    };

    // Copies samples into the ring and arms the write when enough waits.
    void Queue(const int16_t* samples, int32_t count);
    // File samples of the recording that stand before capture sample captureSample.
    int64_t FileSamplesBefore(int64_t captureSample) const;
    // Writes every sample waiting in the ring, as far as MaxDataSize allows (atLimit tells when it
    // did not); 0 or the error number.
    int32_t WritePending(bool& atLimit);
    void StopRecordingAfter(const QString& message);
    // Arms a one-shot timer unless it is armed already.
    static void Arm(OneShotTimer* timer, int32_t ms);
    static void Disarm(OneShotTimer* timer);

    // Opens a file for playback and sizes the ring for its rate: the file length, the error number
    // or NotPlayable (the user told why).
    int64_t OpenPlayer(const QString& path);
    // Both halves are read from the 1-based position at the read timer's next tick.
    void RequestPrime(int64_t position);
    // The data's sample at the 1-based position, within the data.
    int64_t SampleAt(int64_t position) const;
    // Reads the half FillHalf; on failure the file is closed and playback ended.
    int32_t ReadHalf();
    // The next Play starts the file again.
    void Rewind();
    void EndPlayback();
    void ClosePlayer();
    // Save, discard or keep the unsaved recording; false when it is kept (the user cancelled, or
    // the save went no further).
    bool AskAboutUnsavedRecording();
    // Takes over a recording left in the temporary file `path`; repairs its header when needed.
    // Only the program's own file is taken over: no link, no file that is not a recording.
    void RecoverRecording(const QString& path);
    // Stores where the unsaved recording lies, so that the next start finds it.
    void RememberWaitingRecording() const;
    // The temporary file lost its name while recording: makes its folder again and goes on in a
    // new temporary file holding what was recorded so far, or else in one in the settings folder.
    // 0, or RecordingLost when neither can be made (the user is told either way).
    int32_t CarryOnInNewFile();
    // Makes the file `path` (and its folder) with what the recording holds so far and goes on in
    // it; 0 or the error number, when the recording stays where it was.
    int CarryOnIn(const QString& path);
    // Shows notice_ once no write is under way, so that the writes go on while the box is open.
    void TellNotice();
    void RaiseSamplesPlayed(int64_t count);

    Recording rec_;
    Playback player_;
    OneShotTimer* recorderWrite_ = nullptr;
    OneShotTimer* playbackRead_ = nullptr;

    QString name_ = QStringLiteral("clsWavFile");
    int32_t playerMode_ = WavPlayerMode::Closed;
    int32_t previousPlayerMode_ = WavPlayerMode::Closed;
    int32_t statusOfMedia_ = WavMediaStatus::Nothing;
    bool isRecording_ = false;
    bool isPaused_ = false;
    bool isClosed_ = true;
    bool bufferFull_ = false;
    bool unsaved_ = false;
    bool looping_ = false;
    QString filename_;
    QString fileShortName_;
    QString recordFileName_;
    QString lastDirectory_;
    QString saveFileName_;
    QString tempFileName_;
    QString lostReason_;  // why the recording's temporary file is gone, when the program knows
    QString silentReason_;  // why the recording holds no sound, when not for want of audio coming in
    QString notice_;      // what the writes have to tell the user
    int32_t lastTunedFrequency_ = 0;
    int32_t samplingRate_ = 48000;
    int32_t decimator_ = 1;
    int32_t wavSamplingRate_ = 48000;
    int32_t bitsPerSample_ = 16;
    int32_t recBlockSize_ = DefaultRecBlockSize;
    int64_t samplesQueued_ = 0;
    int64_t totSamplesOut_ = 0;
    int32_t logCount_ = 0;
    int64_t maxDataSize_;

    bool saveBusy_ = false;
    bool writeBusy_ = false;
    bool readBusy_ = false;
    bool getNextBusy_ = false;
    bool writeTimerBusy_ = false;
    bool readTimerBusy_ = false;
};
