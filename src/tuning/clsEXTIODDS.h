#pragma once
// The driver of an ExtIO plug-in library.
// The behaviour all drivers share; it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsEXTIODDS : public DDSChipCommon {
public:
    clsEXTIODDS()
        : DDSChipCommon({.name = QStringLiteral("clsExtioDDS"),
                         .clkIn = 100000000,
                         .limits = DDSChipVariant::Limits::Float,
                         .clockTest = false,
                         .restoresOnInitialise = true,
                         .settings = &DDSChipKeys::BaseAutoRefresh()}) {}
    bool AutoRefresh() const override { return autoRefresh_; }
    void AutoRefresh(bool value) override { autoRefresh_ = value; }
    int32_t RigNo() const override { return rigNo_; }
    void RigNo(int32_t value) override { rigNo_ = value; }
    QString RigDesc() const override { return rigDesc_; }
    void RigDesc(const QString& value) override { rigDesc_ = value; }
    QString LibraryName() const override { return libraryName_; }
    void LibraryName(const QString& value) override { libraryName_ = value; }

private:
    bool autoRefresh_ = false;
    int32_t rigNo_ = 0;
    QString rigDesc_;
    QString libraryName_;
};
