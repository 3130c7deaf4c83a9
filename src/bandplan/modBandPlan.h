#pragma once
// The band plans: one record per band-plan file of the program folder, made at start-up. A band
// plan's file is read once, the first time the plan is selected; from then on the record is the
// truth, and the plan goes back to its file, in one atomic write, when the program ends.
//
// A damaged file (one that exists but cannot be read, a value that does not convert, a count,
// index or mode out of range) is reported once per run with its name and line; what is damaged
// keeps its defaults and the file is not written in that run, so the user's file stays as it is.

#include "app/PublicTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace modBandPlan {

inline std::vector<MainBandRecord> MainBands;
inline int32_t CurrentMainBandIndex = 0;

// Full path and section of the band-plan file being read or written.
inline QString CurrentFile;
inline QString CurrentSection;
// True while a band plan is loaded or saved; a second load returns at once and a save waits.
inline bool BandPlanFileBusy = false;
// True while a band plan is loaded: sub-band tracking holds back.
inline bool LoadingBandPlan = false;

// Appends the record of one band-plan file, as start-up makes it, and returns it.
MainBandRecord& AddMainBand(const QString& folder, const QString& fileName);

// Builds the default sub-bands and presets of a band plan that has not been read; leaves a
// loaded one alone. Always true.
bool InitialiseBandPlan(MainBandRecord& band);

// Reads the band plan's file: headers, sub-bands with their settings, and the headers of the
// presets of visible sub-bands. True when the plan is (now or already) loaded, false when
// another load or save is in progress. A missing file leaves the defaults and counts as loaded.
bool LoadBandPlan(MainBandRecord& band);

// Reads one preset's settings block, the first time the preset is used.
void LoadPresetSettings(int32_t mainBandIndex, int32_t subBandIndex, int32_t presetIndex);

// Writes a loaded, undamaged band plan back to its file: every header of the sub-bands in use
// and of used presets, and the settings blocks read and changed in this run. Keys and sections
// it does not write stay as they are. Always true.
bool SaveBandPlan(MainBandRecord& band);

// The unload's step: saves every band plan, from the lowest index.
void SaveBandPlans();

// One settings block of the current section: read with the sub-band reader's defaults, and
// written when it was read and changed since.
void LoadBandSettings(BandSettings& settings);
void SaveBandSettings(const BandSettings& settings);

// The text of a key of the current section, or the default when it is missing.
QString ReadBandPlanItem(const QString& key, const QString& defaultValue);
// Sets a key of the current section in the band plan being saved. Control characters become blanks.
void WriteBandPlanItem(const QString& key, const QString& value);


// The caption a preset is given from its frequency: whole kHz, halves up.
QString FrequencyCaption(int32_t hz);
// Whether a preset's caption is one the program made: that of an unused preset, its slot's
// "P<n>", none, or its own frequency in whole kHz (cut or rounded). Such a caption follows a new
// frequency; a name the file or the user gave stays.
bool CaptionFollowsFrequency(const PresetRecord& preset);

// index when it names a band plan, else 0.
int32_t MainBandIndexInRange(int32_t index);

// Forgets the band plans and the files read, for tests.
void ResetForTest();

}  // namespace modBandPlan
