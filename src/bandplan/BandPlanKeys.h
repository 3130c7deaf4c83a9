#pragma once
// The keys of a settings block in a band-plan file, in the order in which the writer adds them,
// with the default a reader gives a missing key and the values a read one may take; and the same
// block kept in the settings store.

#include "app/PublicTypes.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace frmMainDSP {
struct ReceivePath;
}

namespace BandPlanKeys {

using Field = std::variant<bool BandSettings::*, int32_t BandSettings::*, float BandSettings::*,
                           double BandSettings::*>;

// The sub-band reader and the on-demand preset reader differ in one default.
enum class Reader { SubBand, Preset };

struct Key {
    const char* Name;
    Field Target;                 // the field the key is read into
    std::optional<Field> Source;  // the field it is written from; none: read only
    // The default of a missing key; none: the field's own value before the read.
    std::optional<double> (*Default)(Reader);
    // A Long key's accepted values, on reading and on writing: a value outside them is never
    // written, so that the file reads back as the program wrote it. The range a Double key's
    // value is taken into.
    double Low = -std::numeric_limits<double>::infinity();
    double High = std::numeric_limits<double>::infinity();
};

const std::vector<Key>& SettingsKeys();

// A block kept in a section of the settings store under the same keys, as a band plan keeps it,
// and "NotchFilterCenterOther", the centre of the notch place not in use: a Long outside its
// key's values is not written.
void SaveToSettings(const QString& section, const BandSettings& block);
// Reads the section's keys over the block, whose fields are the defaults: a value the key may not
// hold is reported by the store and keeps the field. False when the section holds no block.
bool RestoreFromSettings(const QString& section, BandSettings& block);

// The receive path whose LMS filters and blanker give the defaults of their keys, live; the main
// window installs its own for its lifetime (nullptr removes it). Without one, or while the path
// lacks the object, such a key keeps the field's own value.
void LiveDefaults(const frmMainDSP::ReceivePath* rx);

}  // namespace BandPlanKeys
