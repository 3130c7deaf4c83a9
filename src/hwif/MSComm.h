#pragma once
// The main window's serial-communications control: one port, opened by number, with the mode
// settings of an event-driven serial control. The serial handler opens it in event mode and
// reports each CTS or DSR change of its lines through OnComm. No data is sent, and received data
// is only dropped, so of the settings only DTREnable and RTSEnable act (the line is raised on
// opening); the others are kept as written.

#include <QObject>
#include <QString>
#include <cstdint>

class MSComm : public QObject {
    Q_OBJECT

public:
    // OnComm's event codes.
    enum CommEvent : int { comEvReceive = 2, comEvCTS = 3, comEvDSR = 4 };

    explicit MSComm(QObject* parent = nullptr);
    // Closes the port.
    ~MSComm() override;

    int32_t CommPort() const { return commPort_; }
    void CommPort(int32_t value) { commPort_ = value; }
    // A device to open in place of the one CommPort names (a USB adapter); empty: by number.
    QString Device() const { return device_; }
    void Device(const QString& value) { device_ = value; }
    QString Settings() const { return settings_; }
    void Settings(const QString& value) { settings_ = value; }
    bool DTREnable() const { return dtrEnable_; }
    void DTREnable(bool value) { dtrEnable_ = value; }
    int32_t Handshaking() const { return handshaking_; }
    void Handshaking(int32_t value) { handshaking_ = value; }
    bool EOFEnable() const { return eofEnable_; }
    void EOFEnable(bool value) { eofEnable_ = value; }
    int32_t InputMode() const { return inputMode_; }
    void InputMode(int32_t value) { inputMode_ = value; }
    bool RTSEnable() const { return rtsEnable_; }
    void RTSEnable(bool value) { rtsEnable_ = value; }

    // The device the port is opened on.
    QString DeviceName() const;
    bool PortOpen() const { return commID_ > 0; }
    // Opens or closes the port; opening an open port, or closing a closed one, does nothing.
    // DeviceError when it does not open, its status the errno or SerialLines::ConsoleRefused.
    void PortOpen(bool value);
    // The handle of the open port on the serial lines; 0 while closed.
    int32_t CommID() const { return commID_; }
    // Reads the whole receive buffer and drops it; DeviceError when the port refuses.
    void DiscardInput();

signals:
    void OnComm(int CommEvent);

private:
    int32_t commPort_ = 1;
    QString device_;
    QString settings_ = QStringLiteral("9600,n,8,1");
    bool dtrEnable_ = true;
    int32_t handshaking_ = 0;
    bool eofEnable_ = false;
    int32_t inputMode_ = 0;
    bool rtsEnable_ = false;
    int32_t commID_ = 0;
};
