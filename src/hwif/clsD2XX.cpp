/*
 * Passes one adapter's calls to a shared backend and funnels each resulting status through Done,
 * which records it, traces a failure if asked and hands it back. The handle set by opening is used
 * by the later calls until closing clears it.
 */
#include "hwif/clsD2XX.h"

#include "app/ErrorPolicy.h"
#include "platform/VBError.h"

#include <array>

// Statuses outside 0 to 18 give an empty text, as do 0 and 17.
QString FtdiStatusText(int32_t status) {
    // Index: the status. Each text as users have always read it, spacing included.
    static const std::array<const char*, 19> texts = {
        "",
        " - Invalid handle...",
        " - Device not found...",
        " - Device not opened...",
        " - General IO error...",
        "- Insufficient resources...",
        " - Invalid parameter...",
        " - Invalid baud rate...",
        " Device not opened for erase...",
        " Device not opened for write...",
        " - Failed to write...",
        " - EEPROM read failed...",
        " - EEPROM write failed...",
        " - EEPROM erase failed...",
        " - EEPROM not present...",
        " - EEPROM not programmed...",
        " - Invalid arguments...",
        "",
        " - Other error ...';",
    };
    return status >= 0 && status < int32_t(texts.size()) ? QString::fromLatin1(texts[size_t(status)]) : QString();
}

clsD2XX::clsD2XX(std::shared_ptr<FtdiBackend> backend) : backend_(std::move(backend)) {}

int32_t clsD2XX::Open_USB_Device_By_Device_Description(const QString& Device_Description) {
    // Cleared before the call so that a failed open does not leave an old handle behind. Close an
    // open device first, or its handle is lost here.
    handle_ = 0;
    return Done("Open_USB_Device_By_Device_Description'",
                backend_->OpenByDescription(Device_Description, DeviceIds, handle_));
}

int32_t clsD2XX::Close_USB_Device() {
    const int32_t status = backend_->Close(handle_);
    handle_ = 0;
    return Done("FT_Close", status);
}

int32_t clsD2XX::Set_USB_Device_BitMode(uint8_t Mask, uint8_t Enable) {
    return Done("FT_SetBitMode ", backend_->SetBitMode(handle_, Mask, Enable));
}

int32_t clsD2XX::Set_USB_Device_BaudRate(int32_t baudrate) {
    currentBaud_ = baudrate;
    return Done("FT_SetBaudRate  ", backend_->SetBaudRate(handle_, baudrate));
}

int32_t clsD2XX::Write_USB_Device_Buffer(const std::vector<uint8_t>& Buffer, int32_t Write_Count) {
    // The sign is tested first because a negative count cast to size_t would be huge. A count of 0
    // or less skips the size check and goes to the backend as it is.
    if (Write_Count > 0 && Buffer.size() < size_t(Write_Count)) throw SubscriptError("clsD2XX.Write_USB_Device_Buffer");
    // The count written stays here; the caller learns only the status.
    int32_t written = 0;
    return Done("FT_Write  ", backend_->Write(handle_, Buffer.data(), Write_Count, written));
}

int32_t clsD2XX::Get_USB_Device_Queue_Status(int32_t& NumBytes) {
    return Done("FT_GetQueueStatus  ", backend_->GetQueueStatus(handle_, NumBytes));
}

int32_t clsD2XX::Read_USB_Device(std::vector<uint8_t>& RXBuffer, int32_t NumBytesToRx, int32_t& NumBytesRxed) {
    // The buffer is not resized here, so the caller must size it beforehand.
    if (NumBytesToRx > 0 && RXBuffer.size() < size_t(NumBytesToRx)) throw SubscriptError("clsD2XX.Read_USB_Device");
    return Done("FT_Read  ", backend_->Read(handle_, RXBuffer.data(), NumBytesToRx, NumBytesRxed));
}

void clsD2XX::Release() {
    if (handle_ != 0) Close_USB_Device();
}

int32_t clsD2XX::Done(const char* label, int32_t status) {
    status_ = status;
    if (enableErrorReport_ && status != 0) {
        const QString text = FtdiStatusText(status);
        // Status 4 from a write traces the label "FT_Write  " followed by " - General IO
        // error..."; a status without text, such as 17, traces the prefix alone, without the
        // label.
        ErrorPolicy::TraceLine(Name + QStringLiteral(".FT_Error_Report ") +
                               (text.isEmpty() ? QString() : QString::fromLatin1(label) + text));
    }
    return status;
}
