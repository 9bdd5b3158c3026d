#pragma once
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"
#include "engine/tween/TweenTargets.h"

namespace eng {

class SoundClip;

// A sound on a node: a clip, looping or not, at a volume, muted or not. Its time runs in
// scaled game time, so a frozen game holds a one-shot's removal. The sound goes to the
// scene's AudioBackend service; with none the source behaves exactly as with a silent one.
class AudioSource final : public ComponentOf<AudioSource>, public VolumeTarget {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    AudioSource() = default;
    // A copy takes the settings, not the playing sound.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override = default;

    // The clip played by the next play(); the one playing now plays on.
    const std::shared_ptr<SoundClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<SoundClip> clip) { clip_ = std::move(clip); }
    // Looping sources play until stopped; the setting is taken at play().
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Volume from 0 to 1; a change reaches the sound that is playing at once.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // A muted source keeps playing (and counting time) without being heard.
    bool mute() const { return mute_; }
    void setMute(bool mute);
    // Remove this component once a non-looping clip has played its length.
    bool removeWhenDone() const { return removeWhenDone_; }
    void setRemoveWhenDone(bool remove) { removeWhenDone_ = remove; }

    // Start the clip from its beginning (stopping what this source played before).
    void play();
    // Stop the sound.
    void stop();
    // Playing since play(), until stopped or, for a one-shot, until its length has passed.
    bool isPlaying() const { return playing_; }
    // Seconds into the clip, in game time (wrapping for a looping clip).
    double time() const;
    // The backend's voice of the sound playing now (0 for none).
    AudioBackend::Voice voice() const { return voice_; }

    float tweenVolume() const override { return volume_; }
    void setTweenVolume(float volume) override { setVolume(volume); }

    void fields(FieldVisitor& visitor) override;
    void update(float dt) override;
    void onDestroy() override;

private:
    AudioBackend* backend() const;
    float heardVolume() const { return mute_ ? 0.0f : volume_; }
    void applyVolume();
    void stopVoice();

    std::shared_ptr<SoundClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool removeWhenDone_ = false;
    bool playing_ = false;
    bool playingLoop_ = false;
    double playingLength_ = 0.0;
    double elapsed_ = 0.0;
    AudioBackend::Voice voice_ = 0;
};

}  // namespace eng
