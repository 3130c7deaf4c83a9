#pragma once
// One FTDI adapter's calls, for one handler: each call passes the adapter layer's status back
// unchanged, keeps it in FT_IO_Status and, with error reporting on, traces a failure as
// Name & ".FT_Error_Report " & the call's label & the status's text. Nothing here opens, retries or
// waits on its own.

#include "platform/FtdiBackend.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class clsD2XX {
public:
    explicit clsD2XX(std::shared_ptr<FtdiBackend> backend);

    // Prefix of every trace line.
    QString Name;
    // The IDs the adapter is looked for under (0:0, FTDI's own, at creation).
    UsbIds DeviceIds;

    // 0 while no device is open.
    int32_t FT_Handle() const { return handle_; }
    int32_t FT_IO_Status() const { return status_; }
    // The rate last asked for, granted or not.
    int32_t FT_Current_Baud() const { return currentBaud_; }
    void FT_Current_Baud(int32_t value) { currentBaud_ = value; }
    bool FT_Enable_Error_Report() const { return enableErrorReport_; }
    void FT_Enable_Error_Report(bool value) { enableErrorReport_ = value; }

    int32_t Open_USB_Device_By_Device_Description(const QString& Device_Description);
    // The handle is 0 afterwards, whatever the status.
    int32_t Close_USB_Device();
    int32_t Set_USB_Device_BitMode(uint8_t Mask, uint8_t Enable);
    int32_t Set_USB_Device_BaudRate(int32_t baudrate);
    // Buffer[0 .. Write_Count - 1] in one write; SubscriptError when Buffer is shorter.
    int32_t Write_USB_Device_Buffer(const std::vector<uint8_t>& Buffer, int32_t Write_Count);
    int32_t Get_USB_Device_Queue_Status(int32_t& NumBytes);
    // Into RXBuffer[0 ..]; SubscriptError when it cannot hold NumBytesToRx bytes.
    int32_t Read_USB_Device(std::vector<uint8_t>& RXBuffer, int32_t NumBytesToRx, int32_t& NumBytesRxed);

    // Closes the device when one is open; calls nothing otherwise. The instance stays usable.
    void Release();

private:
    int32_t Done(const char* label, int32_t status);

    std::shared_ptr<FtdiBackend> backend_;
    int32_t handle_ = 0;
    int32_t status_ = 0;
    int32_t currentBaud_ = 9600;
    bool enableErrorReport_ = false;
};

// The trace text of a status, after the label: empty for one that has none.
QString FtdiStatusText(int32_t status);
