/*
 * Runs the external DRM decoder beside the receiver. RunDREAM returns early when the option is
 * off, the path is empty or the process check finds a decoder; otherwise it builds the command
 * line, writes the settings file, starts the detached process and waits while messages are pumped.
 * The helpers get their input as parameters, and RunDREAM alone reads and changes PublicVars. The
 * pumping can bring control back into RunDREAM, so the guard on DreamStarting spans both the start
 * and the whole wait.
 */
#include "config/DecoderStart.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/SetupRXState.h"
#include "app/VFOService.h"
#include "config/DreamArgs.h"
#include "config/modIsProcessRunning.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/UserDialogs.h"
#include "receiver/RequireObject.h"
#include "receiver/RozadAV8.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <thread>

namespace DecoderStart {

namespace {

// Six rounds of 100 ms make a wait of at least 600 ms, plus the time the pumped handlers take.
constexpr int StartRounds = 6;
constexpr int64_t RoundTicks = Clock::TicksPerSecond / 10;  // 100 ms

void Trace(const QString& text) { ErrorPolicy::TraceLine(QStringLiteral("RunDREAM:") + text); }

// Sleeps, letting no other handler in, until the clock in use has moved on by `ticks`.
void Sleep(int64_t ticks) {
    // The time left is measured again after each sleep, because the clock in use need not advance
    // in step with the thread's sleep; a sleep that ends short by that clock is followed by
    // another.
    Clock& clock = CurrentClock();
    const int64_t end = clock.NowTicks() + ticks;
    for (int64_t left = end - clock.NowTicks(); left > 0; left = end - clock.NowTicks()) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(left * (1'000'000'000 / Clock::TicksPerSecond)));
    }
}

void Message(const QString& text) { Dialogs().MsgBox(text, MsgBoxStyle::OKOnly, App::Title()); }

}  // namespace

CommandLine BuildCommandLine(const DRMOptions& drm, const Receiver& receiver) {
    const QString devices = QString::fromStdString(DreamArgs::DeviceArguments(
        receiver.CaptureDevice, receiver.PlaybackDevice, receiver.IQMode, receiver.FlipIQ));
    QString userArguments = drm.DreamProgArgs;
    // The frequency is in dHz, so dividing by 10000 gives kHz and drops the fraction: 60950000
    // becomes "6095". The replacement comes before the split below, so a placeholder inside quotes
    // is filled in as well.
    userArguments.replace(QStringLiteral("%CurFreq%"), QString::number(receiver.TunedFrequency / 10000),
                          Qt::CaseInsensitive);
    CommandLine command;
    command.Text = drm.PathToDream + devices + QStringLiteral("  ") + userArguments;
    command.Program = drm.PathToDream;
    // The device part holds plain words and numbers, so a split at blanks is enough and the empty
    // parts from its outer blanks are dropped. The user's part may hold quoted blanks and needs
    // splitCommand.
    command.Arguments = devices.split(u' ', Qt::SkipEmptyParts) + QProcess::splitCommand(userArguments);
    return command;
}

int32_t ShowMode(int32_t DreamWindowStyle) {
    switch (DreamWindowStyle) {
        case 0: return 4;
        case 1: return 6;
        case 2: return 0;
        default: return 1;
    }
}

bool WriteDreamIni(const QString& path, bool hiSideLo) {
    IniFile ini;
    // Leaving here keeps an unreadable file from being overwritten by one with just these two
    // keys.
    if (ini.Load(path) == IniFile::LoadResult::Unreadable) return false;
    ini.SetValue(QStringLiteral("window geometry"), QStringLiteral("analdemvis"), QStringLiteral("0"));
    ini.SetValue(QStringLiteral("receiver"), QStringLiteral("flipspectrum"),
                 hiSideLo ? QStringLiteral("0") : QStringLiteral("1"));
    // Save's result counts as true on failure, hence the negation.
    return !ini.Save(path);
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo file(path);
    // isFile is needed beside isExecutable because a folder can carry the execute permission too.
    return file.isAbsolute() && file.isFile() && file.isExecutable();
}

void RunDREAM(const RozadAV8& soundCard) {
    DRMOptions& drm = PublicVars.DRM;
    if (!drm.RunDreamOnDRM || drm.PathToDream.isEmpty()) return;
    // Our own decoder first; then any program of the user's with the decoder's file name.
    const int16_t running = modIsProcessRunning::DecoderRunning()
                                ? 1
                                : modIsProcessRunning::IsProcessRunning(QFileInfo(drm.PathToDream).fileName());
    if (running == 1) return;
    // 0 means not running and 1 running; any other value means that the check itself failed, and
    // then nothing is started.
    if (running != 0) {
        Message(QStringLiteral("System Error checking for process DREAM.EXE - Please report Problem to Dorur"));
        return;
    }
    const CommandLine command = BuildCommandLine(
        drm, {soundCard.CurrentCaptureDevice(), soundCard.CurrentPlaybackDevice(), modSetupRX::IQMode,
              PublicVars.FlipIQ, RequireObject(PublicVars.VFO, "VFO").TunedFrequency()});
    Trace(command.Text);
    Trace(QStringLiteral("show mode ") + QString::number(ShowMode(drm.DreamWindowStyle)) +
          QStringLiteral(" left to the desktop"));
    const QString programFolder = App::Path();
    const QString iniPath = QDir(programFolder).filePath(QStringLiteral("Dream.ini"));
    // A failed write is only traced; the decoder is started all the same.
    if (!WriteDreamIni(iniPath, PublicVars.HiSideLo)) Trace(QStringLiteral("could not write ") + iniPath);

    // Declared outside the block so that the process outlives the guard: DreamStarting is released
    // before the process is handed on or the failure message opens.
    DetachedProcess decoder;
    {
        // DreamStarting holds back the preset tracking while the wait lets the timers run.
        // Dropped when entered again: a second start asks for the decoder this one is starting.
        BusyGuard starting(drm.DreamStarting);
        if (!starting) return;
        if (IsExecutableFile(command.Program)) {
            decoder = DetachedProcess::Start(command.Program, command.Arguments, programFolder);
        }
        // Stored before the wait, so handlers run by PumpMessages already see the new id; it is 0
        // when nothing was started.
        drm.DreamTaskId = decoder.Id();
        for (int round = 0; round < StartRounds; ++round) {
            PumpMessages();
            Sleep(RoundTicks);
        }
    }
    if (decoder.Id() != 0) {
        modIsProcessRunning::KeepDecoder(std::move(decoder));
        return;
    }
    // A bare name would be looked for on PATH, which is not where it would have been checked.
    const QString fullPathNeeded = QFileInfo(drm.PathToDream).isAbsolute()
                                       ? QString()
                                       : QStringLiteral("\r\nThe decoder must be given by its full path (Browse gives one).");
    Message(QStringLiteral("DREAM program located at : ") + drm.PathToDream + QStringLiteral("\r\n failed to execute") +
            fullPathNeeded);
}

}  // namespace DecoderStart
