#pragma once
// Starting the external DRM decoder when DRM mode is picked: its command line, the two keys of
// its settings file, the start itself and the wait that follows it.

#include "app/PublicTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class RozadAV8;

namespace DecoderStart {

// What the command line takes from the receiver at the moment of the start.
struct Receiver {
    int32_t CaptureDevice = 0;
    int32_t PlaybackDevice = 0;
    bool IQMode = false;
    bool FlipIQ = false;
    int32_t TunedFrequency = 0;  // dHz
};

// The decoder is started with Program and Arguments, never through a shell; Text, the whole
// command line as one string, is what the user and the trace see.
struct CommandLine {
    QString Text;
    QString Program;
    QStringList Arguments;
};

// The path, the device part, two blanks and the user's arguments with every "%CurFreq%" (any
// case) replaced by the tuned frequency in whole kHz. The user's arguments are split as a command
// line is (quotes group, nothing is expanded).
CommandLine BuildCommandLine(const DRMOptions& drm, const Receiver& receiver);

// How the decoder's window was to be shown: 0 -> 4 (not activated), 1 -> 6 (minimised),
// 2 -> 0 (hidden), any other style -> 1 (normal). A started program's window is its own here, so
// the mode is only traced.
int32_t ShowMode(int32_t DreamWindowStyle);

// Sets "analdemvis" to 0 and "flipspectrum" to 0 for an oscillator above the tuned frequency, 1
// below it; every other line stays. False when the file could not be written (a file that
// cannot be read is never replaced).
bool WriteDreamIni(const QString& path, bool hiSideLo);

// A file, given by its full path, that exists and that the user may run: what the decoder's path
// must name. A bare name is refused: starting it would look for it on PATH.
bool IsExecutableFile(const QString& path);

// frmMain.RunDREAM: starts the decoder when the options ask for it and it does not run yet, with
// the card's device numbers, in the program folder, where it finds "Dream.ini". Then it lets
// the program run for six rounds of 100 ms (DreamStarting True meanwhile) and keeps the new
// process, or tells the user that the start failed.
void RunDREAM(const RozadAV8& soundCard);

}  // namespace DecoderStart
