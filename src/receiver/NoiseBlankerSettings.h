#pragma once
// The noise blanker's settings in the settings store, section = the blanker's Name. Each value is
// read with the current one as the default, so a missing or unreadable key leaves it as it was.
// The owner saves when it releases the blanker.

class clsNoiseBlanker;

void SaveSettings(const clsNoiseBlanker& blanker);
void RestoreSettings(clsNoiseBlanker& blanker);
