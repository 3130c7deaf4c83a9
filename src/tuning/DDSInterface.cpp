/*
 * Supplies the fallback for interface handlers: a member that a handler does not override raises
 * an error naming the handler and the member. Drivers can thus call through the one interface
 * without knowing which handler is attached, and an unsupported call stops with an exception
 * instead of being lost. The member table records the same division by handler class, so that it
 * can be looked up without making the call.
 */
#include "tuning/DDSInterface.h"

#include "platform/VBError.h"

// Name() is virtual, so a handler that overrides it appears in the error under its own name. As
// this never returns, the members below need no return value.
void DDSInterface::Missing(const char* member) const {
    throw MissingMemberError(Name().toStdString() + "." + member);
}

// Every handler has a name; the base answers it so that the error can say whose member is missing.
QString DDSInterface::Name() const { return QStringLiteral("DDSInterface"); }

void DDSInterface::Name(const QString&) { Missing("Name"); }
QString DDSInterface::RxName() const { Missing("RxName"); }
void DDSInterface::RxName(const QString&) { Missing("RxName"); }
double DDSInterface::WaitTime() const { Missing("WaitTime"); }
void DDSInterface::WaitTime(double) { Missing("WaitTime"); }
bool DDSInterface::Initialised() const { Missing("Initialised"); }
int32_t DDSInterface::Initialise() { Missing("Initialise"); }
int32_t DDSInterface::OpenPort(bool*) { Missing("OpenPort"); }
int32_t DDSInterface::ClosePort() { Missing("ClosePort"); }
void DDSInterface::SaveSettings() { Missing("SaveSettings"); }
int32_t DDSInterface::ResetDevice() { Missing("ResetDevice"); }
int32_t DDSInterface::UpdateDevice() { Missing("UpdateDevice"); }
void DDSInterface::sData(int32_t) { Missing("sData"); }
void DDSInterface::SCLCK(int32_t) { Missing("SCLCK"); }
void DDSInterface::IOUPD(int32_t) { Missing("IOUPD"); }
int32_t DDSInterface::Send(uint8_t) { Missing("Send"); }
void DDSInterface::Out8(uint8_t) { Missing("Out8"); }
void DDSInterface::Out8LSB(uint8_t) { Missing("Out8LSB"); }
void DDSInterface::Out16(uint16_t) { Missing("Out16"); }
int32_t DDSInterface::SendSeqMSB(const std::vector<uint8_t>&, int16_t) { Missing("SendSeqMSB"); }
int32_t DDSInterface::SendSeqLSB(const std::vector<uint8_t>&, int16_t) { Missing("SendSeqLSB"); }
void DDSInterface::I2CInit() { Missing("I2CInit"); }
int32_t DDSInterface::I2CSendSeq(const std::vector<uint8_t>&, int32_t) { Missing("I2CSendSeq"); }
uint8_t DDSInterface::PortState() const { Missing("PortState"); }
void DDSInterface::PortState(uint8_t) { Missing("PortState"); }
int32_t DDSInterface::GetEncoderBits() { Missing("GetEncoderBits"); }
QObject* DDSInterface::MSCommCtl() const { Missing("MSCommCtl"); }
void DDSInterface::MSCommCtl(QObject*) { Missing("MSCommCtl"); }
int32_t DDSInterface::PortNo() const { Missing("PortNo"); }
void DDSInterface::PortNo(int32_t) { Missing("PortNo"); }

// Built once, on the first call, and shared afterwards. Nothing here ties it to the overrides, so
// a handler that gains or loses a member needs its lists changed as well. The reading and writing
// forms of a member share one row.
const MemberTable& DDSInterfaceMemberTable() {
    static const QStringList all = {"clsDDSSerialIF", "clsDDSParallelIF", "clsDDSNullIF",
                                    "clsFTDIUS232C", "clsFT232IF", "clsFTDIDRB30"};
    // The handlers that drive single lines; clsFT232IF is left out and offers the I2C members
    // instead.
    static const QStringList lines = {"clsDDSSerialIF", "clsDDSParallelIF", "clsDDSNullIF",
                                      "clsFTDIUS232C", "clsFTDIDRB30"};
    // AD985xDriver depends on this group, since it sends through SendSeqLSB and Out8LSB.
    static const QStringList lsb = {"clsDDSParallelIF", "clsDDSNullIF", "clsFTDIUS232C",
                                    "clsFTDIDRB30"};
    static const QStringList port = {"clsDDSParallelIF", "clsDDSNullIF", "clsFTDIUS232C",
                                     "clsFT232IF", "clsFTDIDRB30"};
    // Only clsDDSSerialIF is both here and among the line handlers.
    static const QStringList i2c = {"clsDDSSerialIF", "clsFT232IF"};
    static const QStringList serial = {"clsDDSSerialIF", "clsDDSNullIF"};
    static const MemberTable table = {
        {"Name", all},         {"RxName", all},      {"WaitTime", all},
        {"Initialised", all},  {"Initialise", all},  {"OpenPort", all},
        {"ClosePort", all},    {"SaveSettings", all}, {"ResetDevice", all},
        {"UpdateDevice", all}, {"sData", lines},     {"SCLCK", lines},
        {"IOUPD", lines},      {"Send", lines},      {"Out8", lines},
        {"Out16", lines},      {"SendSeqMSB", lines}, {"Out8LSB", lsb},
        {"SendSeqLSB", lsb},   {"PortState", port},  {"GetEncoderBits", lines},
        {"I2CInit", i2c},      {"I2CSendSeq", i2c},  {"MSCommCtl", serial},
        {"PortNo", serial},
    };
    return table;
}
