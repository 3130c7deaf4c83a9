#pragma once
// The member set of every interface handler: the object that puts an oscillator driver's bits on
// the hardware lines. Drivers and the other callers reach a handler only through this interface,
// as by member name: every member's base implementation raises MissingMemberError, and each
// handler overrides the members it offers (DDSInterfaceMemberTable says which). A line level is
// 0 for low, anything else for high.

#include "tuning/MemberTable.h"

#include <QString>
#include <cstdint>
#include <vector>

class QObject;

class DDSInterface {
public:
    virtual ~DDSInterface() = default;

    virtual QString Name() const;
    virtual void Name(const QString& value);
    virtual QString RxName() const;
    virtual void RxName(const QString& value);
    // Delay after each line change, seconds.
    virtual double WaitTime() const;
    virtual void WaitTime(double seconds);
    virtual bool Initialised() const;
    virtual int32_t Initialise();
    // Non-zero when open; 0 when opening failed.
    virtual int32_t OpenPort(bool* EventMode = nullptr);
    virtual int32_t ClosePort();
    virtual void SaveSettings();
    virtual int32_t ResetDevice();
    virtual int32_t UpdateDevice();
    virtual void sData(int32_t State);
    virtual void SCLCK(int32_t State);
    virtual void IOUPD(int32_t State);
    virtual int32_t Send(uint8_t ByteToSend);
    virtual void Out8(uint8_t value);
    virtual void Out8LSB(uint8_t value);
    virtual void Out16(uint16_t value);
    // One frame of Buffer[0 .. NumBytes - 1]; 0 when done, -32767 when re-entered.
    virtual int32_t SendSeqMSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes);
    virtual int32_t SendSeqLSB(const std::vector<uint8_t>& Buffer, int16_t NumBytes);
    virtual void I2CInit();
    virtual int32_t I2CSendSeq(const std::vector<uint8_t>& Sequ, int32_t NumBytes);
    virtual uint8_t PortState() const;
    virtual void PortState(uint8_t value);
    virtual int32_t GetEncoderBits();
    // The main window's serial-communications control; not owned here.
    virtual QObject* MSCommCtl() const;
    virtual void MSCommCtl(QObject* control);
    virtual int32_t PortNo() const;
    virtual void PortNo(int32_t value);

protected:
    [[noreturn]] void Missing(const char* member) const;
};

// Member name -> the handler classes that offer it.
const MemberTable& DDSInterfaceMemberTable();
