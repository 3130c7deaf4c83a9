// The sound card's block geometry, start-up delay, output ring and failures, on a scripted device.

#include "receiver/RozadAV8.h"

#include "app/PublicVars.h"
#include "app/PumpMessages.h"
#include "app/frmLog.h"
#include "support/FakeClock.h"
#include "support/FakeSoundDevice.h"
#include "support/FakeUserDialogs.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int32_t N = 2048;

// A stereo block whose left samples all hold `left` and right samples `right`.
std::vector<int16_t> StereoBlock(int16_t left, int16_t right) {
    std::vector<int16_t> block(2 * N);
    for (int32_t i = 0; i < N; ++i) {
        block[2 * i] = left;
        block[2 * i + 1] = right;
    }
    return block;
}

bool AllEqual(std::span<const int16_t> values, int16_t value) {
    return std::all_of(values.begin(), values.end(), [&](int16_t v) { return v == value; });
}

// The gaps in the blocks sent to the device, each captured block k holding k: a silent stretch
// counts once, a block skipped once for each block left out, one sent twice once.
struct GapCounter {
    void Count(const std::vector<FakeSoundDevice::Write>& writes) {
        for (const auto& write : writes) {
            const int16_t value = write.samples.front();
            EXPECT_TRUE(AllEqual(write.samples, value));
            if (value == 0) {
                gaps += !silent;
                silent = true;
                continue;
            }
            if (value != last + 1) gaps += value > last ? value - last - 1 : 1;
            if (first == 0) first = value;
            silent = false;
            last = value;
        }
    }
    int gaps = 0;
    int16_t first = 0;  // the first block sent
    int16_t last = 0;   // the last block sent
    bool silent = false;
};

class SoundCard : public ::testing::Test {
protected:
    // The main window's set-up, in its order.
    void SetUp() override {
        fileBlocks = 0;
        auto owned = std::make_unique<FakeSoundDevice>();
        device = owned.get();
        card = std::make_unique<RozadAV8>(std::move(owned));
        card->FSampling(48000);
        card->NoChannelsIn(2);
        card->NoChannelsOut(1);
        card->NoBlocksInBuffer(4);
        card->SamplesPerEvent(N);
        card->BitsPerSample(16);
        card->Inp2OutpBufferRatio(2);
    }

    // Like the block loop: each block's left channel goes to the output ring; a played file's
    // block only while the ring has room, the file waiting otherwise.
    void LoopBack(RozadAV8::BlockSource source = RozadAV8::BlockSource::Live) {
        QObject::connect(card.get(), &RozadAV8::DataReady, [this, source](std::span<int16_t> c1, std::span<int16_t>, int32_t) {
            if (source == RozadAV8::BlockSource::Live) {
                card->Output(c1, c1, N);
            } else if (!card->OutputFull()) {
                const std::vector<int16_t> next(N, ++fileBlocks);
                card->Output(next, next, N, source);
            }
        });
    }

    // A fresh card with its trace on, playing for `played` blocks, then `run`: the trace lines.
    QStringList Traced(int played, const std::function<void()>& run) {
        SetUp();
        dialogs.shown.clear();
        QTemporaryDir folder;
        PublicVars.TraceOn = true;
        QStringList lines;
        {
            const frmLog log(folder.path());
            PlayingFor(played);
            run();
            for (int i = 0; i < log.lstLog->count(); ++i) lines << log.lstLog->item(i)->text();
        }
        PublicVars.TraceOn = false;
        return lines;
    }

    // Playing live sound on a test clock of its own: the card started, `played` blocks played
    // after the start's seven captured.
    void PlayingFor(int played) {
        clock.emplace();
        captured = 0;
        LoopBack();
        ASSERT_TRUE(card->StartSound());
        for (int k = 0; k < 7; ++k) CaptureNext();
        for (int k = 0; k < played; ++k) {
            CaptureNext();
            ASSERT_TRUE(device->PlayBlock());
        }
    }
    // A captured block a block's time after the last, holding its number.
    void CaptureNext() {
        clock->Advance(Clock::TicksPerSecond * N / 48000);
        ASSERT_TRUE(device->CaptureBlock(StereoBlock(++captured, 0)));
    }

    FakeUserDialogs dialogs;
    FakeSoundDevice* device = nullptr;
    std::unique_ptr<RozadAV8> card;
    int16_t fileBlocks = 0;  // a played file's blocks put into the ring, block k holding k
    std::optional<FakeClock> clock;  // PlayingFor's
    int16_t captured = 0;            // blocks captured by CaptureNext
};

TEST_F(SoundCard, ConstructionDefaults) {
    const RozadAV8 fresh(std::make_unique<FakeSoundDevice>());
    EXPECT_EQ(fresh.FSampling(), 44100);
    EXPECT_EQ(fresh.BitsPerSample(), 16);
    EXPECT_EQ(fresh.NoChannelsIn(), 2);
    EXPECT_EQ(fresh.NoChannelsOut(), 2);
    EXPECT_EQ(fresh.SamplesPerEvent(), 2048);
    EXPECT_EQ(fresh.NoBlocksInBuffer(), 2);
    EXPECT_EQ(fresh.Inp2OutpBufferRatio(), 2);
    EXPECT_EQ(fresh.OutputAttenuation(), 5000);
    EXPECT_EQ(fresh.CurrentCaptureDevice(), 1);
    EXPECT_EQ(fresh.CurrentPlaybackDevice(), 1);
    EXPECT_FALSE(fresh.Prepared);
    EXPECT_FALSE(fresh.InAction());
}

TEST_F(SoundCard, BuffersAndNotificationPositions) {
    ASSERT_TRUE(card->PrepareDevices());
    ASSERT_TRUE(device->capture && device->playback);
    EXPECT_EQ(device->capture->bufferBytes, 4 * 8192);
    EXPECT_EQ(device->capture->format.channels, 2);
    EXPECT_EQ(device->capture->format.sampleRate, 48000);
    EXPECT_EQ(device->playback->bufferBytes, 8 * 4096);
    EXPECT_EQ(device->playback->format.channels, 1);
    EXPECT_EQ(device->playback->format.sampleRate, 48000);

    std::vector<int32_t> capturePositions, playbackPositions;
    for (const auto& n : device->captureNotifications) capturePositions.push_back(n.position);
    for (const auto& n : device->playbackNotifications) playbackPositions.push_back(n.position);
    EXPECT_EQ(capturePositions, (std::vector<int32_t>{8191, 16383, 24575, 32767}));
    EXPECT_EQ(playbackPositions, (std::vector<int32_t>{4095, 8191, 12287, 16383, 20479, 24575, 28671, 32767}));
    EXPECT_EQ(card->LastErr(), 0);
    EXPECT_TRUE(card->Prepared);
}

TEST_F(SoundCard, PlaybackStartsAtTheSeventhBlockAndPlaysBlocksInCaptureOrder) {
    LoopBack();
    ASSERT_TRUE(card->StartSound());
    EXPECT_EQ(card->OutDelay, 7);
    for (int16_t k = 1; k <= 7; ++k) {
        EXPECT_FALSE(device->playing) << "before capture block " << k;
        ASSERT_TRUE(device->CaptureBlock(StereoBlock(k, -k)));
    }
    EXPECT_TRUE(device->playing);
    EXPECT_EQ(device->playbackStarts, 1);

    // From here capture and playback alternate; block k goes out at the k-th playback notification
    // into the part of the buffer just played, and is heard one pass of the buffer later.
    for (int16_t k = 8; k <= 30; ++k) {
        ASSERT_TRUE(device->PlayBlock());
        ASSERT_TRUE(device->CaptureBlock(StereoBlock(k, -k)));
    }
    ASSERT_EQ(device->writes.size(), 8u + 23u);  // 8 silent blocks written by StartSound
    for (size_t i = 0; i < 23; ++i) {
        const auto& write = device->writes[8 + i];
        EXPECT_EQ(write.startByte, int32_t(i % 8) * 4096);
        EXPECT_TRUE(AllEqual(write.samples, int16_t(i + 1))) << "write " << i;
    }
    for (size_t i = 0; i < device->played.size(); ++i) {
        EXPECT_TRUE(AllEqual(device->played[i], i < 8 ? 0 : int16_t(i - 7))) << "played block " << i;
    }
    EXPECT_EQ(device->playbackStarts, 1);
}

// A block counts as heard once the device's buffer, and what a sound server holds of it, has been
// played after it: the blocks of played data, less what the server holds.
TEST_F(SoundCard, HeardBlocksAreThoseTheDeviceHasPlayed) {
    LoopBack();
    ASSERT_TRUE(card->StartSound());
    for (int16_t k = 1; k <= 7; ++k) ASSERT_TRUE(device->CaptureBlock(StereoBlock(k, -k)));
    EXPECT_EQ(card->HeardBlocks(), 0);
    for (int16_t k = 8; k <= 30; ++k) {
        ASSERT_TRUE(device->PlayBlock());
        ASSERT_TRUE(device->CaptureBlock(StereoBlock(k, -k)));
        // played[i] holds block i - 7 once the buffer's eight silent blocks have gone.
        const int64_t lastHeard = std::max<int64_t>(0, int64_t(device->played.size()) - 8);
        EXPECT_EQ(card->HeardBlocks(), lastHeard) << k;
        EXPECT_TRUE(AllEqual(device->played.back(), int16_t(lastHeard)));
    }
    EXPECT_EQ(card->OutputBlocks(), 30);
    device->heldBytes = 2 * 4096 - 1;
    EXPECT_EQ(card->HeardBlocks(), int64_t(device->played.size()) - 10);
}

TEST_F(SoundCard, SlotNotRefilledPlaysSilence) {
    LoopBack();
    ASSERT_TRUE(card->StartSound());
    for (int16_t k = 1; k <= 7; ++k) device->CaptureBlock(StereoBlock(k, k));
    device->writes.clear();
    // Playback runs ahead of capture: after the seven blocks in hand only silence is left, also
    // from the slots that were sent before.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(device->PlayBlock());
    ASSERT_EQ(device->writes.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(AllEqual(device->writes[i].samples, i < 7 ? int16_t(i + 1) : 0)) << "write " << i;
    }
}

// Capture and playback notifications as a sound server may deliver them: in bunches, together
// in either order, or on clocks that drift apart. Each captured block k holds k; the blocks sent
// to the device show every gap (a silent stretch, each block skipped, a block sent twice), and
// the card counts each one; once the notifications alternate again, the ring is back at its
// distance of seven blocks. A playback that starts late or stalls, then runs with the
// notifications of one clock coming together: the blocks the start or stall left are all that is
// dropped (a late start's before any block is heard), and the sound comes back with the delay of
// a start on time, no block more, no block less, whichever notification of a moment comes first.
// A played file's blocks are never let go: its sound starts with its first block however late
// playback starts, and keeps the delay the start or stall left; what more comes while the ring is
// full waits (the captured block is not taken).
TEST_F(SoundCard, EveryGapInTheRingIsCountedAndTheDistanceComesBack) {
    enum class Gaps { Any, OnlyDrift, None, Stalled };
    using Source = RozadAV8::BlockSource;
    struct Case {
        std::string name;
        // C a captured block, P a played one, half a block after the one before; in lower case,
        // at the same moment as the one before; '.' half a block with neither. Repeated, then
        // `after` for long enough to take up what is left over.
        std::string pattern;
        int repeats;
        Gaps gaps;
        std::string after = "PC";
        int stalled = 0;  // Gaps::Stalled: the capture blocks that came while playback stalled
        bool late = false;  // the stall was the start's: the blocks are let go before any is heard
        Source source = Source::Live;
    };
    const auto times = [](const std::string& part, int n) {
        std::string whole;
        for (int i = 0; i < n; ++i) whole += part;
        return whole;
    };
    std::vector<Case> cases{Case{"capture in pairs", "CCPP", 60, Gaps::Any},
                            Case{"playback in pairs", "PPCC", 60, Gaps::Any},
                            Case{"together, either first", times("Cp", 100) + times("Pc", 100), 3, Gaps::None},
                            Case{"capture clock fast", times("CP", 300) + "C", 3, Gaps::OnlyDrift},
                            Case{"playback clock fast", times("PC", 300) + "P", 3, Gaps::OnlyDrift},
                            Case{"capture stalls", times("CP", 40) + "PPPPPPPPP" + times("C", 9), 3, Gaps::Any},
                            Case{"playback stalls", times("CP", 40) + times("C", 12), 3, Gaps::Any}};
    for (const int stalled : {1, 3, 9, 20}) {
        for (const std::string together : {".Cp", ".Pc"}) {
            cases.push_back({"playback starts " + std::to_string(stalled) + " blocks late, then " + together,
                             times(".C", stalled) + times(together, 300), 1, Gaps::Stalled, together, stalled, true});
            cases.push_back({"playback stalls " + std::to_string(stalled) + " blocks, then " + together,
                             times(together, 300) + times(".C", stalled), 1, Gaps::Stalled, together, stalled});
            cases.push_back({"a file, playback starts " + std::to_string(stalled) + " blocks late, then " + together,
                             times(".C", stalled) + times(together, 300), 1, Gaps::None, together, stalled, true,
                             Source::File});
            cases.push_back({"a file, playback stalls " + std::to_string(stalled) + " blocks, then " + together,
                             times(together, 300) + times(".C", stalled), 1, Gaps::None, together, stalled, false,
                             Source::File});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LoopBack(c.source);
        FakeClock clock;
        ASSERT_TRUE(card->StartSound());
        int16_t captured = 0;
        const auto capture = [&] { ASSERT_TRUE(device->CaptureBlock(StereoBlock(++captured, 0))); };
        const auto play = [&] { ASSERT_TRUE(device->PlayBlock()); };
        const auto step = [&](char event) {
            if (std::isupper(event) || event == '.') clock.Advance(Clock::TicksPerSecond * N / 48000 / 2);
            if (event == '.') return;
            if (std::toupper(event) == 'C') {
                capture();
            } else {
                play();
            }
        };
        for (int k = 0; k < 7; ++k) {
            step('.');
            step('C');
        }
        device->writes.clear();
        for (int r = 0; r < c.repeats; ++r) {
            for (char event : c.pattern) step(event);
        }
        for (int k = 0; k < 400; ++k) {
            for (char event : c.after) step(event);
        }

        GapCounter counter;
        counter.Count(device->writes);
        // Every gap is counted once: as a loss heard, or as a repair (blocks let go before any
        // was heard, drift taken up).
        const int64_t heard = card->LostBlocks() + card->UnderrunsHeard();
        EXPECT_EQ(heard + card->LetGoUnheard() + card->DriftCorrections(), counter.gaps);
        if (c.gaps == Gaps::OnlyDrift) {
            EXPECT_EQ(card->DriftCorrections(), counter.gaps);
        }
        if (c.gaps == Gaps::None) {
            EXPECT_EQ(counter.gaps, 0);
        }
        if (c.gaps == Gaps::Stalled) {
            // A stall in the sound that filled the ring (of 20 blocks, or of 9 with capture
            // first) comes back with a fresh start's silent pass of the buffer, a gap heard.
            const int64_t freshStarts = card->UnderrunsHeard();
            EXPECT_EQ(counter.gaps, c.stalled + freshStarts);
            EXPECT_LE(freshStarts, c.late || c.stalled < 9 ? 0 : 1);
            EXPECT_GE(freshStarts, !c.late && c.stalled == 20 ? 1 : 0);
            // A late start loses nothing a listener hears; a stall in the sound does.
            EXPECT_EQ(card->LetGoUnheard(), c.late ? c.stalled : 0);
            if (c.late) {
                EXPECT_EQ(heard + card->DriftCorrections(), 0);
            }
        }
        if (c.source == Source::File) {
            EXPECT_EQ(heard + card->LetGoUnheard(), 0);
            EXPECT_EQ(counter.first, 1) << "the first block heard";
            // At most a full ring, less the block just played where a capture finds it full.
            const int most = c.after == ".Pc" ? RozadAV8::OutSlots : RozadAV8::OutSlots - 1;
            EXPECT_EQ(fileBlocks - counter.last, std::min(7 + c.stalled, most)) << "the delay at the end";
            continue;
        }
        if (c.late) {
            EXPECT_EQ(counter.first, c.stalled + 1) << "the first block heard";
        }
        EXPECT_EQ(captured - counter.last, 7) << "the ring's distance at the end";
    }
}

// Playback that stalls while capture runs (a suspended sink): one trace line as it begins, not
// one each time the full ring lets go, a notice once it has lasted five seconds, and one line
// with its length as it ends; then playback starts afresh. A sound server that stops hands over
// no capture either: the notice comes from the card's own clock while it lasts, and the capture
// it owes comes at its end. A sink that starts late (an idle one waking up) is told apart: its
// lines say so, and what it let go was never heard.
TEST_F(SoundCard, AStallIsTracedOnceAndToldOnceItLasts) {
    struct Case {
        const char* name;
        int playedFirst;  // blocks played before playback stops
        bool serverStops;
        QString begins, ends;
    };
    for (const Case& c : {Case{"a stall", 20, false, "the output ring was full (playback stalled)",
                               "came back after a stall of 6\\.0\\d s: \\d+ blocks let go in all"},
                          Case{"the server stopped", 20, true, "the output ring was full (playback stalled)",
                               "came back after a stall of 6\\.\\d\\d s: \\d+ blocks let go in all"},
                          Case{"a late start", 0, false, "the output ring was full before playback began",
                               "playback began 6\\.\\d\\d s after it was started: \\d+ blocks let go, none heard"}}) {
        SCOPED_TRACE(c.name);
        const QStringList lines = Traced(c.playedFirst, [&] {
            const int64_t stalledAt = clock->now;
            if (c.serverStops) {
                clock->Advance(5 * Clock::TicksPerSecond + 1);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 5000)) << "told while it lasts";
                clock->Advance(Clock::TicksPerSecond);
                // What it owes, captured meanwhile.
                device->noteAgeTicks = 6 * Clock::TicksPerSecond;
                for (int k = 0; k < 12; ++k) ASSERT_TRUE(device->CaptureBlock(StereoBlock(++captured, 0)));
                device->noteAgeTicks = 0;
            }
            while (clock->now - stalledAt < 6 * Clock::TicksPerSecond) CaptureNext();
            ASSERT_TRUE(device->PlayBlock());
            // A stall in the sound: playback starts afresh once the ring holds its distance again.
            const int starts = device->playbackStarts;
            for (int k = 0; k < 7 && device->playbackStarts == starts; ++k) CaptureNext();
            EXPECT_EQ(device->playbackStarts, starts + (c.playedFirst > 0 ? 1 : 0));
        });
        EXPECT_EQ(lines.filter("the output ring was full").size(), 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter(c.begins).size(), 1);
        EXPECT_EQ(lines.filter("playback has stalled for 5 s").size(), 1);
        EXPECT_EQ(lines.filter(QRegularExpression(c.ends)).size(), 1) << lines.join('\n').toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_FALSE(dialogs.shown[0].waited);
        EXPECT_TRUE(dialogs.shown[0].prompt.startsWith("The sound output has not played for 5 s"));
        EXPECT_GT(c.playedFirst > 0 ? card->LostBlocks() : card->LetGoUnheard(), c.serverStops ? 10 : 100) << "the blocks let go";
    }
}

// The sound breaking up for want of blocks (capture that comes late or short, a busy machine):
// each time traced, and told once a run where it happens three times within a minute; a busy
// moment now and then is not told.
TEST_F(SoundCard, TheSoundBreakingUpIsToldOnceARun) {
    struct Case {
        const char* name;
        int blocksBetween;  // played in turn between two break-ups
        int breakUps;
        size_t told;
    };
    const int minute = 60 * 48000 / N + 1;
    for (const Case& c : {Case{"five within a minute", 20, 5, 1}, Case{"three, a minute apart", minute, 3, 0}}) {
        SCOPED_TRACE(c.name);
        int64_t underruns = 0;
        const QStringList lines = Traced(10, [&] {
            const int64_t before = card->UnderrunsHeard();
            for (int k = 0; k < c.breakUps; ++k) {
                // Played past all the ring holds, then captured until it is back at its distance.
                for (int p = 0; p < 8; ++p) ASSERT_TRUE(device->PlayBlock());
                for (int b = 0; b < 7; ++b) CaptureNext();
                for (int b = 0; b < c.blocksBetween; ++b) {
                    CaptureNext();
                    ASSERT_TRUE(device->PlayBlock());
                }
            }
            underruns = card->UnderrunsHeard() - before;
        });
        EXPECT_EQ(underruns, c.breakUps);
        EXPECT_EQ(lines.filter("no block ready for playback").size(), c.breakUps) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter("the sound broke up 3 times within a minute: told").size(), c.told);
        ASSERT_EQ(dialogs.shown.size(), c.told);
        if (c.told > 0) {
            EXPECT_FALSE(dialogs.shown[0].waited);
            EXPECT_TRUE(dialogs.shown[0].prompt.startsWith("The sound breaks up: 3 times within a minute"));
        }
    }
}

// A server that stopped hands over the capture it owes only as it comes back, after its playback
// has moved again: playback starts afresh at one of those captures, many seconds old, and waits
// for its sink from now on, not from then: the stall is told once, not again as the new stream
// starts.
TEST_F(SoundCard, AFreshStartAfterAStoppedServerIsNoNewStall) {
    PlayingFor(20);
    clock->Advance(5 * Clock::TicksPerSecond + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 5000)) << "told while it lasts";
    clock->Advance(3 * Clock::TicksPerSecond);
    ASSERT_TRUE(device->PlayBlock());  // its playback moves again: a fresh start is due
    const int starts = device->playbackStarts;
    device->noteAgeTicks = 6 * Clock::TicksPerSecond;
    for (int k = 0; k < 12; ++k) ASSERT_TRUE(device->CaptureBlock(StereoBlock(++captured, 0)));
    device->noteAgeTicks = 0;
    ASSERT_EQ(device->playbackStarts, starts + 1) << "started afresh at a capture it owed";
    // Its sink takes a while to play the new stream, as an idle one does.
    for (int k = 0; k < 12; ++k) CaptureNext();
    QTest::qWait(700);  // the card's own look at the time
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// Capture and playback on clocks 120 millionths apart for ten minutes: the delay from capture to
// playback would move by 72 ms, almost two blocks. The playback rate is stepped instead, and the
// delay holds to a few milliseconds without a block dropped or repeated. A busy moment (capture
// notifications held up for 100 ms every 20 s, the device not saying so) moves the ring's fill
// for a while but is no drift: the rate stays. Nor for capture that a sound server hands over on
// a period of its own (every 42.5 ms, so that each block waits from nothing to a whole block,
// sliding over 11 s), where the device says how long each notification waited. Nor for a
// capture latency that moves by 2.5 ms once (from the third minute on, capture is noted that
// much later, as a sound server's latency estimate may move). One clock, the rate is never
// touched.
TEST_F(SoundCard, DriftingClocksAreTakenUpByTheRateWithoutAGap) {
    constexpr double Rate = 48000;
    constexpr int16_t Blocks = 14063;  // ten minutes
    constexpr double HandOver = 0.0425;
    struct Case {
        double ppm;
        bool busy;
        bool handedOver;
        double latencyMove = 0;
    };
    for (const Case c : {Case{120, false, false}, Case{-120, true, false}, Case{0, true, false}, Case{0, false, true},
                         Case{120, false, true}, Case{0, false, false}, Case{0, false, false, 0.0025},
                         Case{-120, false, false, 0.0025}}) {
        const double ppm = c.ppm;
        SCOPED_TRACE(testing::Message() << ppm << (c.busy ? " busy" : "") << (c.handedOver ? " handed over" : "")
                                        << (c.latencyMove != 0 ? " latency moved" : ""));
        SetUp();
        LoopBack();
        FakeClock clock;
        ASSERT_TRUE(card->StartSound());
        device->writes.clear();  // the silence the buffer starts with
        // Capture block k ends at k blocks; playback, started by the seventh, ends its first block
        // three quarters of a block after it (the capture's notification comes late, after the
        // capture's latency), each block after it taking its frames at the rate asked, on the
        // playback device's own clock.
        const auto captureEnd = [&](int64_t k) { return double(k * N) / Rate; };
        const auto captureNoted = [&](int64_t k) {
            const double end = captureEnd(k);
            const double phase = std::fmod(end, 20.0);
            if (c.handedOver) return std::ceil(end / HandOver) * HandOver;
            if (end >= 180) return end + c.latencyMove;
            return c.busy && phase >= 10.0 && phase < 10.1 ? end - phase + 10.1 : end;
        };
        const auto blockTime = [&] { return double(N) / ((device->rate > 0 ? device->rate : Rate) * (1 + ppm * 1e-6)); };
        double playEnd = captureEnd(7) + 0.75 * double(N) / Rate;
        // How much later than at the start block k was played.
        const double startDelay = playEnd - captureEnd(8);
        GapCounter counter;
        int16_t captured = 0;
        int64_t played = 0;
        double moved = 0;
        double mostMoved = 0;
        while (captured < Blocks) {
            const double capture = captureNoted(captured + 1);
            const double play = device->playing ? playEnd : capture + 1;
            clock.now = int64_t(std::llround(std::min(capture, play) * Clock::TicksPerSecond));
            if (capture <= play) {
                if (c.handedOver) device->noteAgeTicks = clock.now - std::llround(captureEnd(captured + 1) * Clock::TicksPerSecond);
                ASSERT_TRUE(device->CaptureBlock(StereoBlock(++captured, 0)));
                continue;
            }
            device->noteAgeTicks = 0;
            ASSERT_TRUE(device->PlayBlock());
            moved = playEnd - captureEnd(7 + ++played) - startDelay;
            mostMoved = std::max(mostMoved, std::abs(moved));
            playEnd += blockTime();
            counter.Count(device->writes);
            device->writes.clear();
            device->played.clear();
        }
        EXPECT_EQ(counter.gaps, 0);
        EXPECT_EQ(card->LostBlocks() + card->UnderrunsHeard() + card->LetGoUnheard() + card->DriftCorrections(), 0);
        EXPECT_LT(mostMoved, 0.006);
        EXPECT_LT(std::abs(moved), 0.003);
        if (ppm == 0) {
            EXPECT_EQ(device->rateChanges, 0) << "one clock: no correction";
        } else {
            // The rate came to the playback clock's difference and stays about it, a step or two
            // either way.
            EXPECT_NEAR(device->rate, Rate / (1 + ppm * 1e-6), 2.5);
            EXPECT_EQ(card->RateSteps(), device->rateChanges);
        }
    }
}

TEST_F(SoundCard, StartAndStopHappenOnce) {
    card->StopSound();  // before anything: nothing
    EXPECT_FALSE(card->Prepared);
    ASSERT_TRUE(card->StartSound());
    ASSERT_TRUE(card->StartSound());
    EXPECT_EQ(device->captureStarts, 1);
    EXPECT_TRUE(card->InAction());

    card->StopSound();
    EXPECT_FALSE(card->InAction());
    EXPECT_FALSE(device->capturing);
    // A notification still on its way after the stop starts nothing.
    EXPECT_FALSE(card->EventHandler(device->captureNotifications[0].eventId));

    card->ReleaseDevices();
    EXPECT_FALSE(card->Prepared);
    EXPECT_EQ(device->closes, 1);
    card->ReleaseDevices();
    EXPECT_EQ(device->closes, 1);

    // A new start runs the whole start-up delay again.
    ASSERT_TRUE(card->StartSound());
    EXPECT_EQ(card->OutDelay, 7);
    EXPECT_EQ(device->captureStarts, 2);
}

TEST_F(SoundCard, AttenuationIsClampedAndTakesEffectAtTheNextPlaybackNotification) {
    struct Case {
        int32_t set, get, volume;
    };
    for (const Case& c : {Case{-40000, -100, -10000}, Case{5000, 5000, 0}, Case{0, 0, 0}, Case{-2000, -20, -2000},
                          Case{-2050, -20, -2050}, Case{-2150, -22, -2150}}) {
        card->OutputAttenuation(c.set);
        EXPECT_EQ(card->OutputAttenuation(), c.get) << c.set;
    }

    LoopBack();
    card->OutputAttenuation(5000);
    ASSERT_TRUE(card->StartSound());
    for (int16_t k = 1; k <= 7; ++k) device->CaptureBlock(StereoBlock(k, k));
    device->volume = 1;  // nothing set yet
    device->PlayBlock();
    EXPECT_EQ(device->volume, 0);
    card->OutputAttenuation(-2000);
    EXPECT_EQ(device->volume, 0);
    device->CaptureBlock(StereoBlock(8, 8));
    EXPECT_EQ(device->volume, 0);
    device->PlayBlock();
    EXPECT_EQ(device->volume, -2000);
    card->OutputAttenuation(-40000);
    device->PlayBlock();
    EXPECT_EQ(device->volume, -10000);
}

TEST_F(SoundCard, ChannelSplit) {
    std::vector<int16_t> seen1, seen2;
    QObject::connect(card.get(), &RozadAV8::DataReady, [&](std::span<int16_t> c1, std::span<int16_t> c2, int32_t n) {
        EXPECT_EQ(n, N);
        seen1.assign(c1.begin(), c1.end());
        seen2.assign(c2.begin(), c2.end());
    });
    ASSERT_TRUE(card->StartSound());
    device->CaptureBlock(StereoBlock(3, -4));
    EXPECT_TRUE(AllEqual(seen1, 3));
    EXPECT_TRUE(AllEqual(seen2, -4));
    card->ReleaseDevices();

    // Mono: the same samples in both arrays.
    card->NoChannelsIn(1);
    card->SamplesPerEvent(N);
    ASSERT_TRUE(card->StartSound());
    EXPECT_EQ(device->capture->format.channels, 1);
    EXPECT_EQ(device->capture->bufferBytes, 4 * 4096);
    std::vector<int16_t> mono(N);
    for (int32_t i = 0; i < N; ++i) mono[i] = int16_t(i - 1000);
    device->CaptureBlock(mono);
    EXPECT_EQ(seen1, mono);
    EXPECT_EQ(seen2, mono);
}

TEST_F(SoundCard, BadChannelCountIsReportedAndChangesNothing) {
    std::vector<int16_t> c1(N, 7), c2(N, 7);
    card->NoChannelsIn(3);
    card->Capture(c1, c2);
    EXPECT_TRUE(AllEqual(c1, 7) && AllEqual(c2, 7));
    EXPECT_EQ(card->LastErr(), 1001);

    card->LastErr(0);
    card->NoChannelsIn(2);
    ASSERT_TRUE(card->StartSound());
    card->NoChannelsOut(3);
    card->Output(c1, c2, N);
    EXPECT_EQ(card->LastErr(), 1001);
    // The ring did not move: the first slot sent still holds silence.
    for (int16_t k = 1; k <= 7; ++k) device->CaptureBlock(StereoBlock(k, k));
    device->PlayBlock();
    EXPECT_TRUE(AllEqual(device->writes.back().samples, 0));

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].prompt, "Unknown Number of channels, only Mono or Stereo allowed");
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::OKOnly);
}

// A failed start says the device's own reason and what to do, without holding the caller up.
TEST_F(SoundCard, AFailedStartSaysWhyAndNothingRuns) {
    device->failStart = true;
    EXPECT_FALSE(card->StartSound());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(dialogs.shown[0].waited);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith("Unable to start the sound card: capture start")) << dialogs.shown[0].prompt.toStdString();
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("\"Soundcard\" page"));
    EXPECT_NE(card->LastErr(), 0);
    EXPECT_FALSE(card->Prepared);
    EXPECT_FALSE(card->InAction());

    device->failStart = false;
    EXPECT_TRUE(card->StartSound());
    EXPECT_EQ(card->LastErr(), 0);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// A device chosen that is no longer listed (an unplugged headset) gives way to the server's
// default while it is missing, told once; the choice stays, to be stored and used once it is back.
TEST_F(SoundCard, ADeviceThatIsGoneGivesWayToTheDefaultForTheRunAndStaysChosen) {
    for (const bool playback : {true, false}) {
        SCOPED_TRACE(playback ? "playback" : "capture");
        SetUp();
        dialogs.shown.clear();
        playback ? card->CurrentPlaybackDevice(3) : card->CurrentCaptureDevice(3);
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(card->StartSound());
            EXPECT_EQ(playback ? card->CurrentPlaybackDevice() : card->CurrentCaptureDevice(), 3);
            EXPECT_EQ((playback ? device->playback : device->capture)->index, 1);
            card->StopSound();
            card->ReleaseDevices();
        }
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_FALSE(dialogs.shown[0].waited);
        EXPECT_TRUE(dialogs.shown[0].prompt.contains(QStringLiteral("device 3 is not there any more (unplugged?)")));
        EXPECT_TRUE(dialogs.shown[0].prompt.contains("Default device (Fake)"));
        // Plugged in again.
        (playback ? device->playbackNames : device->captureNames) << "Second" << "Headset";
        ASSERT_TRUE(card->StartSound());
        EXPECT_EQ((playback ? device->playback : device->capture)->index, 3);
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
}

// The sound server lost while the sound runs: told at once, the silence counted, and the sound
// back by itself once the server is, the run's counts going on.
TEST_F(SoundCard, ALostServerIsToldAndTheSoundComesBackByItself) {
    ASSERT_TRUE(card->StartSound());
    for (int16_t k = 1; k <= 3; ++k) device->CaptureBlock(StereoBlock(k, k));
    device->serverLost = "unix:/run/user/1000/pulse/native (Connection terminated)";
    const QStringList names = device->playbackNames;
    device->playbackNames.clear();  // away for now
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 5000));
    EXPECT_FALSE(dialogs.shown[0].waited);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("The sound server was lost: unix:/run/user/1000/pulse/native (Connection terminated)"));
    EXPECT_FALSE(device->capturing);
    EXPECT_EQ(card->UnderrunsHeard(), 1);

    // Tried again quietly while it is away.
    const int opens = device->playbackNameReads;
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->playbackNameReads >= opens + 2; }, 5000));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(device->capturing);

    device->playbackNames = names;
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->capturing; }, 5000));
    EXPECT_TRUE(card->InAction());
    device->CaptureBlock(StereoBlock(4, 4));
    EXPECT_EQ(card->CapturedBlocks(), 4);
    EXPECT_EQ(card->UnderrunsHeard(), 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    card->StopSound();
    EXPECT_FALSE(device->capturing);
}

TEST_F(SoundCard, BlockArrivingWhileOneIsInHandHasItsOwnArrays) {
    int depth = 0;
    std::vector<int16_t> outerAfter;
    std::vector<const int16_t*> arrays;
    QObject::connect(card.get(), &RozadAV8::DataReady, [&](std::span<int16_t> c1, std::span<int16_t>, int32_t) {
        arrays.push_back(c1.data());
        if (++depth == 1) {
            device->CaptureBlock(StereoBlock(2, 2));  // handled while this one pumps messages
            outerAfter.assign(c1.begin(), c1.end());
        }
        --depth;
    });
    ASSERT_TRUE(card->StartSound());
    device->CaptureBlock(StereoBlock(1, 1));
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_NE(arrays[0], arrays[1]);
    EXPECT_TRUE(AllEqual(outerAfter, 1));
    EXPECT_EQ(card->OutDelay, 5);
}

TEST_F(SoundCard, StopWaitIsBounded) {
    FakeClock clock(0, Clock::TicksPerSecond / 10);
    int pumps = 0;
    const auto previous = SetPumpMessages([&] { ++pumps; });
    ASSERT_TRUE(card->StartSound());
    device->stuckRunning = true;
    card->StopSound();
    SetPumpMessages(previous);
    EXPECT_FALSE(card->InAction());
    EXPECT_GT(pumps, 0);
    EXPECT_LT(pumps, 100);
}

TEST_F(SoundCard, DeviceLists) {
    QStringList names;
    device->playbackNames = {"Default device (A)", "A", "B"};
    EXPECT_EQ(card->GetPlayDeviceNames(names), 2);
    EXPECT_EQ(names, device->playbackNames);
    device->captureNames.clear();
    EXPECT_EQ(card->GetCapDeviceNames(names), -1);
    EXPECT_TRUE(names.isEmpty());
}

}  // namespace
