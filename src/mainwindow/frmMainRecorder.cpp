// The recorder panel: the transport buttons, the recording's rate and sample size, the elapsed
// time and sample count, and the cue list laid over the presets while a file is loaded.

#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "platform/UserDialogs.h"
#include "platform/VBColour.h"
#include "platform/VBError.h"
#include "recorder/CueList.h"
#include "recorder/clsWavFile.h"
#include "recorder/frmRecordFileError.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace {

constexpr const char* Where = "frmMain.cmdWavCtls_Click";

enum : int16_t { Record, Play, Pause, Stop, NextTrack, PreviousTrack, Loop, Open, Save, Close };

constexpr int32_t Red = 0xFF;
constexpr int32_t Yellow = 0xFFFF;
constexpr int32_t LockedColour = 0xC0C000;  // darker cyan: the options are locked while recording
constexpr int32_t FreeColour = 0xFFFF00;

// The rates of the rate options, in order.
constexpr int32_t OptionRates[] = {48000, 24000, 12000, 6000, 3000};

// Back to the button face colour.
void FaceColour(QPushButton& button) { button.setPalette(QPalette()); }

void Highlighted(QPushButton& button, bool on) {
    if (on) BackColour(button, Red);
    else FaceColour(button);
}

// An option of the recording's format is taken while no recording is open; otherwise the one
// taken last is selected again.
template <size_t Count, typename Take>
void TakeOption(const clsWavFile& wav, int16_t& taken, const std::array<QRadioButton*, Count>& options, int16_t index,
                Take take) {
    if (!wav.IsClosed()) {
        SetQuietly(*options[size_t(taken)], true);
        return;
    }
    take();
    taken = index;
}

}  // namespace

void frmMain::ConnectRecorderHandlers() {
    for (size_t i = 0; i < cmdWavCtls.size(); ++i) {
        connect(cmdWavCtls[i], &QPushButton::clicked, this, [this, i] { cmdWavCtls_Click(int16_t(i)); });
    }
    connect(lstRecordingLogs, &QListWidget::currentRowChanged, this, [this] { lstRecordingLogs_Click(); });
    connect(txtRecordFileName, &QLineEdit::editingFinished, this, &frmMain::txtRecordFileName_LostFocus);
    txtRecordFileName->setReadOnly(true);
    txtRecordingLogHeaders->setReadOnly(true);
    WavCtlsEnabled(WavCtlsState::Closed);
}

void frmMain::ConnectRecorderEvents() {
    clsWavFile::EventHandlers& events = Recorder().Events;
    events.PlayEnd = [this] { WavFile_PlayEnd(); };
    events.CatalogueLoaded = [this](int32_t tracks) { WavFile_CatalogueLoaded(tracks); };
    events.DiskRead = [this](int64_t offset) { WavFile_DiskRead(offset); };
    events.SamplesPlayed = [this](int32_t track, int64_t count) { WavFile_SamplesPlayed(track, count); };
    events.RecordingStopped = [this] { WavFile_RecordingStopped(); };
}

clsWavFile& frmMain::Recorder() {
    if (wavFile_ == nullptr) throw NoObjectError("frmMain.WavFile");
    return *wavFile_;
}

void frmMain::WavCtlsEnabled(WavCtlsState state) {
    // Buttons 0 to 9, "1" enabled.
    static constexpr const char* Rows[] = {
        "1000000100",  // Closed: after loading and after Close
        "0111000011",  // Recording: after Record, and Play while recording
        "0111111101",  // Playing a loaded file
        "1111000011",  // StoppedRecording
        "1111111111",  // Stopped
        "1111111101",  // Opened: after Open and Save
    };
    const char* row = Rows[int(state)];
    for (size_t i = 0; i < cmdWavCtls.size(); ++i) cmdWavCtls[i]->setEnabled(row[i] == '1');
    if (wavFile_ == nullptr) return;
    // Each button only where it has something to act on. Save while there is a recording to save:
    // the one open, or one waiting (after a save that failed, one recovered at start-up, one left
    // by Close), whatever file is loaded meanwhile; never for a played file.
    const clsWavFile& wav = *wavFile_;
    cmdWavCtls[Save]->setEnabled(wav.IsRecording() || wav.UnsavedRecording());
    // The buttons that play, pause, stop, seek and loop, while there is something to play.
    if (!wav.IsRecording() && !wav.FileOpen()) {
        for (const int16_t button : {Play, Pause, Stop, NextTrack, PreviousTrack, Loop}) {
            cmdWavCtls[size_t(button)]->setEnabled(false);
        }
    }
}

void frmMain::RecordOptionsLocked(bool locked) {
    const int32_t colour = locked ? LockedColour : FreeColour;
    for (QRadioButton* option : optRecordSamplePerBit) ForeColour(*option, colour);
    for (QRadioButton* option : optRecordSampleRate) ForeColour(*option, colour);
    ForeColour(*frRecordSampling, colour);
    ForeColour(*frRecordBitsPerSample, colour);
}

// The cause as the system gives it, and what to do about it where that is plain.
void frmMain::ShowRecordFileError(const QString& text, int32_t error) {
    const QString advice = error == RecordingFile::InUse ? QStringLiteral("\nClose the file in the other application") : QString();
    frmRecordFileError::Show(text + QStringLiteral("\n") + ErrorText(error) + advice, this);
}

void frmMain::cmdWavCtls_Click(int16_t index) {
    picWavCtlsOffFocus->setFocus();
    // A click made while one is handled (its dialog or the receiver's switch-on waiting) is handled
    // after it, each in turn.
    BusyGuard busy(wavCtlsBusy_, [this, index] { cmdWavCtls_Click(index); }, Keep::Each);
    if (!busy) return;
    const ErrorPolicy::Steps steps(Where);
    clsWavFile* wav = nullptr;
    if (!steps.Run([&] { wav = &Recorder(); })) return;

    switch (index) {
    case Record: {
        // A stopped or paused recording continues in its file.
        if (wav->IsRecording()) {
            steps.Run([&] {
                wav->IsPaused(false);
                wav->PlayerMode(WavPlayerMode::Recording);
            });
        } else {
            // The recorder keeps the unsaved recording's place and picks the new one itself.
            const int32_t result = wav->OpenRecording();
            // The user kept the unsaved recording of the temporary file.
            if (result == WavFileResult::Cancelled) return;
            if (result != 0) {
                ShowRecordFileError(QStringLiteral("Unable to Create Temporary File ") + wav->TempFileName(), result);
                return;
            }
            txtRecordFileName->clear();
        }
        steps.Run([&] { RecordOptionsLocked(true); });
        WavCtlsEnabled(WavCtlsState::Recording);
        // Record leaves the receiver as it is (Stop switched it off): the user is told why the
        // recording stays empty.
        if (!PublicVars.PowerOn) {
            Dialogs().MsgBox(QStringLiteral("The receiver is off, so nothing is recorded until it is switched on (On)."),
                             MsgBoxStyle::OKOnly | MsgBoxStyle::Information, App::Title());
        }
        break;
    }
    case Play:
        if (wav->IsRecording()) {
            steps.Run([&] { wav->RecordPlayback(); });
            steps.Run([&] { wav->PlayRecording(); });
            // Its last write may have stopped it.
            WavCtlsEnabled(wav->IsRecording() ? WavCtlsState::Recording : WavCtlsState::Stopped);
        } else {
            PlayLoadedFile(*wav);
            // Play ends a pause as well.
            wav->IsPaused(false);
            FaceColour(*cmdWavCtls[Pause]);
        }
        optPwr[0]->setChecked(true);
        break;
    case Pause:
        steps.Run([&] { wav->Pause(); });
        Highlighted(*cmdWavCtls[Pause], wav->IsPaused());
        break;
    case Stop:
        StopTransport(*wav);
        break;
    case NextTrack:
    case PreviousTrack: {
        const int count = lstRecordingLogs->count();
        if (count == 0) break;
        const int step = index == NextTrack ? 1 : count - 1;
        const int line = (std::max(lstRecordingLogs->currentRow(), 0) + step) % count;
        lstRecordingLogs->setCurrentRow(line);
        steps.Run([&] { wav->PlayFrom(cueRecords_[size_t(line)]); });
        break;
    }
    case Loop:
        wav->Looping(!wav->Looping());
        Highlighted(*cmdWavCtls[Loop], wav->Looping());
        shpLooping->setVisible(wav->Looping());
        break;
    case Open: {
        QString chosen;
        steps.Run([&] { chosen = wav->LoadMedia(); });
        // Cancelled: what is loaded stays loaded, playing or not.
        if (chosen.isEmpty()) break;
        steps.Run([&] { wav->OpenFile(); });
        if (!wav->FileOpen()) {
            // Refused (the recorder said why) or none chosen: nothing is loaded, the file before
            // is closed too.
            ShowNothingLoaded();
            picRecorderTrackList->hide();
            WavCtlsEnabled(WavCtlsState::Closed);
            break;
        }
        txtRecordFileName->setText(wav->FileShortName());
        if (const auto option = std::find(std::begin(OptionRates), std::end(OptionRates), wav->WavSamplingRate());
            option == std::end(OptionRates)) {
            SelectNone(optRecordSampleRate);  // another rate leaves the read-out as it is
        } else {
            optRecordSampleRate[size_t(option - std::begin(OptionRates))]->setChecked(true);
        }
        // The sample size too, so that the panel shows the file as it is.
        optRecordSamplePerBit[wav->FileBytesPerSample() == 1 ? 1 : 0]->setChecked(true);
        steps.Run([&] { ShowCueList(); });
        WavCtlsEnabled(WavCtlsState::Opened);
        break;
    }
    case Save:
        if (wav->IsRecording() || wav->UnsavedRecording()) steps.Run([&] { wav->Save(); });
        // A file loaded meanwhile stays loaded, playing or not, and its read-outs stay.
        if (!wav->FileOpen()) ShowNothingLoaded();
        WavCtlsEnabled(wav->PlayerMode() == WavPlayerMode::Playing || wav->PlaybackPaused() ? WavCtlsState::Playing
                                                                                             : WavCtlsState::Opened);
        break;
    case Close: {
        if (wav->UnsavedRecording() &&
            Dialogs().MsgBox(QStringLiteral("Current Recording Not Saved\nDo you want to Save it ?"),
                             MsgBoxStyle::YesNo, App::Title()) == MsgBoxResult::Yes) {
            steps.Run([&] { wav->Save(); });
        }
        picRecorderTrackList->hide();
        // The recording left unsaved stays in the temporary file; the next Record asks about it.
        if (const int32_t error = wav->CloseFile(); error != 0) {
            ShowRecordFileError(QStringLiteral("Unable to Close ") + wav->RecordFileName(), error);
            cmdWavCtls[Pause]->setFocus();
            return;
        }
        ShowNothingLoaded();
        wav->IsPaused(false);
        RecordOptionsLocked(false);
        WavCtlsEnabled(WavCtlsState::Closed);
        break;
    }
    default: break;
    }
}

void frmMain::ShowNothingLoaded() {
    txtRecordFileName->clear();
    lblRecordTime->clear();
    lblRecordSize->clear();
}

void frmMain::PlayLoadedFile(clsWavFile& wav) {
    WavCtlsEnabled(WavCtlsState::Playing);
    ErrorPolicy::RunStep(Where, [&] { wav.Play(); });
}

void frmMain::StopTransport(clsWavFile& wav) {
    optPwr[1]->setChecked(true);
    WavCtlsEnabled(wav.IsRecording() ? WavCtlsState::StoppedRecording : WavCtlsState::Stopped);
    ErrorPolicy::RunStep(Where, [&] { wav.StopPlayer(); });
    FaceColour(*cmdWavCtls[Pause]);
}

void frmMain::optRecordSampleRate_Click(int16_t index) {
    clsWavFile& wav = Recorder();
    TakeOption(wav, sampleRateIndex_, optRecordSampleRate, index, [&] {
        wav.Decimator(1 << index);
        ShowRecordMBytesPerHr();
    });
}

void frmMain::optRecordSamplePerBit_Click(int16_t index) {
    clsWavFile& wav = Recorder();
    TakeOption(wav, samplePerBitIndex_, optRecordSamplePerBit, index, [&] {
        wav.BitsPerSample(index == 1 ? 8 : 16);
        ShowRecordMBytesPerHr();
    });
}

void frmMain::ShowRecordOptions() {
    const clsWavFile& wav = Recorder();
    const int32_t decimator = wav.Decimator();
    sampleRateIndex_ = int16_t(decimator >= 1 && decimator <= 16 ? VB::CLng(std::log2(double(decimator))) : 0);
    samplePerBitIndex_ = int16_t(wav.BitsPerSample() == 8 ? 1 : 0);
    SelectQuietly(optRecordSampleRate, sampleRateIndex_);
    SelectQuietly(optRecordSamplePerBit, samplePerBitIndex_);
    ShowRecordMBytesPerHr();
}

// Megabytes an hour of recording at the chosen rate and sample size, halves up: 330 at 48K and
// 16 bits, half that at 8 bits.
void frmMain::ShowRecordMBytesPerHr() {
    const clsWavFile& wav = Recorder();
    const double bytesPerHour = double(wav.WavSamplingRate()) * 3600.0 * (wav.BitsPerSample() / 8);
    lblRecordMBytesPerHr->setText(QString::number(int64_t(VB::Int(bytesPerHour / 1048576.0 + 0.5))));
}

void frmMain::txtRecordFileName_LostFocus() {
    clsWavFile& wav = Recorder();
    const QString present = wav.RecordFileName();
    const QString folder =
        present.isEmpty() ? App::Path() + QChar('/') : present.left(present.lastIndexOf(QChar('/')) + 1);
    wav.RecordFileName(folder + txtRecordFileName->text());
}

void frmMain::lstRecordingLogs_Click() {
    const int line = lstRecordingLogs->currentRow();
    if (line < 0 || size_t(line) >= cueRecords_.size()) return;
    ErrorPolicy::RunStep("frmMain.lstRecordingLogs_Click", [&] { Recorder().PlayFrom(cueRecords_[size_t(line)]); });
}

void frmMain::ShowCueList() {
    const QWidget& presets = *frPresets;
    BackColour(*picRecorderTrackList, BackColour(presets));
    picRecorderTrackList->setGeometry(presets.geometry());
    const int inner = picRecorderTrackList->contentsRect().width();
    txtRecordingLogHeaders->setGeometry(0, 0, inner, txtRecordingLogHeaders->height());
    txtRecordingLogHeaders->setFont(lstRecordingLogs->font());
    BackColour(*txtRecordingLogHeaders, int32_t(ToVB(lstRecordingLogs->palette().color(QPalette::Base))));
    ForeColour(*txtRecordingLogHeaders, Yellow);
    const int top = VB::CLng(txtRecordingLogHeaders->height() * 0.7);
    lstRecordingLogs->setGeometry(0, top, inner, presets.height() - top);
    lstRecordingLogs->raise();
    picRecorderTrackList->show();
    picRecorderTrackList->raise();
}

void frmMain::WavFile_CatalogueLoaded(int32_t NumberOfTracks) {
    const ErrorPolicy::Steps steps("frmMain.WavFile_CatalogueLoaded");
    lstRecordingLogs->clear();
    cueRecords_.clear();
    txtRecordingLogHeaders->setText(CueList::NoTracks);
    if (NumberOfTracks <= 0) return;
    txtRecordingLogHeaders->setText(CueList::Headers);
    steps.Run([&] {
        const clsWavFile& wav = Recorder();
        CueList::Lines lines =
            CueList::Make(PublicVars.RecordingLog, NumberOfTracks, wav.WavSamplingRate(), wav.FileBytesPerSample());
        cueRecords_ = std::move(lines.records);
        lstRecordingLogs->addItems(lines.text);
    });
    lstRecordingLogs->setCurrentRow(0);
}

void frmMain::WavFile_DiskRead(int64_t RecordingOffsetInBytes) {
    const std::vector<LogRecord>& log = PublicVars.RecordingLog;
    const int32_t tracks = std::min(wavFile_->TrackCount(), int32_t(log.size()));
    for (int32_t i = 0; i < tracks; ++i) {
        if (log[size_t(i)].StartOffset > RecordingOffsetInBytes || RecordingOffsetInBytes > log[size_t(i)].EndOffset) {
            continue;
        }
        const auto line = std::find(cueRecords_.begin(), cueRecords_.end(), i);
        if (line != cueRecords_.end()) {
            // The line follows the player; it is not a seek.
            const QSignalBlocker quiet(lstRecordingLogs);
            lstRecordingLogs->setCurrentRow(int(line - cueRecords_.begin()));
        }
        return;
    }
}

// Raised from inside the block path (a file that does not loop: once the sound card has played
// its last block), also while a transport click waits there (a file dialog, the sound card
// stopping): through that click's busy guard the restart or the stop would be skipped and the
// transport left showing a file that no longer plays. At a loop's join the player goes on with
// the first sample within the block: the first line is shown, not sought (its record need not
// start the file, and a seek would break the join). A file whose Loop came on after its end
// starts again on the running receiver; switching the receiver on from here could run inside its
// own switching off.
void frmMain::WavFile_PlayEnd() {
    clsWavFile& wav = *wavFile_;
    if (wav.PlayerMode() == WavPlayerMode::Playing || wav.PlayerMode() == WavPlayerMode::PlayingRecording) {
        const QSignalBlocker quiet(lstRecordingLogs);
        lstRecordingLogs->setCurrentRow(0);
        return;
    }
    if (wav.Looping()) {
        lstRecordingLogs->setCurrentRow(0);
        PlayLoadedFile(wav);
    } else {
        StopTransport(wav);
    }
    wav.numsamples(0);
}

// The recording stopped of itself: nothing records any more, the options are free again, and the
// recording waits to be saved.
void frmMain::WavFile_RecordingStopped() {
    RecordOptionsLocked(false);
    WavCtlsEnabled(WavCtlsState::Stopped);
}

void frmMain::WavFile_SamplesPlayed(int32_t, int64_t numsamples) {
    lblRecordSize->setText(VB::Format(double(numsamples), QStringLiteral("#,##0")));
    const int32_t rate = wavFile_->WavSamplingRate();
    if (rate > 0) lblRecordTime->setText(CueList::SecondsToHMS(float(numsamples) / float(rate)));
}
