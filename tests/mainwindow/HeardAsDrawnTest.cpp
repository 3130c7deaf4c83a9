// What is drawn is what is heard, on every kind of receiver: a window loaded by the real start-up
// is tuned by its own keypad, dial and BFO wheel; tones placed at known radio frequencies go
// through the window's sound-card path; the tone heard (level, frequency) is held against its
// column on a rendered frame of every display source, read through the display's own read-out,
// against the filter box and the frequency read-out, and a click on it tunes to it. Then a close
// and a new start come back tuned and hearing the same tone.

#include "MainWindowLoadFixture.h"

#include "app/ControlNames.h"
#include "app/DemodModes.h"
#include "app/DisplaySources.h"
#include "app/PublicVars.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "app/modWheelMouse.h"
#include "bandplan/BandPlanKeys.h"
#include "bandplan/modBandPlan.h"
#include "display/ScopePicture.h"
#include "dsp/clsFFTFilter.h"
#include "display/clsSpectrumAnalyser.h"
#include "receiver/RozadAV8.h"
#include "support/Signals.h"
#include "tuning/clsVFO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QDial>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace DemodModes;
using namespace DisplaySource;

enum class Kind { RealHigh, RealLow, IQLower, IQUpper };
enum IFFilter { Off, Man = 1, Track = 2 };

constexpr int32_t N = 2048;
constexpr double SoftRockLO = 7055000;  // Hz: "Soft Rock 40-7.055MHz"
constexpr double RealTuned = 7100000;   // Hz: where the real-IF receiver is tuned
constexpr double Audio = 1000;          // Hz the wanted tone is heard at
constexpr double Image = 1500;          // Hz the opposite side band's tone would be heard at

QByteArray Settings(Kind kind) {
    const QByteArray window = "ScopeSource=0\r\nAutoStartSDR=False\r\n";
    switch (kind) {
    case Kind::RealHigh:
    case Kind::RealLow:
        return "[frmMain]\r\nSDRModelNo=0\r\n" + window +
               "[RXModel.Sat Schneider DEV1]\r\nDDSInterfaceType=3\r\nLOOffset=12000\r\nRXMinFreq=1000\r\n"
               "RXMaxFreq=120000000\r\nLowSideLOOption=True\r\nHiSideLo=" +
               (kind == Kind::RealHigh ? "True" : "False") + "\r\n";
    default: return "[frmMain]\r\nSDRModelNo=13\r\n" + window;
    }
}

bool IQ(Kind kind) { return kind == Kind::IQLower || kind == Kind::IQUpper; }

class HeardAsDrawn : public MainWindowLoad {
protected:
    void Open(Kind kind) {
        kind_ = kind;
        Load(Settings(kind));
        ASSERT_NE(main, nullptr);
        for (QTimer* timer : {&main->tmrTune, &main->tmrClock, &main->tmrVFOUpdate}) timer->stop();
        vfo_ = &SharedVFO();
        vfo_->TuneStepLock(false);
        modWheelMouse::TuningRateLocked = false;
        modWheelMouse::ctlArray[lblFrameRateIndex].Value = 1;  // every frame drawn
        Display().Active = true;
        Display().Freeze = false;
        Display().SmoothSpectrum = false;
        main->chkScopeShowFilters->setChecked(true);
        // The real receiver's "Low Side LO" box as the user sets it.
        if (!IQ(kind)) main->chkTuneLo->setChecked(kind == Kind::RealLow);
    }
    // Closes the window and starts again from the settings the close wrote.
    void Restart(Kind kind) {
        Close();
        QFile saved(settings.FilePath());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        Load(saved.readAll());
        kind_ = kind;
        vfo_ = &SharedVFO();
        main->tmrTune_Timer();
    }
    static clsSpectrumAnalyser& Display() { return dynamic_cast<clsSpectrumAnalyser&>(*PublicVars.SpectrumAnalyser); }

    // The keypad: the digits of kHz, then "kHz".
    void Keypad(double hz) {
        for (const QChar c : QString::number(hz / 1000, 'f', 1)) main->picKeyboard_KeyPress(int16_t(c.unicode()));
        main->picKeyboard_KeyPress('k');
    }
    // Tunes the radio frequency the receiver listens to: by keypad 100 Hz below and one dial step
    // up; on the real-IF receiver off the span's centre the BFO wheel moves the rest.
    void Tune(double hz, double offCentre) {
        Keypad(hz - offCentre - 100);
        main->dialtuner->setValue(main->dialtuner->value() + 1);
        if (offCentre != 0) {
            modWheelMouse::ctlArray[lblBFOIndex].Value = float(offCentre);
            modWheelMouse::RunHandler(lblBFOIndex);
        }
        main->tmrTune_Timer();
    }
    double ReadOut() const {
        QString digits;
        for (const QLabel* digit : main->lbl7Seg) digits += digit->text();
        return VB::Val(digits.trimmed()) / 10;
    }

    // A block of the sound card's two channels with the tones at these radio frequencies (Hz,
    // amplitude), as the receiver's front end mixes them down.
    void Feed(const std::vector<std::pair<double, double>>& tones, int blocks) {
        for (int b = 0; b < blocks; ++b) {
            std::vector<float> left(N), right(N);
            for (const auto& [rf, amplitude] : tones) {
                if (IQ(kind_)) {
                    const Signals::IQ iq = Signals::ComplexTone(rf - SoftRockLO, amplitude, N, sample_);
                    for (int k = 0; k < N; ++k) left[k] += iq.i[k], right[k] += iq.q[k];
                } else {
                    // The front end mixes with the oscillator as the hardware was told it: 12 kHz
                    // from the tuned frequency on the side the receiver chose.
                    const double f = std::abs(rf - vfo_->OscOut() / 10.0);
                    const std::vector<float> tone = Signals::Tone(f, amplitude, N, sample_);
                    for (int k = 0; k < N; ++k) left[k] += tone[k];
                }
            }
            sample_ += N;
            std::vector<int16_t> first = Signals::ToInt16(left), second = Signals::ToInt16(right);
            emit main->SoundCard().DataReady(first, second, N);
            // Each played block draws a frame, as the redraw it arms does.
            main->UpdateScopeDisplay();
            // The audio comes back in the block the chain was handed first.
            const std::vector<int16_t>& audio = IQ(kind_) && !PublicVars.FlipIQ ? second : first;
            heard_.assign(audio.begin(), audio.end());
        }
    }
    double HeardDb(double f) const {
        std::vector<float> audio(heard_.begin(), heard_.end());
        return Signals::Db(Signals::GoertzelAmplitude(audio, f) / 32768);
    }

    // The radio frequency of the strongest column of a rendered frame, as the display's read-out
    // under the pointer gives it.
    double DrawnPeak() {
        ScopePicture& picture = *main->picScope[0];
        const QImage& image = picture.Image();
        // Either trace: "Pre Demod" draws the IF after its filter over the IF before it.
        const auto rgb = [](int32_t c) { return QRgb(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF); };
        const QRgb y1 = rgb(Display().Y1Colour), y2 = rgb(Display().Y2Colour);
        int best = -1, bestY = image.height();
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < bestY; ++y) {
                const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
                if (pixel == y1 || pixel == y2) {
                    best = x;
                    bestY = y;
                    break;
                }
            }
        }
        if (best < 0) return -1;
        const QPointF at = picture.UserPoint(QPointF(best + 0.5, bestY));
        peakX_ = float(at.x());
        peakPixel_ = best;
        main->picScope_MouseMove(0, float(at.x()), float(at.y()));
        return VB::Val(main->lblSpectrumFreq[0]->text().section(QLatin1Char(':'), 0, 0).remove(QLatin1Char(' ')));
    }

    // The filter box's left and right ends on the rendered frame, from its top or bottom edge: the
    // row with the most pixels of the box's colour (merged over the background, a grid line or the
    // RIT line, whose colour is &H00C0C0), where the box runs off the picture at its edge.
    std::optional<std::pair<int, int>> BoxEdges() const {
        const QImage& image = main->picScope[0]->Image();
        const int32_t inverse = ~Display().FilterCurveColour() & 0xFFFFFF;
        const auto rgb = [](int32_t c) { return QRgb(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF); };
        const QRgb over[] = {rgb(Display().ScopeBackColour() | inverse), rgb(Display().GraticuleColour() | inverse),
                             rgb(0x00C0C0 | inverse)};
        std::vector<int> edge;
        for (int y = 0; y < image.height(); ++y) {
            std::vector<int> columns;
            for (int x = 0; x < image.width(); ++x) {
                if (std::ranges::find(over, image.pixel(x, y) & 0xFFFFFF) != std::end(over)) columns.push_back(x);
            }
            if (columns.size() > edge.size()) edge = columns;
        }
        if (edge.size() < 2) return std::nullopt;
        return std::pair{edge.front(), edge.back()};
    }

    // An I/Q receiver's real IF holds a tone twice, at +f and -f; the mixer moves the one at -f
    // to the carrier's IF plus the tone's, folded at 24 kHz. Where that lands in the pass band
    // (the band reaching over the oscillator, or up to 24 kHz), it must stay 40 dB under the tone
    // heard `above` Hz above the tuned carrier at `wanted` dB.
    void ExpectNoMirror(double above, double wanted) const {
        const TunedIF tuned = Tuning::IF();
        double mirror = tuned.IFOf(above) + tuned.Carrier;
        if (mirror > 24000) mirror = 48000 - mirror;
        if (std::abs(mirror - std::abs(above)) < 100 || std::abs(mirror - Image) < 100) return;
        EXPECT_LT(HeardDb(mirror), wanted - 40) << "a mirror at " << mirror << " Hz";
    }

    void SetMode(int32_t mode) { main->optMode[size_t(mode)]->setChecked(true); }
    void SetIFFilter(IFFilter filter) {
        main->chkIFFilter->setChecked(filter != Off);
        if (filter != Off) main->optIFFilter[size_t(filter)]->click();
    }

    // The real receiver on the shipped band plan, its 49 m sub-band applied: AM at 6.000 000 MHz.
    void Open49m() {
        const QString shipped =
            QCoreApplication::applicationDirPath() + QStringLiteral("/" ROVUVOZI_PROGRAM_DIR "/Broadcast.bpl");
        QFile plan(shipped);
        ASSERT_TRUE(plan.open(QIODevice::ReadOnly)) << shipped.toStdString();
        WriteBandPlan("Broadcast.bpl", plan.readAll());
        Open(Kind::RealHigh);
        ASSERT_FALSE(HasFatalFailure());
        main->cboBandSelect->setCurrentIndex(main->cboBandSelect->findText(QStringLiteral("Broadcast")));
        ASSERT_EQ(vfo_->TunedFrequency(), 60000000) << "the 49 m sub-band applied";
    }

    // The shipped band plan, its 49 m sub-band applied (AM, the 5 kHz filter, the IF filter's
    // edges for AM); then the user listens at `rf` in LSB outside it, with the 400 Hz filter and
    // a faster AGC, and the tick leaves the sub-band's block as it is.
    void ListenOutside49m(double rf) {
        Open49m();
        ASSERT_FALSE(HasFatalFailure());
        SetMode(LSB);
        vfo_->TunedFrequency(VB::CLng(rf * 10));
        main->tmrTune_Timer();
        main->optFilter[1]->setChecked(true);  // 400 Hz: 200 to 600 Hz
        main->optAGC[1]->setChecked(true);
        main->tmrSubBands_Timer();
        QCoreApplication::processEvents();  // the filters the controls asked for
    }

    Kind kind_ = Kind::RealHigh;
    clsVFO* vfo_ = nullptr;
    size_t sample_ = 0;
    std::vector<int16_t> heard_;
    float peakX_ = 0;  // the column DrawnPeak found, in the picture's scale
    int peakPixel_ = 0;  // and in pixels
};

struct Place {
    const char* name;
    double rf;          // Hz the receiver listens to
    double offCentre;   // Hz the BFO moves it from the tuned frequency
};

// Where each kind listens: the span's centre, off it, and on I/Q within 3 kHz of the oscillator,
// where a misplaced half boundary shows.
std::vector<Place> Places(Kind kind) {
    switch (kind) {
    case Kind::RealHigh:
    case Kind::RealLow: return {{"centre", RealTuned, 0}, {"off centre", RealTuned + 3000, 3000}};
    case Kind::IQLower:
        return {{"half's centre", SoftRockLO - 12000, 0}, {"off centre", SoftRockLO - 5000, 0},
                {"by the oscillator", SoftRockLO - 2500, 0}};
    case Kind::IQUpper:
        return {{"half's centre", SoftRockLO + 12000, 0}, {"off centre", SoftRockLO + 6200, 0},
                {"by the oscillator", SoftRockLO + 2000, 0}};
    }
    return {};
}

TEST_F(HeardAsDrawn, EveryKindOfReceiverPlaysTheToneDrawnWhereItIsTuned) {
    const std::pair<Kind, const char*> kinds[] = {{Kind::RealHigh, "real IF, high-side LO"},
                                                  {Kind::RealLow, "real IF, low-side LO"},
                                                  {Kind::IQLower, "I/Q, lower half"},
                                                  {Kind::IQUpper, "I/Q, upper half"}};
    for (const auto& [kind, kindName] : kinds) {
        SCOPED_TRACE(kindName);
        Open(kind);
        if (HasFatalFailure()) return;
        for (const Place& place : Places(kind)) {
            for (int32_t source = 0; source <= (IQ(kind) ? CorrectedIF : AudioOut); ++source) {
                main->optSpectrumSource[size_t(source)]->setChecked(true);
                for (const int32_t mode : {USB, LSB, AM}) {
                    for (const IFFilter filter : {Off, Track, Man}) {
                        SCOPED_TRACE(testing::Message() << place.name << ", display source " << source << ", mode "
                                                        << mode << ", IF filter " << int(filter));
                        SetMode(mode);
                        SetIFFilter(filter);
                        Tune(place.rf, place.offCentre);
                        QCoreApplication::processEvents();  // the filters the controls asked for
                        EXPECT_NEAR(ReadOut(), place.rf, 0.5);
                        if (IQ(kind)) {
                            EXPECT_EQ(Tuning::Upper(), kind == Kind::IQUpper);
                        }
                        // The wanted tone, and half as strong the one the other side band would play.
                        const double side = mode == LSB ? -1 : 1;
                        std::vector<std::pair<double, double>> tones = {{place.rf + side * Audio, 8000},
                                                                        {place.rf - side * Image, 4000}};
                        // AM: a carrier, modulated at the audio tone.
                        if (mode == AM) tones = {{place.rf, 8000}, {place.rf - Audio, 2000}, {place.rf + Audio, 2000}};
                        Feed(tones, 12);
                        const double wanted = HeardDb(Audio);
                        EXPECT_GT(wanted, -40);
                        if (mode != AM) {
                            EXPECT_GT(wanted - HeardDb(Image), 20);
                            if (IQ(kind)) ExpectNoMirror(side * Audio, wanted);
                        }
                        const double drawn = DrawnPeak();
                        const double tolerance = 2.5 * Display().HzPerBin();
                        if (source == AudioOut) {
                            EXPECT_NEAR(drawn, Audio, tolerance);
                        } else if (source == AfterDemod) {
                            // On the sound card's band: the IF where the demodulator takes it
                            // unmixed, else either product of the mixer (the sum folded at 24 kHz).
                            const TunedIF tuned = Tuning::IF();
                            const double n = tuned.Carrier;
                            const double sum = n + tuned.IFOf(mode == LSB ? -Audio : Audio);
                            const double folded = sum > 24000 ? 48000 - sum : sum;
                            if (mode == AM) {
                                EXPECT_NEAR(drawn, n, tolerance);
                            } else if (std::abs(drawn - Audio) > tolerance) {
                                EXPECT_NEAR(drawn, folded, 2 * tolerance);
                            }
                        } else {
                            EXPECT_NEAR(drawn, mode == AM ? place.rf : place.rf + side * Audio, tolerance);
                            // The filter box stands over the side band heard.
                            if (mode != AM) {
                                const std::optional<std::pair<int, int>> box = BoxEdges();
                                ASSERT_TRUE(box.has_value());
                                EXPECT_LT(box->first, peakPixel_);
                                EXPECT_GT(box->second, peakPixel_);
                            }
                            // The tune marker's tool tip names the frequency heard, as the post-block
                            // work places it.
                            Display().UpdateShpScopeTune();
                            EXPECT_EQ(VB::Val(main->picSldScopeTune->toolTip().remove(QLatin1Char(','))), place.rf);
                            // A click on the drawn carrier tunes to it, to the nearest kHz.
                            if (mode == AM && filter == Man) {
                                main->picScope_MouseDown(Qt::LeftButton, peakX_);
                                main->tmrTune_Timer();
                                EXPECT_NEAR(ReadOut(), place.rf, 500);
                            }
                        }
                    }
                }
            }
        }
        Close();
        SetUp();
    }
}

// An I/Q receiver with the audio filter widened to 12 kHz by its value label's wheel, tuned by the
// oscillator and near the edge of either half: the side band whose pass band reaches over the
// oscillator or up to 24 kHz plays a tone once, at its place.
TEST_F(HeardAsDrawn, AWidenedAudioFilterPlaysAnIQToneOnceAtItsPlace) {
    constexpr double Tone = 1500;  // Hz heard
    const struct {
        Kind kind;
        double rf;  // Hz the receiver listens to
    } places[] = {{Kind::IQUpper, SoftRockLO + 2500},
                  {Kind::IQUpper, SoftRockLO + 18000},
                  {Kind::IQLower, SoftRockLO - 2500},
                  {Kind::IQLower, SoftRockLO - 18000}};
    for (const auto& place : places) {
        Open(place.kind);
        ASSERT_FALSE(HasFatalFailure());
        for (const int32_t mode : {USB, LSB}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(place.kind) << " at " << place.rf << " Hz, mode " << mode);
            SetMode(mode);
            SetIFFilter(Off);
            Tune(place.rf, 0);
            WheelControl& filterHi = modWheelMouse::ctlArray[lblFilterHiIndex];
            filterHi.Value = 12000;
            modWheelMouse::RunHandler(lblFilterHiIndex);
            QCoreApplication::processEvents();  // the rebuild the label asked for
            ASSERT_EQ(PublicVars.FilterHi, 12000);
            const double above = mode == LSB ? -Tone : Tone;
            Feed({{place.rf + above, 8000}}, 12);
            const double wanted = HeardDb(Tone);
            EXPECT_GT(wanted, -40);
            ExpectNoMirror(above, wanted);
        }
        Close();
        SetUp();
    }
}

// A close and a new start of the Soft Rock in the upper half: the same frequency, half and
// oscillator, and the same tone heard.
TEST_F(HeardAsDrawn, ARestartComesBackTunedAndHearingTheSameTone) {
    Open(Kind::IQUpper);
    ASSERT_FALSE(HasFatalFailure());
    SetMode(USB);
    const double rf = SoftRockLO + 6000;
    Tune(rf, 0);
    const int32_t rit = PublicVars.RITSetting, bfo = PublicVars.BFOOffset, nco = PublicVars.NCOFrequency;
    EXPECT_EQ(rit, 30000);
    EXPECT_EQ(bfo, -6000);
    EXPECT_EQ(nco, 6000);
    Feed({{rf + Audio, 8000}, {rf - Image, 4000}}, 12);
    const double before = HeardDb(Audio);
    EXPECT_GT(before, -40);
    // The sub-band's tick takes the receiver's state into the band plan, as it does while in use.
    main->tmrSubBands_Timer();

    Restart(Kind::IQUpper);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(vfo_->TunedFrequency(), VB::CLng(rf * 10));
    EXPECT_NEAR(ReadOut(), rf, 0.5);
    EXPECT_TRUE(Tuning::Upper());
    EXPECT_TRUE(main->chkIQSelectUpper->isChecked());
    EXPECT_EQ(PublicVars.RITSetting, rit);
    EXPECT_EQ(PublicVars.BFOOffset, bfo);
    EXPECT_EQ(PublicVars.NCOFrequency, nco);
    Feed({{rf + Audio, 8000}, {rf - Image, 4000}}, 12);
    EXPECT_NEAR(HeardDb(Audio), before, 1);
    EXPECT_GT(HeardDb(Audio) - HeardDb(Image), 20);
}

// The sub-band the band plan remembers, against the tuning at the close.
enum class Remembered { Holding, OutOfRange, OutOfReach };

// A one-sub-band plan. Holding: a range around `rf` that the tick follows the receiver in;
// out of range: a range 8 to 10 kHz above it, in LSB; out of reach: beyond the model's limits.
// With a preset, it is active and the load applies it, 300 Hz below the range's frequency.
QByteArray RestartPlan(Kind kind, double rf, Remembered remembered, bool preset) {
    double low = rf - 3000, high = rf + 3000, current = rf - 2000;
    if (remembered == Remembered::OutOfRange) low = rf + 8000, high = rf + 10000, current = rf + 9000;
    if (remembered == Remembered::OutOfReach) {
        current = IQ(kind) ? 6000000 : 130000000;  // beyond the Soft Rock's span and the DDS model
        low = current - 100000, high = current + 100000;
    }
    const auto hz = [](double f) { return QByteArray::number(qint64(f)); };
    QByteArray plan = "[MainBand]\r\nActiveSubBand=0\r\nNumSubBands=0\r\n[SubBand.0]\r\nCaption=Here\r\nFreqMin=" + hz(low) +
                      "\r\nFreqMax=" + hz(high) + "\r\nFreqCurrent=" + hz(current) +
                      "\r\nDemodMode=2\r\nAGCMode=-1\r\nActivePreset=" + (preset ? "0" : "-1") + "\r\n";
    if (preset) plan += "[Preset.0.0]\r\nActive=True\r\nFreqCurrent=" + hz(current - 300) + "\r\nDemodMode=2\r\nAGCMode=-1\r\n";
    return plan;
}

// Each kind of receiver, tuned on the span's centre and off it, closed and started again with the
// band plan remembering a sub-band that holds the tuning, one tuned elsewhere and one the model
// cannot reach, with and without an active preset: the same read-out and the same tone heard.
TEST_F(HeardAsDrawn, ARestartComesBackWhereTheCloseLeftItWhateverTheBandPlanRemembers) {
    const struct {
        Kind kind;
        bool offCentre;
        Remembered remembered;
        bool preset;
    } cases[] = {
        {Kind::RealHigh, false, Remembered::Holding, true},     {Kind::RealHigh, true, Remembered::OutOfRange, false},
        {Kind::RealHigh, true, Remembered::OutOfReach, true},   {Kind::RealLow, true, Remembered::Holding, false},
        {Kind::RealLow, false, Remembered::OutOfRange, true},   {Kind::RealLow, false, Remembered::OutOfReach, false},
        {Kind::IQLower, true, Remembered::Holding, true},       {Kind::IQLower, false, Remembered::OutOfRange, false},
        {Kind::IQLower, true, Remembered::OutOfReach, false},   {Kind::IQUpper, false, Remembered::Holding, false},
        {Kind::IQUpper, true, Remembered::OutOfRange, true},    {Kind::IQUpper, false, Remembered::OutOfReach, true},
    };
    for (const auto& c : cases) {
        const Place place = Places(c.kind)[c.offCentre ? 1 : 0];
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", " << place.name << ", sub-band "
                                        << int(c.remembered) << (c.preset ? ", preset active" : ""));
        WriteBandPlan("Amateur.bpl", RestartPlan(c.kind, place.rf, c.remembered, c.preset));
        Open(c.kind);
        ASSERT_FALSE(HasFatalFailure());
        // A first start with a sub-band out of reach keeps the model's own tuning, in the middle
        // of the Soft Rock's lower half, not at the edge of its span.
        if (c.remembered == Remembered::OutOfReach && IQ(c.kind)) {
            EXPECT_EQ(vfo_->TunedFrequency(), VB::CLng((SoftRockLO - 12000) * 10));
        }
        SetMode(USB);
        Tune(place.rf, place.offCentre);
        main->tmrSubBands_Timer();
        const double readOut = ReadOut();
        EXPECT_NEAR(readOut, place.rf, 0.5);
        const std::vector<std::pair<double, double>> tones = {{place.rf + Audio, 8000}, {place.rf - Image, 4000}};
        Feed(tones, 12);
        const double before = HeardDb(Audio);
        EXPECT_GT(before, -40);

        Restart(c.kind);
        ASSERT_NE(main, nullptr);
        EXPECT_NEAR(ReadOut(), readOut, 0.5);
        EXPECT_EQ(PublicVars.DemodMode, USB);
        Feed(tones, 12);
        EXPECT_NEAR(HeardDb(Audio), before, 1);
        EXPECT_GT(HeardDb(Audio) - HeardDb(Image), 20);
        Close();
        SetUp();
    }
}

// Listening outside the sub-band the band plan remembers, a close and a new start come back with
// all the user had there: the labels read as before (the IF filter's edges too), the same block
// is captured, and a tone in the pass band and one outside it are heard as before.
TEST_F(HeardAsDrawn, ARestartOutsideTheRememberedSubBandBringsBackWhatTheUserHadThere) {
    const double rf = 7098992;
    ListenOutside49m(rf);
    ASSERT_FALSE(HasFatalFailure());
    // The audio filter's edges, the IF filter's, the offset and the read-out.
    const auto shown = [&] {
        return QStringList{main->lblFilterLo->text(), main->lblFilterHi->text(), main->lblIFLo->text(),
                           main->lblIFHi->text(), main->lblBFO->text(), QString::number(ReadOut(), 'f', 1)}
            .join(QStringLiteral(" | "))
            .toStdString();
    };
    const std::string before = shown();
    const BandSettings held = main->ReceiverBlock();
    ASSERT_EQ(PublicVars.FilterLo, 200);
    ASSERT_EQ(PublicVars.FilterHi, 600);
    const std::vector<std::pair<double, double>> tones = {{rf - 400, 2000}, {rf - 2000, 2000}};
    Feed(tones, 12);
    const double inside = HeardDb(400);
    EXPECT_GT(inside - HeardDb(2000), 20) << "the 400 Hz filter";

    Restart(Kind::RealHigh);
    ASSERT_NE(main, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(vfo_->TunedFrequency(), VB::CLng(rf * 10));
    EXPECT_TRUE(main->optFilter[1]->isChecked());
    EXPECT_TRUE(main->optAGC[1]->isChecked());
    const BandSettings again = main->ReceiverBlock();
    for (const BandPlanKeys::Key& key : BandPlanKeys::SettingsKeys()) {
        std::visit([&](auto member) { EXPECT_EQ(again.*member, held.*member) << key.Name; }, key.Target);
    }
    Feed(tones, 12);
    EXPECT_NEAR(HeardDb(400), inside, 1);
    EXPECT_GT(HeardDb(400) - HeardDb(2000), 20) << "the 400 Hz filter";
    // The next test starts with the band plans' records of a new run.
    Close();
    modBandPlan::ResetForTest();
}

// At the remembered sub-band's own frequency, where its apply leaves the receiver tuned as the
// close left it, a restart brings back what the user chose there, not the sub-band's block: the
// 2.2 kHz filter, the slow AGC (also switched off) and the IF filter, the same labels and the
// same levels heard.
TEST_F(HeardAsDrawn, ARestartAtTheSubBandsOwnFrequencyBringsBackWhatTheUserChoseThere) {
    constexpr double Station = 6000000;
    for (const bool agcOn : {true, false}) {
        SCOPED_TRACE(agcOn ? "AGC on" : "AGC off");
        Open49m();
        ASSERT_FALSE(HasFatalFailure());
        main->optFilter[2]->setChecked(true);  // "2.2 kHz"
        main->optAGC[3]->setChecked(true);     // "Slow"
        main->chkAGC->setChecked(agcOn);
        SetIFFilter(Man);
        main->tmrSubBands_Timer();
        QCoreApplication::processEvents();  // the filters the controls asked for
        const auto shown = [&] {
            QStringList labels{main->lblFilterLo->text(), main->lblFilterHi->text(), main->lblIFLo->text(),
                               main->lblIFHi->text(),     main->lblAGCAttack->text(), main->lblAGCDecay->text(),
                               QString::number(ReadOut(), 'f', 1)};
            const auto chosen = [&](const auto& buttons) {
                for (const QRadioButton* button : buttons) {
                    if (button->isChecked()) labels << button->text();
                }
            };
            chosen(main->optFilter);
            chosen(main->optAGC);
            chosen(main->optIFFilter);
            labels << (main->chkAGC->isChecked() ? "AGC on" : "AGC off")
                   << (main->chkIFFilter->isChecked() ? "IF filter on" : "IF filter off");
            return labels.join(QStringLiteral(" | ")).toStdString();
        };
        const std::string before = shown();
        // An AM station modulated at 1 kHz and at 3 kHz, which the 2.2 kHz filter takes down.
        const std::vector<std::pair<double, double>> tones = {{Station, 8000},        {Station - 1000, 1000},
                                                              {Station + 1000, 1000}, {Station - 3000, 1000},
                                                              {Station + 3000, 1000}};
        Feed(tones, 12);
        const double near = HeardDb(1000), far = HeardDb(3000);
        EXPECT_GT(near - far, 20) << "the 2.2 kHz filter";

        Restart(Kind::RealHigh);
        ASSERT_NE(main, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(vfo_->TunedFrequency(), VB::CLng(Station * 10));
        EXPECT_EQ(PublicVars.AGCMode, 3);
        EXPECT_EQ(PublicVars.AGCOn, agcOn);
        Feed(tones, 12);
        EXPECT_NEAR(HeardDb(1000), near, 1);
        EXPECT_NEAR(HeardDb(3000), far, 1);
        // Ticked on again, the AGC runs at the speed it had.
        main->chkAGC->setChecked(true);
        EXPECT_TRUE(main->optAGC[3]->isChecked());
        Close();
        modBandPlan::ResetForTest();
        SetUp();
    }
}

// The block kept at the close is read as every key of the settings file is: a hand-edited value
// it cannot hold is reported in one line and the receiver keeps what the start gave it there;
// the rest of the block, and the tuning, come back.
TEST_F(HeardAsDrawn, AHandEditedValueOfTheBlockKeptAtTheCloseIsReportedTheRestComesBack) {
    ListenOutside49m(7098992);
    ASSERT_FALSE(HasFatalFailure());
    Close();
    QFile saved(settings.FilePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray text = saved.readAll();
    const qsizetype section = text.indexOf("[RXModel.Sat Schneider DEV1.AtClose]");
    ASSERT_GE(section, 0) << text.toStdString();
    const qsizetype key = text.indexOf("\nFilterMode=1\r\n", section);
    ASSERT_GE(key, 0) << text.toStdString();
    text.replace(key, 15, "\nFilterMode=99\r\n");
    Load(text);
    ASSERT_NE(main, nullptr);
    const QString line =
        QStringLiteral("Settings: [RXModel.Sat Schneider DEV1.AtClose] FilterMode=99 is above the range 0..8, 0 used");
    EXPECT_EQ(supervisor->LogWindow()->lstLog->findItems(line, Qt::MatchExactly).size(), 1) << line.toStdString();
    EXPECT_EQ(PublicVars.FilterMode, 0) << "the 49 m sub-band's";
    EXPECT_TRUE(main->optAGC[1]->isChecked());
    EXPECT_EQ(PublicVars.DemodMode, LSB);
    EXPECT_EQ(SharedVFO().TunedFrequency(), 70989920);
    Close();
    modBandPlan::ResetForTest();
}

// Band plans keep a real IF's receive offset as they always have: below a high-side oscillator
// the oscillator's place in the inverted IF, above a low-side one the place of the signal. One
// build wrote the place of the signal below a high-side oscillator too; its blocks, told apart by
// RITCurrent lying on the other side of 12000 from BFOCurrent's sign, read as written. Every
// block below was stored listening 150 Hz below or above the tuned frequency, and plays there.
TEST_F(HeardAsDrawn, AStoredOffsetPlaysWhereItWasStoredOnEitherSide) {
    const struct {
        Kind kind;
        double above;  // Hz the block listens above the tuned frequency
        const char* block;
        const char* written;  // the long-standing form, which the close writes
        const char* bfo;
    } cases[] = {{Kind::RealHigh, -150, "RITCurrent=12150\r\nBFOCurrent=150\r\nLowSideLO=False\r\n", "RITCurrent=12150\r\n", "150"},
                 {Kind::RealHigh, -150, "RITCurrent=11850\r\nBFOCurrent=150\r\nLowSideLO=False\r\n", "RITCurrent=12150\r\n", "150"},
                 {Kind::RealHigh, 150, "RITCurrent=11850\r\nBFOCurrent=-150\r\nLowSideLO=False\r\n", "RITCurrent=11850\r\n", "-150"},
                 {Kind::RealHigh, 150, "RITCurrent=12150\r\nBFOCurrent=-150\r\nLowSideLO=False\r\n", "RITCurrent=11850\r\n", "-150"},
                 {Kind::RealLow, -150, "RITCurrent=11850\r\nBFOCurrent=-150\r\nLowSideLO=True\r\n", "RITCurrent=11850\r\n", "-150"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        WriteBandPlan("Amateur.bpl", QByteArray("[MainBand]\r\nNumSubBands=0\r\n[SubBand.0]\r\nActivePreset=0\r\n"
                                                "FreqCurrent=7100000\r\nDemodMode=1\r\nAGCMode=-1\r\n") + c.block);
        Open(c.kind);
        ASSERT_FALSE(HasFatalFailure());
        main->tmrTune_Timer();
        const double rf = RealTuned + c.above;
        EXPECT_NEAR(ReadOut(), rf, 0.5);
        Feed({{rf + Audio, 8000}, {rf - Image, 4000}}, 12);
        EXPECT_GT(HeardDb(Audio), -40);
        EXPECT_GT(HeardDb(Audio) - HeardDb(Image), 20);
        // With a preset chosen (none active) the sub-band's tick takes the receiver's state into
        // the block, which the close writes.
        main->tmrSubBands_Timer();
        Close();
        QFile plan(programFolder.filePath(QStringLiteral("Amateur.bpl")));
        ASSERT_TRUE(plan.open(QIODevice::ReadOnly));
        const QByteArray written = plan.readAll();
        EXPECT_TRUE(written.contains(c.written)) << written.toStdString();
        EXPECT_TRUE(written.contains(QByteArray("BFOCurrent=") + c.bfo + "\r\n")) << written.toStdString();
        SetUp();
    }
}

// At either edge of the span, where half the pass band lies beyond it, noise in gives noise out:
// not digital silence, and no tone made by the chain. An I/Q receiver's side band that lies wholly
// beyond its span has nothing to play: there the noise inside the span must not come back mirrored.
TEST_F(HeardAsDrawn, AtTheSpansEdgesNoiseGivesNoiseNeitherSilenceNorATone) {
    const struct {
        Kind kind;
        double rf;         // Hz the receiver listens to
        double offCentre;  // Hz the BFO moves it from the tuned frequency
    } edges[] = {{Kind::RealHigh, RealTuned - 12000, -12000}, {Kind::RealHigh, RealTuned + 12000, 12000},
                 {Kind::RealLow, RealTuned - 12000, -12000},  {Kind::RealLow, RealTuned + 12000, 12000},
                 {Kind::IQLower, SoftRockLO - 24000, 0},      {Kind::IQUpper, SoftRockLO + 24000, 0}};
    for (const auto& edge : edges) {
        Open(edge.kind);
        ASSERT_FALSE(HasFatalFailure());
        const int32_t beyond = edge.kind == Kind::IQUpper ? USB : edge.kind == Kind::IQLower ? LSB : -1;
        double heardDb[LSB + 1] = {};
        for (const int32_t mode : {AM, USB, LSB}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(edge.kind) << " at " << edge.rf << " Hz, mode " << mode);
            SetMode(mode);
            Tune(edge.rf, edge.offCentre);
            QCoreApplication::processEvents();  // the filters the controls asked for
            for (int b = 0; b < 24; ++b) {
                const std::vector<float> i = Signals::Noise(300, N, uint32_t(2 * b + 1));
                const std::vector<float> q = Signals::Noise(300, N, uint32_t(2 * b + 2));
                std::vector<int16_t> first = Signals::ToInt16(i), second = Signals::ToInt16(q);
                emit main->SoundCard().DataReady(first, second, N);
                const std::vector<int16_t>& audio = IQ(edge.kind) ? second : first;
                heard_.assign(audio.begin(), audio.end());
            }
            const std::vector<float> audio(heard_.begin(), heard_.end());
            const double rms = Signals::Rms(audio.data(), audio.size());
            heardDb[mode] = Signals::Db(rms / 32768);
            if (mode == beyond) continue;
            EXPECT_GT(heardDb[mode], -60) << "silence";
            // A tone of the output's power would read 1.4 times its RMS; noise spreads it thin.
            double loudest = 0;
            for (double f = 100; f <= 4000; f += 25) loudest = std::max(loudest, Signals::GoertzelAmplitude(audio, f));
            EXPECT_LT(loudest, 0.5 * rms) << "a tone";
        }
        if (beyond >= 0) {
            EXPECT_LT(heardDb[beyond], heardDb[beyond == USB ? LSB : USB] - 20) << "the noise inside, mirrored";
        }
        Close();
        SetUp();
    }
}

// Low in the model's range, where the span's offset lies below the sound card's rate, the
// display still shows radio frequencies: the read-out names a station at 30 kHz, and a click on
// it tunes there.
TEST_F(HeardAsDrawn, AClickAt30kHzTunesThere) {
    constexpr double Station = 30000;
    Open(Kind::RealHigh);
    ASSERT_FALSE(HasFatalFailure());
    SetMode(AM);
    for (const double tuned : {Station, Station + 6000}) {
        SCOPED_TRACE(tuned);
        Tune(tuned, 0);
        ASSERT_NEAR(ReadOut(), tuned, 0.5);
        Feed({{Station, 8000}}, 4);
        EXPECT_NEAR(DrawnPeak(), Station, 2.5 * Display().HzPerBin());
    }
    main->picScope_MouseDown(Qt::LeftButton, peakX_);
    main->tmrTune_Timer();
    EXPECT_NEAR(ReadOut(), Station, 0.5);
}

// The read-outs beside the display follow the tuning, on a running receiver and off: the "Sweep"
// centre moves with the span that "+" steps on (not only after a restart), and "Osc" shows the
// oscillator that runs, which on a crystal receiver is the crystal, wherever it is tuned.
TEST_F(HeardAsDrawn, TheReadOutsBesideTheDisplayFollowTheTuning) {
    const auto centre = [&] { return VB::Val(main->lblScopeXCentre->text().remove(u',')); };
    const auto osc = [&] { return main->lblStatsVal[ControlNames::StatsOscillator]->text(); };
    Open(Kind::RealHigh);
    ASSERT_FALSE(HasFatalFailure());
    Tune(RealTuned, 0);
    Feed({}, 2);
    const double centred = centre() - ReadOut();
    EXPECT_LE(std::abs(centred), Display().HzPerBin());
    main->cmdTune24Up->click();
    main->tmrTune_Timer();
    ASSERT_NEAR(ReadOut(), RealTuned + 24000, 0.5);
    Feed({}, 2);
    EXPECT_EQ(centre() - ReadOut(), centred);
    EXPECT_EQ(vfo_->OscOut(), VB::CLng((RealTuned + 24000 + vfo_->IFFrequency()) * 10));
    EXPECT_EQ(osc(), VB::Format(vfo_->OscOut() / 10.0, QStringLiteral("#0 000 000 Hz")));
    Close();

    // With the receiver off no block places the display: it follows "+" itself.
    Open(Kind::RealHigh);
    ASSERT_FALSE(HasFatalFailure());
    Display().Freeze = true;
    Tune(RealTuned, 0);
    main->UpdateScopeDisplay();
    EXPECT_LE(std::abs(centre() - ReadOut()), Display().HzPerBin());
    main->cmdTune24Up->click();
    main->tmrTune_Timer();
    main->UpdateScopeDisplay();
    EXPECT_NEAR(ReadOut(), RealTuned + 24000, 0.5);
    EXPECT_LE(std::abs(centre() - ReadOut()), Display().HzPerBin());
    Close();

    // On a crystal receiver the span stands still: with the receiver off, "+" moves the read-out
    // to the span's top and the held carrier stays where it was heard, the axis with it.
    Open(Kind::IQUpper);
    ASSERT_FALSE(HasFatalFailure());
    constexpr double Carrier = SoftRockLO + 10000;
    Tune(SoftRockLO + 12000, 0);
    Feed({{Carrier, 8000}}, 4);
    ASSERT_NEAR(DrawnPeak(), Carrier, 2.5 * Display().HzPerBin());
    Display().Freeze = true;
    main->cmdTune24Up->click();
    main->tmrTune_Timer();
    main->UpdateScopeDisplay();
    EXPECT_NEAR(ReadOut(), SoftRockLO + 24000, 1);
    const double axisCentre = centre();
    EXPECT_NEAR(DrawnPeak(), Carrier, 2.5 * Display().HzPerBin());
    // Switched on, the blocks place the display where it stood.
    Display().Freeze = false;
    Feed({{Carrier, 8000}}, 4);
    EXPECT_NEAR(DrawnPeak(), Carrier, 2.5 * Display().HzPerBin());
    EXPECT_NEAR(centre(), axisCentre, Display().HzPerBin());
    Close();

    Open(Kind::IQLower);
    ASSERT_FALSE(HasFatalFailure());
    for (const double rf : {SoftRockLO - 6000, SoftRockLO - 15000}) {
        SCOPED_TRACE(rf);
        Tune(rf, 0);
        Feed({}, 2);
        EXPECT_EQ(osc(), QStringLiteral("28 220 000 Hz"));
    }
}

}  // namespace
