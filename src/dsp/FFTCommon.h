#pragma once
// What both FFT classes have: the five public variables, the UseSPL property and the check that
// FFTInit has run.

#include <cstdint>
#include <string>

class FFTCommon {
public:
    std::string Name;
    int32_t Index = 0;
    bool IsInitialised = false;
    int32_t Points = 0;
    int32_t Order = 0;

    // Setting it also sets Dorur::UseSPL, the program-wide switch, which chooses nothing here.
    bool UseSPL() const { return useSPL_; }
    void UseSPL(bool value);

protected:
    // True after FFTInit; otherwise shows "clsFFT not initialised, you must call Init first".
    bool Ready() const;

private:
    bool useSPL_ = false;
};
