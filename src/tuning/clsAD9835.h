#pragma once
// The AD9835 direct digital synthesiser driver.
// The device protocol comes with the driver's own work; here, the construction values.

#include "tuning/DDSChip.h"

class clsAD9835 : public DDSChipCommon {
public:
    clsAD9835() : DDSChipCommon(QStringLiteral("clsAD9835"), 5000000) {}
};
