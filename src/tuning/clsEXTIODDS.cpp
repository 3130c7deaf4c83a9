#include "tuning/clsEXTIODDS.h"

#include "app/App.h"

#include <QDir>

void clsEXTIODDS::LibraryName(const QString& value) {
    plugIn_.OnScreenErrors(true);
    plugIn_.LibraryName(value);
    QDir::setCurrent(App::Path());
    plugIn_.InitHW(hardwareName_, hardwareModel_, hardwareType_);
    plugIn_.OpenHW();
    // A plug-in that is missing would otherwise show its boxes again at every frequency change.
    plugIn_.OnScreenErrors(false);
}

std::optional<int32_t> clsEXTIODDS::SendFrequency(int32_t f) {
    plugIn_.SetHWLO(f / 10);
    return std::nullopt;
}
