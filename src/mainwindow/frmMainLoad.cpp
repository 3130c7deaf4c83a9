// The first half of the main window's load: the front panel prepared before any receiver setting
// is restored. Each step writes its trace line first; a failing statement is skipped (outside
// development mode) and the load goes on with the next.

#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/VB.h"
#include "app/VFOService.h"
#include "app/modWheelMouse.h"
#include "bandplan/modBandPlan.h"
#include "display/ScopePicture.h"
#include "display/clsSpectrumAnalyser.h"
#include "mainwindow/LoadTrace.h"
#include "mainwindow/SliderPosition.h"
#include "mainwindow/ValueLabels.h"
#include "platform/SettingsStore.h"
#include "platform/VBColour.h"
#include "platform/ValueText.h"
#include "platform/VBError.h"
#include "receiver/BlockLoop.h"
#include "receiver/ReceivePath.h"
#include "receiver/RozadAV8.h"
#include "recorder/clsWavFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <unistd.h>

namespace {

const QString Section = QStringLiteral("frmMain");

// Sub-band and preset buttons per row; the second row starts at this index.
constexpr size_t ButtonsPerRow = 9;
constexpr int32_t SubBandsTop = 350;  // twips
constexpr int32_t PresetsTop = 840;
// Points; the sub-band buttons' designed 8 cuts "S10" to "S18" off at the button width here.
constexpr int SubBandFontSize = 6;
constexpr int PresetFontSize = 7;
constexpr int32_t SubBandForeColour = 192;       // dark red
constexpr int32_t PresetForeColour = 0xC0C000;  // teal

int PixelsOf(int32_t twips) { return twips / TwipsPerPixel; }

// The window's designed face of 8 points is 11 pixels here; sizes scale from it.
void FontSize(QWidget& control, int points) {
    QFont font = control.font();
    font.setPixelSize(points * 11 / 8);
    control.setFont(font);
}

// A colour key of the section read over its colour, the current one being the default and the
// value used for a text that is no colour.
void RestoreColour(const QString& key, int32_t& colour) {
    colour = GetSettingLongWithin(Section, key, colour, 0, MaxVBColour);
}

// The sliders' tick spacing and steps follow their range; the position is what the AGC starts
// at, kept only when the slider accepts it.
void SetUpAGCSlider(const ErrorPolicy::Steps& steps, QSlider& slider, int32_t position) {
    steps.Run([&] {
        const int32_t ticks = VB::CLng((slider.maximum() - slider.minimum()) / 10.0);
        slider.setTickInterval(ticks);
        slider.setPageStep(ticks);
        slider.setSingleStep(VB::CLng(ticks / 2.0));
    });
    // The decay's start position (100) lies beyond its slider's range: the slider keeps its
    // designed position. That is how the panel is meant to start, not a fault to trace.
    if (position < slider.minimum() || position > slider.maximum()) return;
    ErrorPolicy::RunStep(LoadWhere, [&] { SetSliderPosition(slider, position); }, ErrorPolicy::Skip::Always);
}

}  // namespace

void frmMain::SetUpFrontPanel() {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;

    LoadTrace(QStringLiteral(":Resizing"));
    steps.Run([&] {
        for (SizeMarker* marker : {linExtended, linNormal, linCompact}) marker->hide();
        // The inner area ends at the normal size's marker.
        resize(width(), linNormal->y());
        if (!v.RunningInIDE) {
            lblStatsVal[6]->hide();
            lblStats[0]->hide();
        }
    });

    steps.Run([&] { modWheelMouse::SetWheelLabel(Label1); });

    LoadTrace(QStringLiteral(":Restoring SDR Colour Settings from Registry"));
    SDRColourScheme& colours = v.SDRColourSchemes;
    for (const auto& [key, colour] : {std::pair{"SDRBackgroundColour", &colours.SDRBackgroundColour},
                                      {"SDRLabelColour", &colours.SDRLabelColour},
                                      {"SDRTuningColour", &colours.SDRTuningColour},
                                      {"SDRFrameNormalColour", &colours.SDRFrameNormalColour},
                                      {"SDRFrameFocusColour", &colours.SDRFrameFocusColour},
                                      {"ScrollableLabelNormalColour", &colours.ScrollableLabelNormalColour},
                                      {"ScrollableLabelFocusColour", &colours.ScrollableLabelFocusColour}}) {
        steps.Run([&] { RestoreColour(QLatin1String(key), *colour); });
    }

    LoadTrace(QStringLiteral(":Creating SpectrumAnalyser Object"));
    auto analyser = std::make_shared<clsSpectrumAnalyser>();
    analyser->IFFilter = Path().Filters.IFFilter;
    v.SpectrumAnalyser = analyser;
    steps.Run([&] { chkSpectrumAnalyser->setChecked(analyser->Active); });

    LoadTrace(QStringLiteral(":Making frmMain Visible"));
    steps.Run([&] { show(); });
    steps.Run([&] {
        for (ScopePicture* scope : picScope) BackColour(*scope, 0);
        BackColour(*this, colours.SDRBackgroundColour);
    });

    LoadTrace(QStringLiteral(":Setting Colour Scheme"));
    steps.Run([&] {
        ReColour();
        PumpMessages();
    });

    CreateWavFile();

    steps.Run([&] {
        const QRect frame = frameGeometry();
        v.CaptionHeight = TwipsOf(frame.height() - height());
        v.BorderWidth = VB::CLng(TwipsOf(frame.width() - width()) / 2.0);
    });
    steps.Run([&] {
        lblVer->setText(QStringLiteral("%1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()));
    });
    steps.Run([&] { optDisplaySize_Click(3); });

    LoadTrace(QStringLiteral(":Positioning Presets"));
    steps.Run([&] {
        // The sub-band selector's three faces share one place. The combo box keeps its own row:
        // here it sits under the band selector, not beside it.
        for (QWidget* face : std::initializer_list<QWidget*>{lstSubBandSelect, lblSubBand}) {
            face->setGeometry(cboSubBandSelect->geometry());
            face->setFont(cboSubBandSelect->font());
            ForeColour(*face, ForeColour(*cboSubBandSelect));
            BackColour(*face, BackColour(*cboSubBandSelect));
        }
        lstSubBandSelect->setEnabled(false);
        lstSubBandSelect->hide();
        // Sized to its caption: the label grows with the text it is given.
        lblSubBand->setMinimumSize(lblSubBand->size());
        lblSubBand->adjustSize();
    });

    steps.Run([&] { lblStatsVal[9]->setText(QString::number(::gettid())); });

    LoadTrace(QStringLiteral(":Initialising MouseOverS"));
    steps.Run([&] { StartShaftEncoder(); });

    steps.Run([&] {
        FillWheelControls([this](const QString& name) { return findChild<QLabel*>(name); }, *analyser,
                          [this](int16_t record) { SetUpMirrors(record); });
    });

    SetUpBandAndPresetButtons();
    ConnectReceiverObjects();
    SetUpAGCAndDisplay(analyser);
}

void frmMain::CreateWavFile() {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;

    LoadTrace(QStringLiteral(":Creating Wavfile Object"));
    wavFile_ = std::make_unique<clsWavFile>();
    wavFile_->RecorderWriteTimer(&tmrRecorderWrite);
    wavFile_->PlaybackReadTimer(&tmrPlaybackRead);
    ConnectRecorderEvents();
    steps.Run([&] { wavFile_->Name(QStringLiteral("WavFile")); });
    steps.Run([&] { wavFile_->SamplingRate(clsWavFile::CaptureRate); });
    steps.Run([&] { v.SaveRecordingsPath = App::Path(); });
    steps.Run([&] { wavFile_->LastDirectory(App::Path()); });
    // Never written: a recording goes to the recordings folder's own temporary file.
    steps.Run([&] { wavFile_->TempFileName(wavFile_->LastDirectory() + QStringLiteral("/~DorurTMP.WAV")); });
}

void frmMain::SetUpBandAndPresetButtons() {
    const ErrorPolicy::Steps steps(LoadWhere);

    LoadTrace(QStringLiteral(":Initialising cboBandSelect"));
    steps.Run([&] {
        // Filled without a selection: choosing the band used last runs its click later.
        const QSignalBlocker quiet(cboBandSelect);
        cboBandSelect->clear();
        for (const MainBandRecord& band : modBandPlan::MainBands) cboBandSelect->addItem(band.Caption);
        cboBandSelect->setCurrentIndex(-1);
    });

    int32_t buttonWidth = 0;
    steps.Run([&] {
        buttonWidth = TwipsOf(optPreset[0]->width());
        for (auto* buttons : {&optSubBand, &optPreset}) {
            for (QRadioButton* button : *buttons) button->resize(PixelsOf(buttonWidth), button->height());
        }
    });

    // A button after the first of its row moves to its left neighbour's right.
    const auto layOut = [&](auto& buttons, size_t i) {
        if (i % ButtonsPerRow == 0) return;
        const QRadioButton* neighbour = buttons[i - 1];
        buttons[i]->move(neighbour->x() + PixelsOf(buttonWidth), buttons[i]->y());
    };
    const auto twips = [](const QWidget* control) { return QPoint(TwipsOf(control->x()), TwipsOf(control->y())); };

    LoadTrace(QStringLiteral(":Initialising optSubBand"));
    SubBandDescPos.assign(optSubBand.size(), {});
    steps.Run([&] { picSubBands->move(picSubBands->x(), PixelsOf(SubBandsTop)); });
    for (size_t i = 0; i < optSubBand.size(); ++i) {
        steps.Run([&] {
            QRadioButton* button = optSubBand[i];
            FontSize(*button, SubBandFontSize);
            ForeColour(*button, SubBandForeColour);
            button->setText(QStringLiteral("S%1").arg(i + 1));
            layOut(optSubBand, i);
            const QPoint at = twips(button);
            SubBandDescPos[i] = {
                float(at.x() + twips(picSubBands).x() + twips(frFreqCtl).x()),
                float(2 * TwipsOf(button->height()) + at.y() + twips(picSubBands).y() + twips(frFreqCtl).y() +
                      twips(frPresets).y())};
        });
    }

    LoadTrace(QStringLiteral(":Initialising optPreset"));
    PresetDescPos.assign(optPreset.size(), {});
    steps.Run([&] { picPresets->move(picPresets->x(), PixelsOf(PresetsTop)); });
    steps.Run([&] {
        Label15->setText(QStringLiteral("29999"));
        FontSize(*Label15, 8);
    });
    steps.Run([&] { lblPresetDesc->hide(); });
    for (size_t i = 0; i < optPreset.size(); ++i) {
        steps.Run([&] {
            QRadioButton* button = optPreset[i];
            ForeColour(*button, PresetForeColour);
            FontSize(*button, PresetFontSize);
            button->setText(QString());
            layOut(optPreset, i);
            if (i % ButtonsPerRow != 0) button->move(button->x(), optPreset[i - 1]->y());
            const QPoint at = twips(button);
            PresetDescPos[i] = {
                float(at.x() + twips(frPresets).x() + twips(frFreqCtl).x()),
                float(2 * TwipsOf(button->height()) + at.y() + twips(picPresets).y() + twips(frFreqCtl).y() +
                      twips(frPresets).y())};
        });
    }
}

void frmMain::ConnectReceiverObjects() {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;

    LoadTrace(QStringLiteral(":New RozadAV8"));
    soundCard_ = std::make_unique<RozadAV8>(std::move(soundDevice_));
    // The sound card's notifications reach the receive path, as the event form's would.
    LoadTrace(QStringLiteral(":Loading frmDX8Events"));
    steps.Run([&] {
        frmMainDSP::ConnectSoundCard(*receivePath_, *soundCard_, tmrPerfStats, [this] { PlayedBlock_Timer(); });
    });

    LoadTrace(QStringLiteral(":New clsFFTReal"));
    LoadTrace(QStringLiteral(":Initialising FFTReal"));
    steps.Run([this] { Path().CreateFFTReal(); });

    LoadTrace(QStringLiteral(" : Initialising Interface Objects"));
    // The serial handler opens in the encoder's event mode when asked: read before the set-up.
    steps.Run([&] { v.EnableShaftEncoder = GetSettingBool(Section, QStringLiteral("EnableShaftEncoder"), false); });
    steps.Run([&] { InitialiseRX(); });
    steps.Run([&] {
        if (!v.VFO) throw NoObjectError("PublicVars.VFO");
        v.HiSideLo = v.VFO->HiSideLo();
    });
}

void frmMain::SetUpAGCAndDisplay(const std::shared_ptr<clsSpectrumAnalyser>& analyser) {
    const ErrorPolicy::Steps steps(LoadWhere);
    SharedState& v = PublicVars;

    LoadTrace(QStringLiteral(":Initialising sldAGCAttack"));
    SetUpAGCSlider(steps, *sldAGCAttack, 100);
    LoadTrace(QStringLiteral(":Initialising sldAGCDecay"));
    SetUpAGCSlider(steps, *sldAGCDecay, 4 * 10);

    LoadTrace(QStringLiteral(":Initialising SpectrumAnalyser"));
    steps.Run([&] {
        clsSpectrumAnalyser& a = *analyser;
        a.FSampling = 48000;
        a.Order = 11;
        a.picDisplay0(picScope[0]);
        a.picDisplay1(picScope[1]);
        a.shpScopeTune(shpScopeTune);
        a.picSldScopeTune(picSldScopeTune);
        a.StartBin(0);
        a.StopBin(1 << (a.Order - 1));
        a.FStart = 0;
        a.FEnd = 2 * v.IFCentre;
    });
    steps.Run([&] { CentreDisplayOnTunedFrequency(); });
    steps.Run([&] { analyser->init(); });
    // The averaging and frame-rate labels were filled before the display read its settings:
    // they take what it read, or the next close would write the fill's values over the user's.
    // The averaging's default is the display's too (the configuration shows and applies it).
    steps.Run([&] { modWheelMouse::ctlArray[lblSpectrumSmoothIndex].Default = float(analyser->DefaultSmoothCount); });
    for (const int16_t index : {lblSpectrumSmoothIndex, lblFrameRateIndex}) {
        steps.Run([&] {
            modWheelMouse::ctlArray[index].Value = index == lblSpectrumSmoothIndex ? float(analyser->SpectrumSmooth())
                                                                                   : float(analyser->FrameRate());
            modWheelMouse::RunHandler(index);
        });
    }
    steps.Run([&] {
        QCheckBox* mode = chkScopeMode.at(size_t(analyser->mode()));
        mode->setChecked(true);
        mode->setChecked(false);
    });
    steps.Run([&] { chkScopeShowFilters->setChecked(analyser->ShowFilter()); });
    steps.Run([&] { analyser->ShowNotch(v.NotchActive); });
    // Held until the receiver is switched on.
    analyser->Freeze = true;

    steps.Run([&] {
        lblSpectrumFreq[0]->setFont(lblSpectrumFreq[1]->font());
        lblSpectrumFreq[0]->setGeometry(lblSpectrumFreq[1]->geometry());
    });

    steps.Run([&] { optAGC[1]->setChecked(true); });
    v.AGCMode = 1;
    v.AGCOn = false;
}

// The controls that mirror a value record take its limits, steps and value.
void frmMain::SetUpMirrors(int16_t record) {
    const ErrorPolicy::Steps steps(LoadWhere);
    const WheelControl& r = modWheelMouse::ctlArray[record];
    const auto tickSpacing = [](const QAbstractSlider& s) { return VB::CLng((s.maximum() - s.minimum()) / 10.0); };
    if (record == lbl7SegIndex) {
        LoadTrace(QStringLiteral(":Initialising dialtuner"));
        steps.Run([&] {
            dialtuner->setRange(0, 100);
            dialtuner->setWrapping(true);  // a knob turns on and on
        });
    } else if (record == lblNBIndex) {
        LoadTrace(QStringLiteral(":Initialising sldNB"));
        steps.Run([&] {
            sldNB->setRange(VB::CLng(r.Min), VB::CLng(r.Max));
            sldNB->setPageStep(VB::CLng(r.Step));
            sldNB->setSingleStep(VB::CLng(r.Step));
            sldNB->setTickInterval(tickSpacing(*sldNB));
            sldNB->setProperty("Tag", r.Format);
        });
        // Its handler runs once, whether or not the position moves.
        steps.Run([&] {
            const QSignalBlocker quiet(sldNB);
            SetSliderPosition(*sldNB, 0);
        });
        steps.Run([&] { sldNB_Change(); });
        LoadTrace(QStringLiteral(":Initialising dialNB"));
        steps.Run([&] {
            dialNB->setRange(0, 10000);
            dialNB->setProperty("Tag", QStringLiteral("#0.00"));
        });
        steps.Run([&] {
            const QSignalBlocker quiet(dialNB);
            SetSliderPosition(*dialNB, 0);
        });
        steps.Run([&] { dialNB_Change(); });
    } else if (record == lblOutVolIndex) {
        LoadTrace(QStringLiteral(":Initialising dialOutVol"));
        steps.Run([&] {
            dialOutVol->setRange(VB::CLng(r.Min), VB::CLng(r.Max));
            SetSliderPosition(*dialOutVol, VB::CLng(r.Value));
        });
        LoadTrace(QStringLiteral(":Initialising sldOutVolume"));
        steps.Run([&] {
            sldOutVolume->setRange(VB::CLng(r.Min), VB::CLng(r.Max));
            sldOutVolume->setTickInterval(tickSpacing(*sldOutVolume));
            sldOutVolume->setPageStep(VB::CLng(r.Step));
            sldOutVolume->setSingleStep(VB::CLng(r.Step));
            SetSliderPosition(*sldOutVolume, VB::CLng(r.Value));
        });
    }
}
