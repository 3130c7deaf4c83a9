#pragma once
// The AD9835 direct digital synthesiser driver.
// Only the construction values: it sends nothing to the device yet.

#include "tuning/DDSChip.h"

class clsAD9835 : public DDSChipCommon {
public:
    clsAD9835() : DDSChipCommon(QStringLiteral("clsAD9835"), 5000000) {}
};
