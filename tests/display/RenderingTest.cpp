// Frames drawn into real pictures on the offscreen platform: the graticule's lines, labels, RIT
// line and filter box, which picture a frame goes to, and where the traces and the notch land.

#include "DisplayFixture.h"

#include "app/DemodModes.h"
#include "app/Tuning.h"
#include "display/ScopePicture.h"
#include "dsp/clsFFTFilter.h"
#include "tuning/modSetupRX.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1023;  // one pixel a unit of the full spectrum's scale
constexpr int Height = 200;

QRgb Rgb(int32_t vb) { return qRgb(vb & 0xFF, (vb >> 8) & 0xFF, (vb >> 16) & 0xFF); }

// Rows of a column in the colour.
std::vector<int> RowsIn(const QImage& image, int x, QRgb colour) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) rows.push_back(y);
    return rows;
}

// Columns of a row in the colour.
std::vector<int> ColumnsIn(const QImage& image, int y, QRgb colour) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) columns.push_back(x);
    return columns;
}

// Pixels of the colour in the image.
int CountOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// Columns where the two images differ.
std::set<int> Differing(const QImage& a, const QImage& b) {
    std::set<int> columns;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) columns.insert(x);
    return columns;
}

}  // namespace

class RenderingTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        for (auto& picture : pictures) picture.resize(Width, Height);
        modSetupRX::IFCount = 1;
    }
    void TearDown() override {
        modSetupRX::IFCount = 0;
        DisplayFixture::TearDown();
    }

    // An initialised display on the two pictures, drawing one frame in `divisor`.
    clsSpectrumAnalyser& Ready(float divisor = 1, int32_t mode = 0, bool log = false) {
        Record(lblFrameRateIndex).Value = divisor;
        clsSpectrumAnalyser& a = Make();
        a.picDisplay0(&pictures[0]);
        a.picDisplay1(&pictures[1]);
        a.init();
        a.mode(mode);
        a.LogMode(log);
        a.Chn1Enabled(true);
        a.Chn2Enabled(false);
        a.Chn1Gain(1);
        a.Chn1Shift(0);
        a.Active = true;
        a.mode(mode);  // sets the pictures up for the scale chosen
        return a;
    }

    // Loads one block: channel I and Q from the sample functions.
    template <typename I, typename Q>
    void Load(clsSpectrumAnalyser& a, I i, Q q) {
        std::vector<float> si(2048), sq(2048);
        for (int n = 0; n < 2048; ++n) {
            si[size_t(n)] = float(i(n));
            sq[size_t(n)] = float(q(n));
        }
        a.LoadSamples_S(si.data(), sq.data());
    }

    static double Tone(double hz, int n, double phase = 0) {
        return 10000 * std::cos(2 * std::numbers::pi * hz * n / 48000 + phase);
    }

    std::array<ScopePicture, 2> pictures;
};

TEST_F(RenderingTest, LogScaleHasElevenLinesAndLevelLabelsByGain) {
    for (const auto& [gain, bottom] : {std::pair{1.0f, "-100"}, std::pair{2.0f, "-050"}}) {
        clsSpectrumAnalyser& a = Ready(1, 0, true);
        a.Chn1Gain(gain);
        a.mode(0);
        const QImage& image = pictures[0].Image();
        // The bottom edge's own line falls just outside; the base line shows above it.
        EXPECT_EQ(RowsIn(image, 40, Rgb(a.GraticuleColour())).size(), 11u);
        const std::vector<QString>& printed = pictures[0].Printed();
        ASSERT_GE(printed.size(), 11u);
        EXPECT_EQ(printed.front(), bottom);
        EXPECT_EQ(printed[10], "000");
    }
}

TEST_F(RenderingTest, FrequencyLabelsFollowTheOffset) {
    clsSpectrumAnalyser& a = Ready();
    a.FOffset = 7100000;
    a.mode(0);
    std::vector<QString> expected;
    for (int k = 0; k <= 12; ++k) expected.push_back(QString::number(7100 + 2 * k));
    EXPECT_EQ(pictures[0].Printed(), expected);

    a.FOffset = 0;
    a.mode(0);
    const std::vector<QString>& printed = pictures[0].Printed();
    ASSERT_EQ(printed.size(), 13u);
    EXPECT_EQ(printed[0].trimmed(), "0.0");
    EXPECT_EQ(printed[1].trimmed(), "2.0");
    EXPECT_EQ(printed[12].trimmed(), "24.0");
}

// Every label, the level labels down the middle and the frequency labels along the line, stands
// whole inside the picture with a gap of two pixels to the frame's line at each edge: its ink (what
// is neither background nor graticule) keeps three pixels from the picture's edges.
TEST_F(RenderingTest, LabelsStandWholeInsideTheFrameWithAGap) {
    struct Case {
        bool log;
        int32_t offset;
    };
    for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, 7100000}}) {
        SCOPED_TRACE(testing::Message() << "log " << c.log << ", offset " << c.offset);
        clsSpectrumAnalyser& a = Ready(1, 0, c.log);
        a.ShowFilter(false);
        a.FOffset = c.offset;
        a.mode(0);
        const QImage& image = pictures[0].Image();
        const QRgb back = Rgb(a.ScopeBackColour()), grid = Rgb(a.GraticuleColour());
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
                if (pixel != (back & 0xFFFFFF) && pixel != (grid & 0xFFFFFF)) ink |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(ink.isEmpty());
        constexpr int Gap = 2;  // pixels between a label and the frame's one-pixel line
        EXPECT_TRUE(image.rect().adjusted(1 + Gap, 1 + Gap, -1 - Gap, -1 - Gap).contains(ink))
            << "ink " << ink.left() << "," << ink.top() << " to " << ink.right() << "," << ink.bottom() << " in "
            << image.width() << "x" << image.height();
    }
}

TEST_F(RenderingTest, RITLineOnlyInsideTheWindow) {
    clsSpectrumAnalyser& a = Ready();
    a.ShowRITLine(true);
    const QRgb rit = Rgb(0x00C0C0);
    PublicVars.RITSetting = 12000;
    a.mode(0);
    EXPECT_EQ(ColumnsIn(pictures[0].Image(), 150, rit), std::vector<int>{513});
    PublicVars.RITSetting = 30000;
    a.mode(0);
    EXPECT_TRUE(ColumnsIn(pictures[0].Image(), 150, rit).empty());
}

// The box lies over what is heard: the audio pass band on the tuned side band, narrowed to the
// IF filter's pass band while that is on; a high-side LO inverts the IF, so the filter's band is
// drawn mirrored. The IF filter's "Man" side bands are as the filter rebuild places them (the LSB
// row's edges come reversed), the audio filter is 50 to 5000 Hz in those rows.
TEST_F(RenderingTest, FilterBoxOverWhatIsHeard) {
    struct Case {
        const char* name;
        int32_t mode;
        int16_t ifCount;
        bool hiSideLo;
        int32_t ifLow, ifHigh;
        bool ifActive;
        int32_t audioLow, audioHigh;
        std::vector<int> columns;  // the box's two edges
    };
    using namespace DemodModes;
    const Case cases[] = {
        {"USB, odd IF count", USB, 1, true, 0, 0, false, 300, 2700, {525, 627}},
        {"USB, low-side LO", USB, 2, false, 12300, 14700, false, 300, 2700, {525, 627}},
        {"USB, high-side LO", USB, 2, true, 9300, 11700, false, 300, 2700, {525, 627}},
        // 12150 to 15300 Hz on the span.
        {"USB Man, low-side LO", USB, 2, false, 12150, 15300, true, 50, 5000, {518, 652}},
        {"USB Man, high-side LO", USB, 2, true, 8700, 11850, true, 50, 5000, {518, 652}},
        // 7000 to 11950 Hz on the span, below the tuned frequency.
        {"LSB Man, low-side LO", LSB, 2, false, 12000, 6000, true, 50, 5000, {299, 510}},
        {"LSB Man, high-side LO", LSB, 2, true, 18000, 12000, true, 50, 5000, {299, 510}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modSetupRX::IFCount = c.ifCount;
        PublicVars.HiSideLo = c.hiSideLo;
        PublicVars.IFCentre = 12000;
        auto filter = std::make_shared<clsFFTFilter>();
        filter->FLow = c.ifLow;
        filter->FHigh = c.ifHigh;
        filter->Active = c.ifActive;
        clsSpectrumAnalyser& a = Ready();
        a.IFFilter = filter;
        a.ShowFilter(true);
        PublicVars.DemodMode = c.mode;
        PublicVars.RITSetting = 12000;
        PublicVars.FilterLo = c.audioLow;
        PublicVars.FilterHi = c.audioHigh;
        a.mode(0);
        // Merge-not-pen over black: the inverse of the colour.
        const QRgb merged = Rgb(~a.FilterCurveColour() & 0xFFFFFF);
        EXPECT_EQ(ColumnsIn(pictures[0].Image(), 150, merged), c.columns);
    }
}

TEST_F(RenderingTest, FrameThatIsNotDueLeavesThePicture) {
    clsSpectrumAnalyser& a = Ready(4);
    a.Freeze = true;
    a.DisplayFrozen();
    const QImage before = pictures[0].Image().copy();
    for (int frame = 1; frame < 4; ++frame) {
        a.DisplayFrozen();
        EXPECT_EQ(pictures[0].Image(), before) << frame;
    }
}

// One picture shows every frame, drawn afresh with divisor 1; the second one stays hidden.
TEST_F(RenderingTest, OnePictureShowsEveryFrame) {
    clsSpectrumAnalyser& a = Ready(1);
    const QRgb trace = Rgb(a.Y1Colour);
    for (int frame = 0; frame < 4; ++frame) {
        Load(a, [&](int n) { return Tone(3000 + 4000 * frame, n); }, [](int) { return 0; });
        a.Display();
        EXPECT_TRUE(pictures[1].isHidden()) << frame;
        EXPECT_FALSE(pictures[0].isHidden()) << frame;
        EXPECT_EQ(a.FrameCount(), 0);
        // This frame's tone peaks where its frequency is (unreversed, 0 Hz on the right): the
        // background under the last frame was renewed.
        int top = Height, peak = -1;
        for (int x = 0; x < Width; ++x) {
            const std::vector<int> rows = RowsIn(pictures[0].Image(), x, trace);
            if (!rows.empty() && rows.front() < top) top = rows.front(), peak = x;
        }
        EXPECT_NEAR(peak, 1023 - (3000 + 4000 * frame) / 23.4375, 2) << frame;
    }
}

// Each frame starts from the kept background, whatever the frames before it drew: the same
// block gives the same picture after any other frame (the background goes back only where the
// frame before drew its traces and the notch bar), the kept background never takes a trace,
// and the screen shows each frame whole (only what changed is repainted).
TEST_F(RenderingTest, ARenewedFrameLeavesNoTraceOfTheFrameBefore) {
    clsSpectrumAnalyser& a = Ready(1);
    a.FastMode(true);  // each frame shows its own block only
    a.Chn2Enabled(true);
    a.ShowNotch(true);
    PublicVars.NotchWidth = 400;
    QCoreApplication::processEvents();  // the offscreen platform shows a window at once
    ASSERT_TRUE(pictures[0].windowHandle()->isExposed());
    const auto onScreen = [&] {
        return pictures[0].screen()->grabWindow(pictures[0].winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    std::map<int, QImage> shown;
    for (const int hz : {3000, 9000, 15000, 9000, 3000, 15000}) {
        // A tone in noise of its own on each channel: traces that move in every column.
        const auto noise = [hz](int n, uint32_t channel) {
            return double(((uint32_t(n) * 2654435761u + uint32_t(hz) * 40503u + channel) >> 16) % 2001) - 1000;
        };
        Load(a, [&](int n) { return Tone(hz, n) + noise(n, 0); }, [&](int n) { return Tone(hz / 2, n) + noise(n, 7); });
        a.Display();
        QCoreApplication::processEvents();
        const QImage& image = pictures[0].Image();
        EXPECT_EQ(onScreen(), image) << hz;
        const auto [first, fresh] = shown.try_emplace(hz, image.copy());
        if (!fresh) {
            EXPECT_EQ(image, first->second) << hz;
        }
    }
    EXPECT_NE(shown[3000], shown[9000]);
}

// A trace's line: one pixel for each step along its longer axis, the other coordinate the exact
// line's rounded; a polyline off the picture gives the very pixels of the same polyline on a
// larger one, in every draw mode; far points and lone segments; the modes blend as the painter's.
TEST(TracePolylineTest, PixelsOfTheLineWhereverItRuns) {
    const auto drawn = [](const QImage& image, QRgb background) {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background) pixels.emplace(x, y);
        return pixels;
    };
    const struct {
        std::vector<QPoint> points;
        std::set<std::pair<int, int>> pixels;
    } lines[] = {
        {{{1, 1}, {5, 3}}, {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}},  // halves away from the start
        {{{5, 3}, {1, 1}}, {{5, 3}, {4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        {{{2, 0}, {3, 4}}, {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {{{0, 2}, {2, 2}, {2, 4}}, {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}}},  // the joint once
        {{{-3, -3}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{{-100000, 2}, {100000, 2}}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {{{4, -100000}, {4, 100000}}, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {{{3, 3}, {3, 3}}, {{3, 3}}},
        {{{9, 9}, {20, 1}}, {}},
    };
    for (const auto& line : lines) {
        ScopePicture picture;
        picture.resize(6, 5);
        picture.Clear();
        picture.ForeColor = 0xFFFFFF;
        picture.Polyline(line.points.data(), int32_t(line.points.size()));
        EXPECT_EQ(drawn(picture.Image(), qRgb(0, 0, 0)), line.pixels) << line.points.front().x() << "," << line.points.front().y();
    }

    std::vector<QPoint> trace;
    uint32_t seed = 12345;
    for (int x = -20; x < 330; x += 3) {
        seed = seed * 1664525u + 1013904223u;
        trace.emplace_back(x, int(seed >> 24) - 60);
    }
    const QPoint shift(50, 100);
    std::vector<QPoint> shifted;
    for (const QPoint p : trace) shifted.push_back(p + shift);
    const auto picture = [](int width, int height, QPoint at) {
        auto made = std::make_unique<ScopePicture>();
        made->resize(width, height);
        made->BackColor = 0x203040;
        made->Clear();
        QPainter painter(&made->Image());
        painter.fillRect(QRect(at + QPoint(40, 0), QSize(60, 120)), QColor(0x80, 0xC0, 0x10));  // for the raster operations
        return made;
    };
    for (const DrawMode mode : {DrawMode::CopyPen, DrawMode::NotXorPen, DrawMode::MergeNotPen, DrawMode::MaskNotPen}) {
        auto small = picture(300, 120, {}), large = picture(400, 320, shift);
        const QImage background = small->Image().copy();
        for (ScopePicture* p : {small.get(), large.get()}) {
            p->Mode = mode;
            p->ForeColor = 0x00FF00;
        }
        small->Polyline(trace.data(), int32_t(trace.size()));
        large->Polyline(shifted.data(), int32_t(shifted.size()));
        EXPECT_NE(small->Image(), background) << int(mode);
        EXPECT_EQ(large->Image().copy(QRect(shift, small->Image().size())), small->Image()) << int(mode);

        // A level line's pixels are the painter's one-pixel line's, blended alike.
        const QPoint level[] = {{10, 30}, {200, 30}};
        QImage painted = background.copy();
        {
            QPainter painter(&painted);
            small->Pen(painter);
            painter.drawLine(level[0], level[1]);
        }
        small->Image() = background.copy();
        small->Polyline(level, 2);
        EXPECT_EQ(small->Image(), painted) << int(mode);
    }
}

// The kept background follows what it shows between frames, not only when the picture is set up.
TEST_F(RenderingTest, BackgroundFollowsTheRITLineAndTheLabelsBetweenFrames) {
    clsSpectrumAnalyser& a = Ready();
    a.ShowRITLine(true);
    const QRgb rit = Rgb(0x00C0C0);
    a.Freeze = true;
    for (const auto& [setting, offset, column, label] :
         {std::tuple{12000, 7100000, 513, "7100"}, std::tuple{6000, 7200000, 257, "7200"},
          std::tuple{12000, 7100000, 513, "7100"}}) {
        PublicVars.RITSetting = setting;
        a.FOffset = offset;
        a.DisplayFrozen();
        EXPECT_EQ(ColumnsIn(pictures[0].Image(), 150, rit), std::vector<int>{column}) << setting;
        ASSERT_FALSE(pictures[0].Printed().empty());
        EXPECT_EQ(pictures[0].Printed().front(), label) << setting;
    }
}

TEST_F(RenderingTest, SpectrumDrawnOnceInFourIntoAFreshPicture) {
    clsSpectrumAnalyser& a = Ready(4);
    const QRgb trace = Rgb(a.Y1Colour);
    for (int frame = 0; frame < 8; ++frame) {
        Load(a, [&](int n) { return Tone(3000 + 500 * frame, n); }, [](int) { return 0; });
        const QImage before = pictures[0].Image().copy();
        a.Display();
        const QImage& after = pictures[0].Image();
        if (frame % 4 == 0) {
            EXPECT_FALSE(ColumnsIn(after, 100, trace).empty()) << frame;
        } else {
            EXPECT_EQ(after, before) << frame;
        }
        EXPECT_EQ(a.FrameCount(), (frame + 1) % 4);
    }
}

TEST_F(RenderingTest, OscilloscopeAccumulatesFourSweeps) {
    clsSpectrumAnalyser& a = Ready(4, 1);
    const QRgb trace = Rgb(a.Y1Colour);
    for (int frame = 0; frame < 5; ++frame) {
        Load(a, [&](int) { return 4000 * (frame + 1); }, [](int) { return 0; });
        a.Display();
        const size_t rows = RowsIn(pictures[0].Image(), 300, trace).size();
        EXPECT_EQ(rows, frame < 4 ? size_t(frame + 1) : 1u) << frame;
    }
}

TEST_F(RenderingTest, ReverseSpectrumPutsStartBinLeft) {
    for (const auto& [reverse, column] : {std::pair{false, 1023 - 1000}, std::pair{true, 1000}}) {
        clsSpectrumAnalyser& a = Ready();
        a.ReverseSpectrum = reverse;
        Load(a, [](int n) { return Tone(1000 * 23.4375, n); }, [](int) { return 0; });
        a.Display();
        // The peak is the trace's highest pixel.
        const QImage& image = pictures[0].Image();
        int top = Height, peak = -1;
        for (int x = 0; x < Width; ++x) {
            const std::vector<int> rows = RowsIn(image, x, Rgb(a.Y1Colour));
            if (!rows.empty() && rows.front() < top) top = rows.front(), peak = x;
        }
        EXPECT_NEAR(peak, column, 1) << reverse;
    }
}

TEST_F(RenderingTest, XYWithEqualTracesDrawsTheRisingDiagonal) {
    clsSpectrumAnalyser& a = Ready(1, 2);
    a.Chn2Gain(1);
    a.Chn2Shift(0);
    Load(a, [](int n) { return 3 * Tone(300, n); }, [](int n) { return 3 * Tone(300, n); });
    a.Display();
    const ScopePicture& p = pictures[0];
    const auto lit = [&](float x, float y) {
        const QPoint at = p.Pixel(x, y);
        return (p.Image().pixel(at) & 0xFFFFFF) == (Rgb(0x00FF00) & 0xFFFFFF);
    };
    EXPECT_TRUE(lit(20000, 20000));
    EXPECT_TRUE(lit(-20000, -20000));
    EXPECT_FALSE(lit(20000, -20000));
    EXPECT_FALSE(lit(-20000, 20000));

    // Channel 1's brightness dims the picture: half of the green.
    a.SetChannelBrightness(0, 50);
    a.Display();
    EXPECT_EQ(p.Image().pixel(p.Pixel(20000, 20000)) & 0xFFFFFF, Rgb(0x008000) & 0xFFFFFF);
}

// The notch bar sits over the tone the notch takes out. The tone is placed as the receiver meets
// it: heard 1000 Hz from the tuned position on the side band's side (the audio notch, set to
// 1000 Hz), or at the IF frequency the IF notch is set to; on the input's spectrum (a real IF
// upright or inverted, an I/Q span in either half) and on "AF Out", where it is the audio tone.
TEST_F(RenderingTest, NotchBarSitsOverTheNotchedTone) {
    using namespace DemodModes;
    enum class Input { RealLowSide, RealHighSide, IQUpper, IQLower };
    constexpr int32_t CorrectedIF = 4, AFOut = 3;  // the input's spectrum, the audio's
    constexpr int32_t Heard = 1000;
    for (const Input input : {Input::RealLowSide, Input::RealHighSide, Input::IQUpper, Input::IQLower})
        for (const int32_t sideband : {USB, LSB})
            for (const int32_t notchType : {0, 1})
                for (const int32_t source : {CorrectedIF, AFOut}) {
                    const bool iq = input == Input::IQUpper || input == Input::IQLower;
                    const bool upper = input == Input::IQUpper;
                    const bool hiSide = input == Input::RealHighSide;
                    PublicVars.IQMode = iq;
                    PublicVars.HiSideLo = hiSide;
                    PublicVars.IFCentre = 12000;
                    PublicVars.RITSetting = iq ? (upper ? 38000 : 9000) : 12700;
                    PublicVars.DemodMode = sideband;
                    PublicVars.NotchType = notchType;
                    PublicVars.ScopeSource = source;
                    const Tuning::Placement place =
                        Tuning::Place(PublicVars.RITSetting, iq, hiSide, PublicVars.IFCentre);
                    // The tone's IF frequency: the receive oscillator plus or minus the audio, by side
                    // band and by the IF's direction. On I/Q input the upper half holds the positive
                    // frequencies of the input.
                    const bool inverted = iq ? !upper : hiSide;
                    const int32_t toneIF = place.NCOFrequency + ((sideband == USB) != inverted ? Heard : -Heard);
                    PublicVars.NotchCentre = notchType == 0 ? Heard : toneIF;
                    PublicVars.NotchWidth = 0;
                    const std::string name = std::string(iq ? (upper ? "I/Q upper" : "I/Q lower")
                                                            : (hiSide ? "real high side" : "real low side")) +
                                             (sideband == USB ? " USB" : " LSB") +
                                             (notchType == 0 ? " audio notch" : " IF notch") +
                                             (source == AFOut ? " on AF Out" : " on the input");

                    clsSpectrumAnalyser& a = Ready();
                    const bool shownIQ = iq && source == CorrectedIF;
                    a.IQMode(shownIQ);
                    // As the signal path sets the direction: "AF Out" mirrored, the real IF by the
                    // oscillator's side, the I/Q span as it comes.
                    a.ReverseSpectrum = source == AFOut || (!iq && !hiSide);
                    const double tone = source == AFOut ? Heard : (iq && !upper ? -toneIF : toneIF);
                    Load(a, [&](int n) { return Tone(tone, n); }, [&](int n) { return Tone(tone, n, -std::numbers::pi / 2); });
                    a.ShowNotch(false);
                    a.Display();
                    a.Freeze = true;
                    a.DisplayFrozen();
                    const QImage without = pictures[0].Image().copy();
                    int top = Height, peak = -1;
                    for (int x = 0; x < Width; ++x) {
                        const std::vector<int> rows = RowsIn(pictures[0].Image(), x, Rgb(a.Y1Colour));
                        if (!rows.empty() && rows.front() < top) top = rows.front(), peak = x;
                    }
                    a.ShowNotch(true);
                    a.DisplayFrozen();
                    const std::set<int> bar = Differing(pictures[0].Image(), without);
                    ASSERT_EQ(bar.size(), 1u) << name;
                    EXPECT_NEAR(*bar.begin(), peak, 2) << name;
                }
}

// The width label turned down to its stop at 0 shows the least window, never an empty one: the
// picture keeps the view's scale and a frame draws the trace.
TEST_F(RenderingTest, AWidthLabelAtZeroShowsTheLeastWindowWithItsTrace) {
    clsSpectrumAnalyser& a = Ready();
    Record(lblScopeXWidthIndex).Min = 0;
    Record(lblScopeXWidthIndex).Value = 0;
    pictures[0].ScaleTop = 3;
    pictures[0].ScaleHeight = -7;
    const float left = a.ModeSettings(0).ScaleLeft;
    const float width = a.ModeSettings(0).ScaleWidth;
    a.mode(0);
    EXPECT_EQ(a.StopBin() - a.StartBin(), clsSpectrumAnalyser::MinWindowWidth);
    EXPECT_EQ(Record(lblScopeXWidthIndex).Value, clsSpectrumAnalyser::MinWindowWidth);
    for (const ScopePicture& p : pictures) {
        EXPECT_EQ(p.ScaleWidth, width);
        EXPECT_EQ(p.ScaleLeft, left);
    }
    Load(a, [](int n) { return Tone(12000, n); }, [](int) { return 0; });
    a.Display();
    EXPECT_GT(CountOf(pictures[0].Image(), Rgb(a.Y1Colour)), 0);
}

// The labels take their own colours on the black background, whatever the draw mode, and one on
// an edge of the picture is pulled inside whole, not cut.
TEST_F(RenderingTest, LabelsShowWholeInTheirColours) {
    clsSpectrumAnalyser& a = Ready(1, 0, true);
    a.mode(0);
    EXPECT_GT(CountOf(pictures[0].Image(), Rgb(a.YTextColour())), 0);

    ScopePicture& p = pictures[1];
    p.Clear();
    QPainter painter(&p.Image());
    p.ForeColor = 0xFFFF00;
    p.Mode = DrawMode::MaskNotPen;
    const auto printed = [&](float x, float y) {
        p.Clear();
        p.Print(painter, x, y, QStringLiteral("7124"));
        return CountOf(p.Image(), Rgb(0xFFFF00));
    };
    const float middleX = p.ScaleLeft + p.ScaleWidth / 2, middleY = p.ScaleTop + p.ScaleHeight / 2;
    const int whole = printed(middleX, middleY);
    EXPECT_GT(whole, 20);
    EXPECT_EQ(printed(p.ScaleLeft, middleY), whole);
    EXPECT_EQ(printed(p.ScaleLeft + p.ScaleWidth, middleY), whole);
    EXPECT_EQ(printed(middleX, p.ScaleTop), whole);
    EXPECT_EQ(printed(middleX, p.ScaleTop + p.ScaleHeight), whole);
}
