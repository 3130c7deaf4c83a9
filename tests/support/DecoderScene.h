#pragma once
// The shared state a decoder start reads, as start-up leaves it: the program folder, a VFO tuned
// to 6095 kHz, and the decoder asked for with the arguments "-f %CurFreq%". Make it after the
// shared state's reset; the object's end forgets the decoder and the program folder.

#include "app/App.h"
#include "app/PublicVars.h"
#include "config/modIsProcessRunning.h"
#include "tuning/clsVFO.h"

#include <memory>

class DecoderScene {
public:
    explicit DecoderScene(const QString& programFolder) {
        modIsProcessRunning::ResetForTest();
        App::Path(programFolder);
        auto vfo = std::make_shared<clsVFO>();
        vfo->RxMaxFreq(30'000'000);
        vfo->TunedFrequency(60'950'000);
        PublicVars.VFO = vfo;
        PublicVars.DRM.RunDreamOnDRM = true;
        PublicVars.DRM.DreamProgArgs = QStringLiteral("-f %CurFreq%");
    }
    ~DecoderScene() {
        modIsProcessRunning::ResetForTest();
        App::Path(QString());
    }
    DecoderScene(const DecoderScene&) = delete;
    DecoderScene& operator=(const DecoderScene&) = delete;
};
