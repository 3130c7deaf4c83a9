#pragma once
// The handler that drives nothing: receivers without a programmable oscillator.

#include "hwif/DDSInterfaceCommon.h"

class clsDDSNullIF : public DDSInterfaceCommon {
public:
    clsDDSNullIF() : DDSInterfaceCommon(QStringLiteral("clsDDSNullIF"), SerialBitTime) {}
    bool Inverting() const { return inverting_; }
    void Inverting(bool value) { inverting_ = value; }
    int32_t PortNo() const override { return portNo_; }
    void PortNo(int32_t value) override { portNo_ = value; }
    QObject* MSCommCtl() const override { return msCommCtl_; }
    void MSCommCtl(QObject* control) override { msCommCtl_ = control; }

private:
    bool inverting_ = false;
    int32_t portNo_ = 0;
    QObject* msCommCtl_ = nullptr;
};
