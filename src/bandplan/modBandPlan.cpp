#include "bandplan/modBandPlan.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PumpMessages.h"
#include "app/VB.h"
#include "bandplan/BandPlanKeys.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "platform/ValueText.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

namespace modBandPlan {

namespace {

using BandPlanKeys::Reader;

// One band plan's file as read, and at saving with the changes made, written back in one piece.
struct PlanFile {
    IniFile document;
    bool damaged = false;  // reported, and never written in this run
    bool changed = false;
};

std::map<QString, PlanFile> planFiles;  // by file name
PlanFile* current = nullptr;           // the file of CurrentFile

// A save that finds a load in progress lets it finish, within this many passes of the event loop.
constexpr int SaveWaitRounds = 1 << 16;

void ReportDamage(PlanFile& plan, const QString& detail) {
    if (plan.damaged) return;
    plan.damaged = true;
    const QString text = QStringLiteral("The band plan %1 is damaged %2. What is damaged keeps its defaults, and "
                                        "the file is not changed in this run.")
                             .arg(QDir::toNativeSeparators(CurrentFile), detail);
    ErrorPolicy::TraceLine(text);
    Dialogs().MsgBox(text, MsgBoxStyle::Exclamation, App::Title());
}

void ReportDamagedKey(const QString& key) {
    const int line = current->document.LineOf(CurrentSection, key);
    const QString value = current->document.Value(CurrentSection, key).value_or(QString());
    ReportDamage(*current, QStringLiteral("at line %1 (%2=%3)").arg(line).arg(key, value));
}

// Reads the plan's file into its document; false when it exists but cannot be read (damage).
// Of a file with binary data, the lines before it are read: a tail damaged by a crash or a
// copy leaves the sub-bands and presets in front of it usable.
bool ReadDocument(PlanFile& plan, const QString& fileName) {
    if (plan.document.Load(fileName, IniFile::Damaged::KeepLinesBefore) != IniFile::LoadResult::Unreadable) return true;
    const int line = plan.document.UnreadableLine();
    ReportDamage(plan, line > 0 ? QStringLiteral("at line %1 (it holds binary data)").arg(line)
                                : QStringLiteral("(it cannot be read)"));
    return false;
}

// The document as bytes whose lines all end as the file's first line does (CRLF, the writer's own,
// for a file without a line end), so that the lines a save adds to a file kept with LF endings do
// not leave it with mixed ones.
QByteArray InFilesLineEnds(const IniFile& document) {
    QByteArray bytes = document.ToBytes();
    const qsizetype first = bytes.indexOf('\n');
    if (first > 0 && bytes[first - 1] != '\r') bytes.replace("\r\n", "\n");
    return bytes;
}

// Makes the plan's file the current one; its document is read at the first use in the run.
PlanFile& OpenPlanFile(const MainBandRecord& band) {
    const auto [found, added] = planFiles.try_emplace(band.FileName);
    PlanFile& plan = found->second;
    current = &plan;
    CurrentFile = band.FileName;
    if (added) ReadDocument(plan, band.FileName);
    return plan;
}

// Numbers are read with "." or "," as the decimal separator.
QString DecimalPoint(QString text) {
    if (!text.contains(u'.')) text.replace(u',', u'.');
    return text;
}

template <typename T>
std::optional<T> FromText(const QString& text) {
    if constexpr (std::is_same_v<T, bool>) return BoolFromText(text);
    else if constexpr (std::is_same_v<T, int32_t>) return LongFromText(DecimalPoint(text));
    else if constexpr (std::is_same_v<T, float>) return SingleFromText(DecimalPoint(text));
    else return DoubleFromText(DecimalPoint(text));
}

QString ToText(bool value) { return BoolText(value); }
QString ToText(int32_t value) { return LongText(value); }
QString ToText(float value) { return SingleText(value); }
QString ToText(double value) { return DoubleText(value); }
QString ToText(const QString& value) { return value; }

constexpr double AnyLow = -std::numeric_limits<double>::infinity();
constexpr double AnyHigh = std::numeric_limits<double>::infinity();

// Whether a value is one the file may hold: a Long within low..high, a finite number.
template <typename T>
bool Holdable(T value, double low, double high) {
    if constexpr (std::is_same_v<T, int32_t>) return value >= low && value <= high;
    else if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
    else return true;
}

// Reads a key into field, the field's value being the default. A value that does not convert, or
// a Long outside low..high, is damage: reported, and the field keeps its default. False then. A
// Double, or its default, is taken into low..high (a block the program wrote may hold a Mu of 0
// where the panel starts at 0.00001).
template <typename T>
bool ReadItem(const QString& key, T& field, double low = AnyLow, double high = AnyHigh) {
    const std::optional<QString> text = current->document.Value(CurrentSection, key);
    if (!text) {
        // A default outside the range would be written and then read back as another value.
        if constexpr (std::is_same_v<T, double>) field = std::clamp(field, low, high);
        return true;
    }
    const std::optional<T> value = FromText<T>(*text);
    if (!value || !Holdable(*value, low, high)) {
        ReportDamagedKey(key);
        return false;
    }
    if constexpr (std::is_same_v<T, double>) field = std::clamp(*value, low, high);
    else field = *value;
    return true;
}

void ReadItem(const QString& key, QString& field) { field = ReadBandPlanItem(key, field); }

// Writes a key; a value its reader would call damage is left out (the file keeps what it holds),
// so that the program never makes its own file unreadable to itself.
template <typename T>
void WriteItem(const QString& key, const T& value, double low = AnyLow, double high = AnyHigh) {
    if constexpr (!std::is_same_v<T, QString>) {
        if (!Holdable(value, low, high)) {
            ErrorPolicy::TraceLine(QStringLiteral("modBandPlan: %1 [%2] %3=%4 not written, it would not read back")
                                       .arg(CurrentFile, CurrentSection, key, ToText(value)));
            return;
        }
    }
    WriteBandPlanItem(key, ToText(value));
}

// The settings block of the current section, with the defaults of the given reader.
void ReadSettings(BandSettings& settings, Reader reader) {
    settings.Changed = false;
    bool intact = true;
    for (const BandPlanKeys::Key& key : BandPlanKeys::SettingsKeys()) {
        std::visit(
            [&](auto member) {
                auto& field = settings.*member;
                using T = std::remove_reference_t<decltype(field)>;
                if (const std::optional<double> defaultValue = key.Default(reader)) {
                    field = std::is_same_v<T, bool> ? T(*defaultValue != 0) : static_cast<T>(*defaultValue);
                }
                intact &= ReadItem(QString::fromLatin1(key.Name), field, key.Low, key.High);
            },
            key.Target);
    }
    // A width this large is no notch; the system has always read it as the standard width.
    if (settings.NotchFilterWidth > 12999) settings.NotchFilterWidth = 100;
    settings.Loaded = intact;
}

QString SubBandSection(int32_t n) { return QStringLiteral("SubBand.%1").arg(n); }
QString PresetSection(int32_t n, int32_t m) { return QStringLiteral("Preset.%1.%2").arg(n).arg(m); }

// The event loop runs between sub-bands and presets while a band plan loads; what runs meanwhile
// may read another file, so the load's own file is made current again.
void PumpDuringLoad(PlanFile& plan, const QString& fileName) {
    PumpMessages();
    current = &plan;
    CurrentFile = fileName;
}

// Index and Name are written for the reader of the file, never read back.
template <typename Record>
void ReadTitles(Record& record) {
    ReadItem(QStringLiteral("Caption"), record.Caption);
    ReadItem(QStringLiteral("Description"), record.Description);
}

template <typename Record>
void WriteTitles(const Record& record) {
    WriteItem(QStringLiteral("Index"), record.Index);
    WriteItem(QStringLiteral("Name"), record.Name);
    WriteItem(QStringLiteral("Caption"), record.Caption);
    WriteItem(QStringLiteral("Description"), record.Description);
}

void ReadPresetHeader(PresetRecord& preset) {
    ReadTitles(preset);
    ReadItem(QStringLiteral("Active"), preset.Active);
    ReadItem(QStringLiteral("When"), preset.When);
    ReadItem(QStringLiteral("FreqCurrent"), preset.Settings.FreqCurrent);
    preset.Settings.Loaded = false;
}

void ReadSubBand(SubBandRecord& subBand) {
    ReadTitles(subBand);
    ReadItem(QStringLiteral("ActivePreset"), subBand.ActivePreset, -1, subBand.PresetSlots - 1);
    ReadItem(QStringLiteral("FreqMin"), subBand.FreqMin);
    ReadItem(QStringLiteral("FreqMax"), subBand.FreqMax);
    ReadItem(QStringLiteral("FreqCurrent"), subBand.Settings.FreqCurrent);
    subBand.Visible = subBand.FreqMin >= 0 || subBand.FreqMax >= 0 || subBand.Settings.FreqCurrent >= 0;
    subBand.Settings.Loaded = false;
    LoadBandSettings(subBand.Settings);
}

void WriteSubBand(const SubBandRecord& subBand) {
    WriteTitles(subBand);
    WriteItem(QStringLiteral("NumPresets"), subBand.NumPresets);
    WriteItem(QStringLiteral("ActivePreset"), subBand.ActivePreset, -1, subBand.PresetSlots - 1);
    WriteItem(QStringLiteral("FreqMin"), subBand.FreqMin);
    WriteItem(QStringLiteral("FreqMax"), subBand.FreqMax);
    SaveBandSettings(subBand.Settings);
}

void WritePreset(const PresetRecord& preset) {
    WriteTitles(preset);
    WriteItem(QStringLiteral("Active"), preset.Active);
    WriteItem(QStringLiteral("When"), preset.When);
    SaveBandSettings(preset.Settings);
}

// The highest sub-band index in use, whatever the record was given since.
int32_t LastSubBand(const MainBandRecord& band) { return std::clamp(band.NumSubBands, 0, SubBandsPerBand - 1); }

}  // namespace

MainBandRecord& AddMainBand(const QString& folder, const QString& fileName) {
    MainBandRecord& band = MainBands.emplace_back();
    band.FileName = QDir(folder).filePath(fileName);
    band.Name = fileName.left(fileName.size() - 4);
    band.Index = static_cast<int32_t>(MainBands.size() - 1);
    band.Active = false;
    band.ActiveSubBand = 0;
    band.Caption = band.Name;
    // The band-plan list shows each plan's own title before the plan is read (a renamed plan
    // keeps its new name); a file without one, or that cannot be read, shows its name.
    IniFile file;
    if (file.Load(band.FileName) == IniFile::LoadResult::Loaded) {
        const std::optional<QString> caption = file.Value(QStringLiteral("MainBand"), QStringLiteral("Caption"));
        if (caption && !caption->isEmpty()) band.Caption = *caption;
    }
    band.Description = band.Name;
    band.SubBandCount = SubBandsPerBand;
    band.PresetsPerSubBand = PresetsPerSubBandSlots;
    // Saves killed between writing and renaming leave their temporary files beside the plan.
    RemoveStaleTemporaryFiles(band.FileName);
    return band;
}

bool InitialiseBandPlan(MainBandRecord& band) {
    if (band.Loaded) return true;
    band.NumSubBands = band.SubBandCount - 1;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int32_t i = 0; i < SubBandsPerBand; ++i) {
        SubBandRecord& subBand = band.SubBands[i];
        const QString name = band.Name + QStringLiteral(".SubBand(%1)").arg(i);
        subBand.Name = name;
        subBand.Index = i;
        subBand.NumPresets = band.PresetsPerSubBand;
        subBand.PresetSlots = band.PresetsPerSubBand;
        subBand.Caption = QStringLiteral("S%1").arg(i + 1);
        subBand.Description = QStringLiteral("SubBand #%1").arg(i + 1);
        subBand.ActivePreset = -1;
        subBand.Settings.FreqCurrent = -1;
        subBand.FreqMin = -1;
        subBand.FreqMax = -1;
        subBand.Visible = false;
        for (int32_t j = 0; j < PresetsPerSubBandSlots; ++j) {
            PresetRecord& preset = subBand.Presets[j];
            preset = PresetRecord{};
            preset.Name = name + QStringLiteral(".Preset(%1)").arg(j);
            preset.Caption = QStringLiteral("P%1").arg(j + 1);
            preset.Description = QStringLiteral("Preset%1").arg(j + 1);
            preset.Index = j;
            preset.When = when;
            preset.Settings.FreqCurrent = -1;
        }
    }
    return true;
}

bool LoadBandPlan(MainBandRecord& band) {
    if (band.Loaded) return true;
    // Dropped when entered again: a plan file in use reports false; the kept band selection loads it again.
    BusyGuard busy(BandPlanFileBusy);
    if (!busy) return false;
    BusyGuard loading(LoadingBandPlan);
    planFiles.erase(band.FileName);
    PlanFile& plan = OpenPlanFile(band);
    const QString fileName = band.FileName;

    CurrentSection = QStringLiteral("MainBand");
    ReadTitles(band);
    ReadItem(QStringLiteral("Active"), band.Active);
    const int32_t activeSubBand = band.ActiveSubBand;
    ReadItem(QStringLiteral("ActiveSubBand"), band.ActiveSubBand, 0, SubBandsPerBand - 1);
    ReadItem(QStringLiteral("NumSubBands"), band.NumSubBands, 0, SubBandsPerBand - 1);
    if (band.ActiveSubBand > band.NumSubBands) {
        ReportDamagedKey(QStringLiteral("ActiveSubBand"));
        band.ActiveSubBand = std::clamp(activeSubBand, 0, band.NumSubBands);
    }

    for (int32_t n = 0; n <= band.NumSubBands; ++n) {
        SubBandRecord& subBand = band.SubBands[n];
        CurrentSection = SubBandSection(n);
        ReadSubBand(subBand);
        PumpDuringLoad(plan, fileName);
        if (subBand.Visible) {
            for (int32_t m = 0; m < PresetsPerSubBandSlots; ++m) {
                CurrentSection = PresetSection(n, m);
                ReadPresetHeader(subBand.Presets[m]);
                PumpDuringLoad(plan, fileName);
            }
        }
        PumpDuringLoad(plan, fileName);
    }
    band.Loaded = true;
    return true;
}

void LoadPresetSettings(int32_t mainBandIndex, int32_t subBandIndex, int32_t presetIndex) {
    const bool inRange = mainBandIndex >= 0 && mainBandIndex < static_cast<int32_t>(MainBands.size()) &&
                         subBandIndex >= 0 && subBandIndex < SubBandsPerBand && presetIndex >= 0 &&
                         presetIndex < PresetsPerSubBandSlots;
    if (!inRange) throw SubscriptError("modBandPlan.LoadPresetSettings");
    MainBandRecord& band = MainBands[mainBandIndex];
    PresetRecord& preset = band.SubBands[subBandIndex].Presets[presetIndex];
    if (preset.Settings.Loaded) return;
    OpenPlanFile(band);
    CurrentSection = PresetSection(subBandIndex, presetIndex);
    ReadSettings(preset.Settings, Reader::Preset);
}

bool SaveBandPlan(MainBandRecord& band) {
    if (!band.Loaded) return true;
    for (int round = 0; BandPlanFileBusy && round < SaveWaitRounds; ++round) PumpMessages();
    // Dropped when entered again: after the wait, traced; the band plan is saved again at the close.
    BusyGuard busy(BandPlanFileBusy);
    if (!busy) {
        ErrorPolicy::TraceLine(QStringLiteral("modBandPlan.SaveBandPlan: %1 not saved, its load did not end")
                                   .arg(band.FileName));
        return true;
    }
    PlanFile& plan = OpenPlanFile(band);
    // The writes go into the file as it is now, so that what was edited by hand while the
    // program ran stays, unless this run writes the same key.
    if (plan.damaged || !ReadDocument(plan, band.FileName)) return true;
    plan.changed = false;

    CurrentSection = QStringLiteral("MainBand");
    WriteTitles(band);
    WriteItem(QStringLiteral("Active"), band.Active);
    WriteItem(QStringLiteral("ActiveSubBand"), band.ActiveSubBand, 0, LastSubBand(band));
    WriteItem(QStringLiteral("NumSubBands"), band.NumSubBands, 0, SubBandsPerBand - 1);
    for (int32_t n = 0; n <= LastSubBand(band); ++n) {
        const SubBandRecord& subBand = band.SubBands[n];
        CurrentSection = SubBandSection(n);
        WriteSubBand(subBand);
        for (int32_t m = 0; m < PresetsPerSubBandSlots; ++m) {
            const PresetRecord& preset = subBand.Presets[m];
            if (preset.Settings.FreqCurrent < 1) continue;
            CurrentSection = PresetSection(n, m);
            WritePreset(preset);
        }
    }
    if (!plan.changed) return true;
    if (const std::error_code error = WriteFileAtomically(band.FileName, InFilesLineEnds(plan.document))) {
        const QString text = QStringLiteral("The band plan %1 could not be saved: %2. The file keeps its earlier content.")
                                 .arg(QDir::toNativeSeparators(band.FileName), QString::fromStdString(error.message()));
        ErrorPolicy::TraceLine(text);
        Dialogs().MsgBox(text, MsgBoxStyle::Exclamation, App::Title());
        return true;
    }
    plan.changed = false;
    return true;
}

void SaveBandPlans() {
    for (MainBandRecord& band : MainBands) {
        ErrorPolicy::RunStep("modBandPlan.SaveBandPlans", [&] { SaveBandPlan(band); });
    }
}

void LoadBandSettings(BandSettings& settings) { ReadSettings(settings, Reader::SubBand); }

void SaveBandSettings(const BandSettings& settings) {
    if (!settings.Loaded || !settings.Changed) return;
    for (const BandPlanKeys::Key& key : BandPlanKeys::SettingsKeys()) {
        if (!key.Source) continue;
        std::visit([&](auto member) { WriteItem(QString::fromLatin1(key.Name), settings.*member, key.Low, key.High); },
                   *key.Source);
    }
}

QString ReadBandPlanItem(const QString& key, const QString& defaultValue) {
    return current->document.Value(CurrentSection, key).value_or(defaultValue);
}

// Texts go back as they were read, control characters and all; only a line break, which would end
// the line, is written as a blank (by the document).
void WriteBandPlanItem(const QString& key, const QString& value) {
    current->changed |= current->document.SetValue(CurrentSection, key, value);
}

QString FrequencyCaption(int32_t hz) { return VB::Format(VB::Int(hz / 1000.0 + 0.5), QStringLiteral("#0")); }

bool CaptionFollowsFrequency(const PresetRecord& preset) {
    const int64_t hz = preset.Settings.FreqCurrent;
    const QString& caption = preset.Caption;
    if (hz < 1 || caption.isEmpty() || caption == QStringLiteral("P%1").arg(preset.Index + 1)) return true;
    // Digits only: a saved preset's button showed kHz below 10 with a leading zero.
    if (caption.size() > 10 || !std::ranges::all_of(caption, [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return false;
    }
    const int64_t kHz = caption.toLongLong();
    return kHz == hz / 1000 || kHz == (hz + 500) / 1000;
}

int32_t MainBandIndexInRange(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(MainBands.size()) ? index : 0;
}

void ResetForTest() {
    MainBands.clear();
    CurrentMainBandIndex = 0;
    CurrentFile.clear();
    CurrentSection.clear();
    BandPlanFileBusy = false;
    LoadingBandPlan = false;
    planFiles.clear();
    current = nullptr;
}

}  // namespace modBandPlan
