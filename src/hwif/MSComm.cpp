/*
 * Opens and closes a serial port through the current SerialLines; a commID_ above zero means open,
 * and destruction closes the port.
 */
#include "hwif/MSComm.h"

#include "platform/SerialLines.h"
#include "platform/VBError.h"

MSComm::MSComm(QObject* parent) : QObject(parent) {}

MSComm::~MSComm() { PortOpen(false); }

QString MSComm::DeviceName() const {
    return device_.isEmpty() ? QString::fromStdString(SerialDeviceName(commPort_)) : device_;
}

void MSComm::PortOpen(bool value) {
    SerialLines& lines = CurrentSerialLines();
    if (!value) {
        if (commID_ > 0) lines.Close(commID_);
        commID_ = 0;
        return;
    }
    // A second open keeps the existing handle.
    if (commID_ > 0) return;
    int error = 0;
    const int32_t handle = lines.Open(DeviceName().toStdString(), error);
    if (handle <= 0) throw DeviceError(error, "MSComm.PortOpen " + DeviceName().toStdString());
    commID_ = handle;
    // An enabled line is raised after opening; a disabled one is not driven low here but stays as
    // the open left it.
    if (dtrEnable_) lines.SetLine(handle, SerialLine::DTR, true);
    if (rtsEnable_) lines.SetLine(handle, SerialLine::RTS, true);
}

void MSComm::DiscardInput() {
    if (const int error = CurrentSerialLines().DiscardInput(commID_); error != 0) {
        throw DeviceError(error, "MSComm.Input " + DeviceName().toStdString());
    }
}
