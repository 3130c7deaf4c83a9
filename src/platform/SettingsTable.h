#pragma once
// An object's settings as one table: each entry is a key, the getter and the setter of one value
// (the two overloads of a property, declared in the object's class or a base of it), and an
// optional inclusive range or list of the values it may take.
//
//     const SettingsTable<clsNoiseBlanker> blankerSettings{
//         {"Active", &clsNoiseBlanker::Active, &clsNoiseBlanker::Active},
//         {"Threshold", &clsNoiseBlanker::Threshold, &clsNoiseBlanker::Threshold, 0.0f, 100.0f},
//     };
//     blankerSettings.Save(blanker, section);     // each key from its getter, in table order
//     blankerSettings.Restore(blanker, section);  // each key to its setter, in table order
//     presets.SaveFixed(preset, section);          // written for information, never read
//
// The getter's type is the stored type: bool a Boolean, int32_t a Long, float a Single, double a
// Double, QString plain text. Restoring reads each key with the current value as the default, so
// a missing or unreadable key, and a number outside the range, hand the setter the current value;
// the settings store reports the last two. An entry with a getter alone (a const member
// function or a data member) is saved, never restored; a data member marked Restored{} is both,
// with a range too if given.
// A key suffix such as "(2)" makes indexed keys.

#include "platform/SettingsStore.h"
#include "platform/ValueText.h"

#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

template <typename Value>
concept SettingValue = std::same_as<Value, bool> || std::same_as<Value, int32_t> || std::same_as<Value, float> ||
                       std::same_as<Value, double> || std::same_as<Value, QString>;

template <typename Object>
class SettingsTable {
    template <typename Value>
    using Stored = std::remove_cvref_t<Value>;

public:
    // Marks a data-member entry as restored too.
    struct Restored {};

    class Entry {
    public:
        // Saved and restored.
        template <typename Value, typename Param, typename GetOwner, typename SetOwner>
            requires SettingValue<Stored<Value>> && std::same_as<Stored<Param>, Stored<Value>> &&
                     std::derived_from<Object, GetOwner> && std::derived_from<Object, SetOwner>
        Entry(const char* key, Value (GetOwner::*get)() const, void (SetOwner::*set)(Param))
            : Entry(key, get, set, std::nullopt) {}

        // Saved, and restored when the stored value lies in low..high.
        template <typename Value, typename Param, typename GetOwner, typename SetOwner>
            requires SettingValue<Stored<Value>> && std::same_as<Stored<Param>, Stored<Value>> &&
                     std::derived_from<Object, GetOwner> && std::derived_from<Object, SetOwner>
        Entry(const char* key, Value (GetOwner::*get)() const, void (SetOwner::*set)(Param),
              std::type_identity_t<Stored<Value>> low, std::type_identity_t<Stored<Value>> high)
            : Entry(key, get, set, std::pair(low, high)) {}

        // A Long saved, and restored when the stored value is one of `allowed` (which outlives the table).
        template <typename GetOwner, typename SetOwner>
            requires std::derived_from<Object, GetOwner> && std::derived_from<Object, SetOwner>
        Entry(const char* key, int32_t (GetOwner::*get)() const, void (SetOwner::*set)(int32_t),
              std::span<const int32_t> allowed)
            : key_(key), save_(Saver(get)),
              restore_([get, set, allowed](Object& object, const QString& section, const QString& key) {
                  (object.*set)(GetSettingLongAmong(section, key, (object.*get)(), allowed));
              }) {}

        // Saved only.
        template <typename Value, typename GetOwner>
            requires SettingValue<Stored<Value>> && std::derived_from<Object, GetOwner>
        Entry(const char* key, Value (GetOwner::*get)() const) : key_(key), save_(Saver(get)) {}

        template <typename Value, typename Owner>
            requires SettingValue<Value> && std::derived_from<Object, Owner>
        Entry(const char* key, Value Owner::*field) : key_(key), save_(Saver(field)) {}

        // A data member saved, and restored straight into it.
        template <typename Value, typename Owner>
            requires SettingValue<Value> && std::derived_from<Object, Owner>
        Entry(const char* key, Value Owner::*field, Restored)
            : key_(key), save_(Saver(field)),
              restore_([field](Object& object, const QString& section, const QString& key) {
                  object.*field = Read(section, key, object.*field);
              }) {}

        // A data member saved, and restored straight into it when the stored value lies in low..high.
        template <typename Value, typename Owner>
            requires std::is_arithmetic_v<Value> && SettingValue<Value> && (!std::same_as<Value, bool>) &&
                     std::derived_from<Object, Owner>
        Entry(const char* key, Value Owner::*field, Restored, std::type_identity_t<Value> low,
              std::type_identity_t<Value> high)
            : key_(key), save_(Saver(field)),
              restore_([field, low, high](Object& object, const QString& section, const QString& key) {
                  object.*field = ReadWithin(section, key, object.*field, low, high);
              }) {}

    private:
        friend class SettingsTable;

        template <typename Value, typename Param, typename GetOwner, typename SetOwner>
        Entry(const char* key, Value (GetOwner::*get)() const, void (SetOwner::*set)(Param),
              std::optional<std::pair<Stored<Value>, Stored<Value>>> range)
            : key_(key), save_(Saver(get)),
              restore_([get, set, range](Object& object, const QString& section, const QString& key) {
                  const Stored<Value> current = (object.*get)();
                  if constexpr (std::is_arithmetic_v<Stored<Value>> && !std::same_as<Stored<Value>, bool>) {
                      if (range) {
                          (object.*set)(ReadWithin(section, key, current, range->first, range->second));
                          return;
                      }
                  } else {
                      (void)range;  // a switch or a text has no range
                  }
                  (object.*set)(Read(section, key, current));
              }) {}

        template <typename Getter>
        static auto Saver(Getter get) {
            return [get](const Object& object, const QString& section, const QString& key, bool fixed) {
                if (fixed) SaveFixedSetting(section, key, Text(std::invoke(get, object)));
                else Write(section, key, std::invoke(get, object));
            };
        }

        const char* key_;
        std::function<void(const Object&, const QString& section, const QString& key, bool fixed)> save_;
        std::function<void(Object&, const QString& section, const QString& key)> restore_;  // empty: saved only
    };

    SettingsTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    void Save(const Object& object, const QString& section, const QString& keySuffix = {}) const {
        for (const Entry& entry : entries_) entry.save_(object, section, entry.key_ + keySuffix, false);
    }
    // Keys written for information and never read: a hand-edited value in their place is told.
    void SaveFixed(const Object& object, const QString& section, const QString& keySuffix = {}) const {
        for (const Entry& entry : entries_) entry.save_(object, section, entry.key_ + keySuffix, true);
    }

    void Restore(Object& object, const QString& section, const QString& keySuffix = {}) const {
        for (const Entry& entry : entries_) {
            if (entry.restore_) entry.restore_(object, section, entry.key_ + keySuffix);
        }
    }

private:
    static bool Read(const QString& section, const QString& key, bool current) {
        return GetSettingBool(section, key, current);
    }
    static int32_t Read(const QString& section, const QString& key, int32_t current) {
        return GetSettingLong(section, key, current);
    }
    static float Read(const QString& section, const QString& key, float current) {
        return GetSettingSingle(section, key, current);
    }
    static double Read(const QString& section, const QString& key, double current) {
        return GetSettingDouble(section, key, current);
    }
    static QString Read(const QString& section, const QString& key, const QString& current) {
        return GetSetting(section, key, current);
    }
    static int32_t ReadWithin(const QString& section, const QString& key, int32_t current, int32_t low, int32_t high) {
        return GetSettingLongWithin(section, key, current, low, high);
    }
    static float ReadWithin(const QString& section, const QString& key, float current, float low, float high) {
        return GetSettingSingleWithin(section, key, current, low, high);
    }
    static double ReadWithin(const QString& section, const QString& key, double current, double low, double high) {
        return GetSettingDoubleWithin(section, key, current, low, high);
    }
    static QString Text(bool value) { return BoolText(value); }
    static QString Text(int32_t value) { return LongText(value); }
    static QString Text(float value) { return SingleText(value); }
    static QString Text(double value) { return DoubleText(value); }
    static QString Text(const QString& value) { return value; }
    static void Write(const QString& section, const QString& key, bool value) { SaveSettingBool(section, key, value); }
    static void Write(const QString& section, const QString& key, int32_t value) {
        SaveSettingLong(section, key, value);
    }
    static void Write(const QString& section, const QString& key, float value) {
        SaveSettingSingle(section, key, value);
    }
    static void Write(const QString& section, const QString& key, double value) {
        SaveSettingDouble(section, key, value);
    }
    static void Write(const QString& section, const QString& key, const QString& value) {
        SaveSetting(section, key, value);
    }

    std::vector<Entry> entries_;
};
