#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {

// A clip of silence of the given length.
std::shared_ptr<SoundClip> silence(double seconds) {
    std::vector<unsigned char> pcm(static_cast<size_t>(seconds * SoundClip::kRate) * SoundClip::kBytesPerFrame);
    return SoundClip::fromPcm(pcm.data(), pcm.size(), "silence");
}

// Remembers what the sources asked of it.
class RecordingBackend final : public AudioBackend {
public:
    struct Play {
        Voice voice;
        bool loop;
        float volume;
    };
    std::vector<Play> plays;
    std::vector<Voice> stops;
    std::vector<std::pair<Voice, float>> volumes;

    Voice play(SoundClip&, bool loop, float volume) override {
        plays.push_back({next_, loop, volume});
        return next_++;
    }
    void stop(Voice voice) override { stops.push_back(voice); }
    void setVolume(Voice voice, float volume) override { volumes.emplace_back(voice, volume); }
    bool hasDevice() const override { return true; }

private:
    Voice next_ = 1;
};

AudioSource* addSource(Scene& scene, const char* name, std::shared_ptr<SoundClip> clip, bool loop) {
    auto* source = scene.createNode(name)->addComponent<AudioSource>();
    source->setClip(std::move(clip));
    source->setLoop(loop);
    source->setRemoveWhenDone(true);
    source->play();
    return source;
}

}  // namespace

// The same in a scene with the silent backend and in one with no backend at all.
class AudioSourceLifetime : public ::testing::TestWithParam<bool> {};

TEST_P(AudioSourceLifetime, OneShotIsRemovedAfterItsLengthWhileALoopStays) {
    SilentBackend silent;  // outlives the scene, whose sources stop their sounds as it goes
    Scene scene;
    if (GetParam()) scene.setService<AudioBackend>(&silent);
    auto clip = silence(0.5);  // 30 steps
    Node* shotNode = addSource(scene, "shot", clip, false)->node();
    Node* musicNode = addSource(scene, "music", clip, true)->node();

    scene.advance(29);
    AudioSource* shot = shotNode->getComponent<AudioSource>();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_NEAR(shot->time(), 29.0 / 60.0, 1e-6);
    scene.advance(1);
    EXPECT_EQ(shotNode->getComponent<AudioSource>(), nullptr) << "the source goes, not its node";
    EXPECT_FALSE(shotNode->isDestroying());

    scene.advance(80);
    AudioSource* music = musicNode->getComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 110.0 / 60.0 - 1.5, 1e-5) << "wraps in a half-second loop";

    // Game time: a frozen game holds a one-shot where it is.
    AudioSource* frozen = addSource(scene, "frozen", clip, false);
    Node* frozenNode = frozen->node();
    scene.clock().setTimeScale(0);
    scene.advance(120);
    EXPECT_EQ(frozenNode->getComponent<AudioSource>(), frozen);
    EXPECT_TRUE(frozen->isPlaying());
    scene.clock().setTimeScale(1);
    scene.advance(30);
    EXPECT_EQ(frozenNode->getComponent<AudioSource>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AudioBackends, AudioSourceLifetime, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "Silent" : "None"; });

TEST(AudioSource, VolumeAndMuteReachTheBackend) {
    RecordingBackend backend;
    Scene scene;
    scene.setService<AudioBackend>(&backend);
    auto* source = scene.createNode("bgm")->addComponent<AudioSource>();
    source->setClip(silence(1.0));
    source->setLoop(true);
    source->setVolume(0.4f);
    source->play();
    ASSERT_EQ(backend.plays.size(), 1u);
    const auto voice = backend.plays[0].voice;
    EXPECT_TRUE(backend.plays[0].loop);
    EXPECT_FLOAT_EQ(backend.plays[0].volume, 0.4f);

    source->setVolume(0.7f);       // the music slider moves
    source->setMute(true);         // heard as nothing
    source->setTweenVolume(0.2f);  // a fade while muted stays silent
    source->setMute(false);        // heard at the faded volume
    source->setVolume(3.0f);       // clamped
    std::vector<std::pair<AudioBackend::Voice, float>> expected = {
        {voice, 0.7f}, {voice, 0.0f}, {voice, 0.0f}, {voice, 0.2f}, {voice, 1.0f}};
    EXPECT_EQ(backend.volumes, expected);

    // A muted source starts silent; play again stops the old voice first.
    source->setMute(true);
    source->play();
    ASSERT_EQ(backend.plays.size(), 2u);
    EXPECT_FLOAT_EQ(backend.plays[1].volume, 0.0f);
    EXPECT_EQ(backend.stops, std::vector<AudioBackend::Voice>{voice});

    // A copy of the node takes the settings but not the sound; destroying it leaves ours alone.
    Node* copy = scene.instantiate(*source->node(), nullptr);
    auto* copied = copy->getComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_TRUE(copied->mute());
    copy->destroy();
    scene.step();
    EXPECT_EQ(backend.stops.size(), 1u);

    // Destroying the node stops its sound.
    const auto second = backend.plays[1].voice;
    source->node()->destroy();
    scene.step();
    EXPECT_EQ(backend.stops, (std::vector<AudioBackend::Voice>{voice, second}));
}
