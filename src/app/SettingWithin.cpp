/*
 * Replaces a stored number outside an inclusive range with the caller's fallback; it is not
 * clamped to the nearer limit. The fallback itself is returned untested, so callers must pass one
 * that fits.
 */
#include "app/SettingWithin.h"

#include "app/ErrorPolicy.h"
#include "platform/SettingsStore.h"

int32_t SettingWithin(const QString& section, const QString& key, int32_t stored, int32_t fallback, int32_t low,
                      int32_t high) {
    if (stored >= low && stored <= high) return stored;
    ErrorPolicy::TraceLine(QStringLiteral("Settings: [%1] %2=%3 is outside %4..%5, %6 used")
                               .arg(section, key)
                               .arg(stored)
                               .arg(low)
                               .arg(high)
                               .arg(fallback));
    return fallback;
}

int32_t GetSettingLongWithin(const QString& section, const QString& key, int32_t fallback, int32_t low, int32_t high) {
    // A missing key arrives here as the fallback and passes through the same range test.
    return SettingWithin(section, key, GetSettingLong(section, key, fallback), fallback, low, high);
}
