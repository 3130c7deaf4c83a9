/*
 * Checks how a settings table moves values between an object and a text store, through getter and
 * setter pairs or straight through data members. Save writes each value as text under a section
 * and key, and Restore reads such text back into an object. Most checks compare text: the fixture
 * restores a fresh gadget from one section, saves it to a second and reads that back. The tests
 * work on a shared store, so pending writes are flushed before the file is read, and the store is
 * reset where earlier values must not linger.
 */
#include "platform/SettingsTable.h"

#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One property of each stored type, two of them with ranges, one saved only.
class Gadget {
public:
    bool On() const { return on_; }
    void On(bool value) { on_ = value; }
    int32_t Taps() const { return taps_; }
    void Taps(int32_t value) { taps_ = value; }
    float Gain() const { return gain_; }
    void Gain(float value) { gain_ = value; }
    double Rate() const { return rate_; }
    void Rate(double value) { rate_ = value; }
    QString Label() const { return label_; }
    void Label(const QString& value) { label_ = value; }
    int32_t Serial() const { return serial_; }
    void Serial(int32_t value) { serial_ = value; }

private:
    bool on_ = false;
    // Inside the table's range of 1 to 10 but at neither end, so a rejected 0 or 11 that leaves 7
    // can be told from one clamped to 1 or 10.
    int32_t taps_ = 7;
    float gain_ = 0.25f;
    double rate_ = 1.5;
    QString label_ = "plain";
    int32_t serial_ = 42;
};

// Getter and setter share a name, so the entry's parameter types pick the overload: the getter
// first, then the setter. The order here is the order of the saved lines, and the two numbers are
// inclusive limits.
const SettingsTable<Gadget> gadgetSettings{
    {"On", &Gadget::On, &Gadget::On},
    {"Taps", &Gadget::Taps, &Gadget::Taps, 1, 10},
    {"Gain", &Gadget::Gain, &Gadget::Gain},
    {"Rate", &Gadget::Rate, &Gadget::Rate, 0.5, 2.0},
    {"Label", &Gadget::Label, &Gadget::Label},
    {"Serial", &Gadget::Serial},
};

struct Preset {
    int32_t Taps = 3;
    bool Fast = true;
};

const SettingsTable<Preset> presetSettings{
    {"Taps", &Preset::Taps},
    {"Fast", &Preset::Fast},
};

class SettingsTableTest : public ::testing::Test {
protected:
    QStringList FileLines() const {
        // Saved values may still be pending, so they are written out before the lines are read.
        FlushSettings();
        return settings.FileLines();
    }
    using Values = std::map<std::string, std::string>;
    // A new gadget restored from the store, each value as its table writes it.
    static Values Restored() {
        Gadget gadget;
        gadgetSettings.Restore(gadget, "Gadget");
        // A second section keeps the result apart from the input: a stored Taps of 11 stays in
        // Gadget, while After gets the 7 the object kept.
        gadgetSettings.Save(gadget, "After");
        Values values;
        for (const char* key : {"On", "Taps", "Gain", "Rate", "Label", "Serial"}) {
            values[key] = GetSetting("After", key).toStdString();
        }
        return values;
    }

    TemporarySettings settings;
    // Must match the initial values in Gadget, in the text form that Save gives them.
    const Values defaults{{"On", "False"}, {"Taps", "7"},       {"Gain", "0.25"},
                          {"Rate", "1.5"}, {"Label", "plain"}, {"Serial", "42"}};
};

}  // namespace

TEST_F(SettingsTableTest, SavesEachKeyInTableOrderAsItsGettersType) {
    Gadget gadget;
    gadget.On(true);
    gadget.Label("two words");
    gadgetSettings.Save(gadget, "Gadget");
    // The last argument is appended to each key, so Taps becomes Taps(0) and several objects can
    // share a section.
    presetSettings.Save(Preset{}, "Gadget", "(0)");
    presetSettings.Save(Preset{12, false}, "Gadget", "(1)");
    EXPECT_EQ(FileLines(), QStringList({"[Gadget]", "On=True", "Taps=7", "Gain=0.25", "Rate=1.5", "Label=two words",
                                        "Serial=42", "Taps(0)=3", "Fast(0)=True", "Taps(1)=12", "Fast(1)=False"}));
}

TEST_F(SettingsTableTest, RoundTripsEachTypeThroughTheFile) {
    Gadget saved;
    saved.On(true);
    saved.Taps(10);
    // 0.1 has no exact binary form, so the exact comparison below needs text with enough digits to
    // give back the same float.
    saved.Gain(0.1f);
    saved.Rate(0.5);
    // Holds the characters that mark keys and sections in the file.
    saved.Label("x = [y]");
    saved.Serial(1);
    gadgetSettings.Save(saved, "Gadget");
    FlushSettings();
    ResetSettingsForTest();  // a new run reads the file

    Gadget restored;
    gadgetSettings.Restore(restored, "Gadget");
    EXPECT_TRUE(restored.On());
    EXPECT_EQ(restored.Taps(), 10);
    EXPECT_EQ(restored.Gain(), 0.1f);
    EXPECT_EQ(restored.Rate(), 0.5);
    EXPECT_EQ(restored.Label(), "x = [y]");
    EXPECT_EQ(restored.Serial(), 42);  // saved only
}

TEST_F(SettingsTableTest, MissingKeysKeepTheCurrentValues) {
    // The section exists but holds none of the table's keys.
    SaveSetting("Gadget", "Unrelated", "1");
    EXPECT_EQ(Restored(), defaults);
}

// Each stored text either replaces its one value or, unreadable or outside the range, keeps it.
TEST_F(SettingsTableTest, RestoresOnlyReadableValuesWithinTheRange) {
    struct Row {
        const char* key;
        const char* text;
        const char* restored;
    };
    // The limits themselves are accepted and values just past them are not. NaN compares false
    // with both limits, so a test for below or above alone would let it through.
    const Row rows[] = {
        {"On", "-1", "True"},      {"On", "maybe", "False"},  {"Taps", "1", "1"},        {"Taps", "10", "10"},
        {"Taps", "0", "7"},        {"Taps", "11", "7"},       {"Taps", "ten", "7"},      {"Gain", "-3.5", "-3.5"},
        {"Gain", "loud", "0.25"},  {"Rate", "2", "2"},        {"Rate", "0.5", "0.5"},    {"Rate", "0.4999", "1.5"},
        {"Rate", "2.0001", "1.5"}, {"Rate", "nan", "1.5"},    {"Rate", "-inf", "1.5"},   {"Label", "", ""},
        {"Serial", "5", "42"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << "=" << row.text);
        // Without this, a value from an earlier row could remain, while each row expects defaults
        // for the other five keys.
        ResetSettingsForTest();
        SaveSetting("Gadget", row.key, row.text);
        Values expected = defaults;
        expected[row.key] = row.restored;
        EXPECT_EQ(Restored(), expected);
    }
}

// Data members marked Restored, one of them declared by a base: read straight into the member,
// an unreadable text keeping it.
TEST_F(SettingsTableTest, RestoresMarkedDataMembersOfTheObjectAndItsBase) {
    // The type of &Panel::Active is a pointer to a member of Base, so the table entry has to
    // accept it for a Panel.
    struct Base {
        bool Active = false;
    };
    struct Panel : Base {
        int32_t Width = 5;
        float Level = 0.5f;
    };
    constexpr SettingsTable<Panel>::Restored restored{};
    const SettingsTable<Panel> table{
        {"Active", &Panel::Active, restored},
        {"Width", &Panel::Width, restored},
        {"Level", &Panel::Level, restored},
    };
    SaveSetting("Panel", "Active", "True");
    SaveSetting("Panel", "Width", "12");
    SaveSetting("Panel", "Level", "loud");
    Panel panel;
    table.Restore(panel, "Panel");
    EXPECT_TRUE(panel.Active);
    EXPECT_EQ(panel.Width, 12);
    EXPECT_EQ(panel.Level, 0.5f);

    // Differs from the stored 12, so the saved text shows that Save reads the member's current
    // value.
    panel.Width = 9;
    table.Save(panel, "Saved");
    EXPECT_EQ(GetSetting("Saved", "Width"), "9");
    EXPECT_EQ(GetSetting("Saved", "Active"), "True");
}
