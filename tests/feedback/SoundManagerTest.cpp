/*
 * Checks that the static play calls of SoundManager reach the right audio source in the scene
 * built by the fixture. Playing() gathers the sources that sound at the moment, which tells a test
 * both what plays and that nothing else does. The other tests go through the manager's own source
 * handles and use the playback time to tell a restarted sound from one left running. The last one
 * destroys the object and calls again.
 */
#include "feedback/FeedbackFixture.h"
#include "feedback/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "scenes/Sounds.h"

namespace sh::test {
namespace {

using SoundManagerTest = FeedbackTest;

// The object's components are of mixed types, so the cast passes over whatever is not an
// AudioSource.
std::vector<AudioSource*> Playing() {
    std::vector<AudioSource*> out;
    for (const auto& c : GameObject::Find("SoundManager")->components()) {
        if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && s->isPlaying()) out.push_back(s);
    }
    return out;
}

TEST_F(SoundManagerTest, EachPlayCallSoundsItsOwnClip) {
    struct Case {
        void (*play)();
        AudioClipRef clip;
    };
    const Case cases[] = {
        {&SoundManager::PlayKickSound, SoundBank::Kick()},
        {&SoundManager::PlayKickShoeSound, SoundBank::ShoeKick()},
        {&SoundManager::PlayHitGlove, SoundBank::GloveHit()},
        {&SoundManager::PlayHoldSound, SoundBank::Catch()},
        {&SoundManager::PlayBooSound, SoundBank::Boo()},
        {&SoundManager::PlayCheerSound, SoundBank::Cheer()},
        {&SoundManager::PlayWhitsleSound, SoundBank::Whistle()},
        {&SoundManager::PlayBuySuccessfulSound, SoundBank::BuySuccessful()},
        {&SoundManager::PlayGetCoinsSound, SoundBank::GetCoins()},
        {&SoundManager::PlayNotEnoughCoinsSound, SoundBank::NotEnoughCoins()},
        {&SoundManager::PlayHitGoalpostSound, SoundBank::Goalpost()},
        {&SoundManager::PlayKickoutSound, SoundBank::KickOut()},
        {&SoundManager::PlaySloganHoldSound, SoundBank::SloganHold()},
        {&SoundManager::PlaySloganBlockSound, SoundBank::SloganBlock()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name());
        c.play();
        auto playing = Playing();
        // Exactly one source may sound. That is why each pass ends with Stop(): otherwise the next
        // pass would find two.
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_EQ(playing[0]->clip, c.clip);
        playing[0]->Stop();
    }
}

TEST_F(SoundManagerTest, ASecondGoalRestartsTheBooButKickOutsOverlap) {
    SoundManager::PlayBooSound();
    SoundManager::PlayKickoutSound();
    Seconds(0.2);
    SoundManager::PlayBooSound();
    SoundManager::PlayKickoutSound();
    // 0.2 seconds went by between the calls. The boo was set back to the start, so its time is
    // near 0, while the kick-out source kept its position; 0.19 leaves room for rounding.
    EXPECT_LT(SoundManager::BooSound->time(), 0.05f);
    EXPECT_GE(SoundManager::KickoutSound->time(), 0.19f);
    ASSERT_TRUE(SoundManager::KickoutSound->isPlaying());

    // Once it has finished, the next kick-out plays again from the start.
    Seconds(SoundManager::KickoutSound->clip->length());
    // The source was already 0.2 seconds in, so waiting one full clip length surely takes it past
    // its end.
    ASSERT_FALSE(SoundManager::KickoutSound->isPlaying());
    SoundManager::PlayKickoutSound();
    EXPECT_TRUE(SoundManager::KickoutSound->isPlaying());
    EXPECT_LT(SoundManager::KickoutSound->time(), 0.05f);
}

TEST_F(SoundManagerTest, WithSoundOffCallsStillPlayAndSoundOnNeedsNothingElse) {
    // The volume belongs to the listener, not to the sources, so a source counts as playing even
    // at 0.
    AudioListener::volume = 0.0f;
    SoundManager::PlayCheerSound();
    EXPECT_TRUE(SoundManager::CheerSound->isPlaying());
    AudioListener::volume = 1.0f;
    SoundManager::PlayHoldSound();
    EXPECT_TRUE(SoundManager::HoldSound->isPlaying());
}

TEST_F(SoundManagerTest, NothingHappensOnceTheSourcesAreGone) {
    Destroy(GameObject::Find("SoundManager"));
    // The frame lets the destruction take effect; from then on the static handles test as false
    // and the calls must do nothing.
    Frames(1);
    SoundManager::PlayBooSound();
    SoundManager::PlayKickoutSound();
    EXPECT_FALSE(SoundManager::BooSound);
}

}  // namespace
}  // namespace sh::test
