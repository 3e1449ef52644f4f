#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestApp.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

#include "ScopedEnv.h"

namespace sh {
namespace {

using test::ScopedEnv;

// The length follows from the clip's own rate: 0.2 seconds at 44100 Hz is 8820 samples.
AudioClipRef Constant(float value, float seconds, int rate = AudioMixer::kSampleRate) {
    return MakeClip("constant", std::vector<float>(static_cast<size_t>(seconds * rate), value), rate);
}

// Rises from 0, so the first mixed sample tells where playback starts.
AudioClipRef Ramp(float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * AudioMixer::kSampleRate));
    // Climbs towards 0.5 without reaching it, so a tenth of the way through a clip the value is
    // 0.05.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(i) / static_cast<float>(s.size());
    return MakeClip("ramp", std::move(s), AudioMixer::kSampleRate);
}

class AudioTest : public test::AppTest {
  protected:
    // The world owns the speaker object; the reference is good until that object is destroyed.
    AudioSource& Source(AudioClipRef clip, float volume = 1.0f) {
        auto& source = world().CreateObject("speaker").AddComponent<AudioSource>();
        source.clip = std::move(clip);
        source.volume = volume;
        return source;
    }
    std::vector<float> Mix(int frames) {
        // The filler is a value no mix gives, so frames that MixInto skipped or merely added to
        // would show up.
        std::vector<float> out(static_cast<size_t>(frames), -7.0f);
        app().Get<AudioMixer>().MixInto(out.data(), frames);
        return out;
    }
};

TEST_F(AudioTest, PlayingRunsOnRealTimeWhileGameIsPaused) {
    AudioSource& source = Source(Constant(0.1f, 1.0f));
    // Game time all but stands still, so any progress below comes from real time.
    Time::timeScale = 1e-11f;
    source.Play();
    Seconds(0.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.05f);
    // Brings the total to 1.1 seconds, past the end of the one second clip.
    Seconds(0.6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(app().Get<AudioMixer>().voiceCount(), 0);  // the finished voice is gone too

    source.loop = true;
    source.Play();
    Seconds(2.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.05f);  // wrapped twice
}

TEST_F(AudioTest, PlayRestartsFromTheBeginningAndStopSilences) {
    AudioSource& source = Source(Ramp(1.0f));
    source.Play();
    Seconds(0.4);
    Mix(4410);  // the device has played some of it
    source.Play();
    EXPECT_NEAR(source.time(), 0.0f, 1e-6f);
    // The mixer must restart too, not just the source's clock: a voice that carried on after 4410
    // frames would give about 0.05 here.
    std::vector<float> start = Mix(2);
    EXPECT_NEAR(start[0], 0.0f, 1e-4f);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    for (float v : Mix(64)) ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioTest, DestroyedOrDisabledSourcesStop) {
    AudioSource& kept = Source(Constant(0.1f, 1.0f));
    AudioSource& destroyed = Source(Constant(0.1f, 1.0f));
    AudioSource& hidden = Source(Constant(0.1f, 1.0f));
    kept.Play();
    destroyed.Play();
    hidden.Play();
    world().Destroy(&destroyed.gameObject());
    hidden.gameObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(hidden.isPlaying());
    EXPECT_EQ(app().Get<AudioMixer>().voiceCount(), 1);
    // One voice of 0.1 is left; with the other two still sounding the sum would be 0.3.
    EXPECT_NEAR(Mix(1)[0], 0.1f, 1e-6f);
}

TEST_F(AudioTest, MixScalesBySourceAndListenerVolume) {
    struct Case {
        float listener;
        float expected;
    };
    // Two sources of 0.4 at volumes 0.5 and 0.25: 0.3 before the listener.
    const Case cases[] = {{1.0f, 0.3f}, {0.5f, 0.15f}, {0.0f, 0.0f},
                          {1.0f, 0.3f}, {7.0f, 0.3f},  {-1.0f, 0.0f}};
    AudioSource& a = Source(Constant(0.4f, 1.0f), 0.5f);
    AudioSource& b = Source(Constant(0.4f, 1.0f), 0.25f);
    a.Play();
    b.Play();
    // The same two voices serve the six cases, 192 frames in total, so the listener volume must
    // act at mixing time. Values outside 0 to 1 are clamped: 7 acts as 1 and -1 as 0. The return
    // to 0.3 after 0 shows that muting does not end a voice.
    for (const Case& c : cases) {
        AudioListener::volume = c.listener;
        std::vector<float> out = Mix(32);
        for (float v : out) ASSERT_NEAR(v, c.expected, 1e-5f) << "listener volume " << c.listener;
    }
}

TEST_F(AudioTest, LoudOverlapsAreSoftClippedBelowOne) {
    // Unclipped, the four would add up to 3.6.
    for (int i = 0; i < 4; ++i) Source(Constant(0.9f, 0.1f)).Play();
    std::vector<float> out = Mix(16);
    EXPECT_GT(out[0], 0.95f);
    EXPECT_LE(out[0], 1.0f);
    EXPECT_FLOAT_EQ(AudioMixer::SoftClip(0.5f), 0.5f);  // quiet sounds pass untouched
    EXPECT_FLOAT_EQ(AudioMixer::SoftClip(-3.0f), -AudioMixer::SoftClip(3.0f));
    // Loud values are still told apart: the curve keeps rising instead of flattening at a
    // threshold.
    EXPECT_LT(AudioMixer::SoftClip(0.8f), AudioMixer::SoftClip(0.9f));
}

TEST_F(AudioTest, ClipsAtOtherRatesAndPitchesPlayForTheirOwnLength) {
    struct Case {
        int rate;
        float pitch;
        int expectedFrames;
    };
    // 100 samples: at 22050 Hz they last 200 device frames; pitch 2 halves that.
    const Case cases[] = {{22050, 1.0f, 200}, {44100, 1.0f, 100}, {22050, 2.0f, 100}, {44100, 0.5f, 200}};
    for (const Case& c : cases) {
        AudioSource& source = Source(MakeClip("short", std::vector<float>(100, 0.2f), c.rate));
        source.pitch = c.pitch;
        source.Play();
        // 400 frames outlast the longest case, so the voice ends here and cannot leak into the
        // next one.
        std::vector<float> out = Mix(400);
        int sounding = 0;
        for (float v : out) sounding += v != 0.0f;
        // The expected length is 100 * 44100 / rate / pitch; two frames of slack allow for the
        // fractional step at the end.
        EXPECT_NEAR(sounding, c.expectedFrames, 2) << c.rate << " Hz, pitch " << c.pitch;
        EXPECT_EQ(app().Get<AudioMixer>().voiceCount(), 0);
    }
}

TEST_F(AudioTest, MissingDeviceFallsBackToDummyDriverAndSaysSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");  // the default driver fails, as ALSA does here
    AudioMixer& mixer = app().Get<AudioMixer>();
    EXPECT_TRUE(mixer.OpenDevice());
    EXPECT_TRUE(mixer.silent());
    EXPECT_EQ(Debug::Count("Audio: no sound device, running silent"), 1);
    AudioSource& source = Source(Constant(0.3f, 0.2f));
    source.Play();
    Frames(3);
    EXPECT_TRUE(source.isPlaying());
    mixer.CloseDevice();
}

// In a window the mixer opens the device beside the frame loop: no voice waits for it, the player is
// told once that the game is silent, and ALSA's complaints go to the log, not to stderr.
TEST(AudioWindowTest, WindowMixerOpensTheDeviceBesideAndSaysSilentOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    const auto dir = test::MakeTempDir("audio");
    AppOptions options = test::TestOptions(dir);
    options.headless = false;
    {
        App app(options);
        Debug::ClearCapture();
        AudioMixer& mixer = app.Get<AudioMixer>();
        auto& source = app.world().CreateObject("speaker").AddComponent<AudioSource>();
        source.clip = Constant(0.3f, 0.2f);
        source.Play();
        EXPECT_TRUE(mixer.silent());
        EXPECT_TRUE(mixer.OpenDevice());  // waits for the opening under way
        EXPECT_TRUE(mixer.hasDevice());
        EXPECT_TRUE(mixer.silent());
        EXPECT_EQ(Debug::Count("Audio: no sound device, running silent"), 1);
        EXPECT_TRUE(source.isPlaying());
    }
    std::filesystem::remove_all(dir);
}

// The sound device's thread makes a clip that nobody made yet; the game's frame, which starts and
// stops voices, must not wait for that.
TEST_F(AudioTest, FrameNeverWaitsForTheDeviceToMakeAClip) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioMixer& mixer = app().Get<AudioMixer>();
    ASSERT_TRUE(mixer.OpenDevice());
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    auto slow = std::make_shared<const AudioClip>("slow", 4410, AudioMixer::kSampleRate, [&, released] {
        entered.set_value();
        released.wait();
        return std::vector<float>(4410, 0.25f);
    });
    AudioSource& first = Source(slow);
    first.Play();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the device's thread never asked for the clip";
    // While the clip is being made, another sound starts and a frame ends. Should they wait, the
    // watchdog lets the clip be made after 2 s, and says so.
    std::promise<void> done;
    std::atomic<bool> waited{false};
    std::thread watchdog([&, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(2)) != std::future_status::ready) waited = true;
        release.set_value();
    });
    Source(Constant(0.1f, 0.1f)).Play();
    mixer.EndFrame();
    done.set_value();
    watchdog.join();
    EXPECT_FALSE(waited) << "the frame waited for the clip to be made";
    EXPECT_EQ(slow->samples().size(), 4410u);
    mixer.CloseDevice();
}

// A clip made in pieces over frames: each piece is a call of its own, it is ready only once the last
// is in, and the mixer asking in the middle gets the rest made at once, with the same samples.
TEST(AudioClipTest, MadeInPiecesOrAtOnceAlike) {
    int begun = 0;
    auto recipe = [&begun] {
        ++begun;
        auto made = std::make_shared<std::vector<float>>();
        return AudioClip::Step([made](std::vector<float>& out) {
            for (int i = 0; i < 100; ++i) made->push_back(static_cast<float>(made->size()) * 0.001f);
            if (made->size() < 300) return false;
            out = *made;
            return true;
        });
    };
    const AudioClip pieces("pieces", 300, 44100, AudioClip::InPieces{}, recipe);
    EXPECT_FALSE(pieces.ready());
    EXPECT_FALSE(pieces.MakeSome());
    EXPECT_FALSE(pieces.MakeSome());
    EXPECT_FALSE(pieces.ready());
    EXPECT_TRUE(pieces.MakeSome());
    EXPECT_TRUE(pieces.ready());
    EXPECT_TRUE(pieces.MakeSome());
    const AudioClip interrupted("interrupted", 300, 44100, AudioClip::InPieces{}, recipe);
    EXPECT_FALSE(interrupted.MakeSome());
    const std::vector<float>& rest = interrupted.samples();
    EXPECT_TRUE(interrupted.ready());
    EXPECT_EQ(begun, 2) << "a making under way goes on, not again from the start";
    ASSERT_EQ(rest.size(), 300u);
    EXPECT_EQ(rest, pieces.samples());
    EXPECT_FLOAT_EQ(rest[299], 0.299f);
}

}  // namespace
}  // namespace sh
