/*
 * Imitates a sound card with two in-memory buffers that move only when a test calls CaptureBlock
 * or PlayBlock. Each of these streams one portion, gathers the notifications passed on the way and
 * hands their ids to the handler in the same call. The program's side opens, sets the notification
 * tables, starts, and then reads or writes at byte offsets. What it asked for stays in public
 * fields for the test to check.
 */
#include "support/FakeSoundDevice.h"

#include "platform/VBError.h"

namespace {
// Indices count from 1, so three names allow 1 to 3. The opens call this first, so a bad index
// leaves the earlier state untouched.
void CheckIndex(const QStringList& names, int32_t index, const char* where) {
    if (index < 1 || index > names.size()) throw DeviceError(index, where);
}
}  // namespace

QStringList FakeSoundDevice::CaptureDeviceNames() {
    ++captureNameReads;
    if (failCaptureNames) throw DeviceError(-1, "capture device list");
    return captureNames;
}

QStringList FakeSoundDevice::PlaybackDeviceNames() {
    ++playbackNameReads;
    return playbackNames;
}

void FakeSoundDevice::OpenCapture(int32_t index, const SoundFormat& format, int32_t bufferBytes) {
    CheckIndex(captureNames, index, "capture device");
    capture = Opened{index, format, bufferBytes};
    captureBuffer_.Reset(bufferBytes);
}

void FakeSoundDevice::OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) {
    CheckIndex(playbackNames, index, "playback device");
    playback = Opened{index, format, bufferBytes};
    playbackBuffer_.Reset(bufferBytes);
}

// Ends the session but keeps the start counts, writes and played blocks, so a test can still
// examine them afterwards.
void FakeSoundDevice::Close() {
    ++closes;
    serverLost.clear();
    capturing = playing = false;
    capture.reset();
    playback.reset();
    captureNotifications.clear();
    playbackNotifications.clear();
    captureBuffer_.Reset(0);
    playbackBuffer_.Reset(0);
}

void FakeSoundDevice::SetCaptureNotifications(std::vector<SoundNotification> table) {
    // The copy must come before the move, which gives the table away.
    captureNotifications = table;
    captureBuffer_.SetNotifications(std::move(table));
}

void FakeSoundDevice::SetPlaybackNotifications(std::vector<SoundNotification> table) {
    playbackNotifications = table;
    playbackBuffer_.SetNotifications(std::move(table));
}

void FakeSoundDevice::StartCapture() {
    // Throws before the flag and the count change, so a failed start looks as if it never ran.
    if (failStart) throw DeviceError(-1, "capture start");
    capturing = true;
    ++captureStarts;
}

void FakeSoundDevice::StartPlayback(BlockSource first) {
    if (failStart) throw DeviceError(-1, "playback start");
    playing = true;
    playbackFirst = first;
    ++playbackStarts;
}

void FakeSoundDevice::ReadCapture(int32_t startByte, std::span<int16_t> destination) {
    captureBuffer_.CopyOut(size_t(startByte), reinterpret_cast<char*>(destination.data()), destination.size_bytes());
}

void FakeSoundDevice::WritePlayback(int32_t startByte, std::span<const int16_t> source) {
    // Copies the samples, because the span only borrows the caller's memory.
    writes.push_back({startByte, {source.begin(), source.end()}});
    playbackBuffer_.CopyIn(size_t(startByte), reinterpret_cast<const char*>(source.data()), source.size_bytes());
}

int32_t FakeSoundDevice::PlaybackHeardTo() {
    const int32_t size = playbackBuffer_.Size();
    // The remainder of a negative number is negative in C++, hence the added size: position 100
    // less 300 held bytes in a buffer of 1000 gives -200, then 800. An empty buffer answers -1
    // instead of dividing by zero.
    return size > 0 ? ((playbackBuffer_.Position() - heldBytes) % size + size) % size : -1;
}

bool FakeSoundDevice::CaptureBlock(std::span<const int16_t> samples) {
    if (!capturing) return false;
    std::vector<int32_t> ids;
    // Ids are only collected during the transfer; the handler runs after it, so it may use the
    // buffer without interrupting a copy.
    captureBuffer_.StreamIn(reinterpret_cast<const char*>(samples.data()), samples.size_bytes(),
                            [&](const SoundNotification& note) { ids.push_back(note.eventId); });
    Deliver(ids);
    return true;
}

bool FakeSoundDevice::PlayBlock() {
    if (!playing || playbackNotifications.empty()) return false;
    // One block is the buffer shared out among the notifications: 9600 bytes with 4 entries make
    // 2400 bytes, or 1200 samples. The check above keeps the divisor from being zero.
    std::vector<int16_t> block(size_t(playbackBuffer_.Size()) / playbackNotifications.size() / 2);
    std::vector<int32_t> ids;
    playbackBuffer_.StreamOut(reinterpret_cast<char*>(block.data()), block.size() * 2,
                              [&](const SoundNotification& note) { ids.push_back(note.eventId); });
    // Stored before the delivery, so a handler already finds this block in played.
    played.push_back(std::move(block));
    Deliver(ids);
    return true;
}

void FakeSoundDevice::Deliver(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) {
        // Checked for each id, so a handler removed during the loop gets no further calls.
        if (handler_) handler_(id);
    }
}
