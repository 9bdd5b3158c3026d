#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// Steps add up 1/60 s at a time; a clip of exactly n steps ends on the n-th.
constexpr double kEndSlack = 1e-6;
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      VolumeTarget(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      mute_(other.mute_),
      removeWhenDone_(other.removeWhenDone_) {}

AudioBackend* AudioSource::backend() const {
    Scene* s = scene();
    return s ? s->service<AudioBackend>() : nullptr;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applyVolume();
}

void AudioSource::applyVolume() {
    if (voice_ == 0) return;
    if (AudioBackend* b = backend()) b->setVolume(voice_, heardVolume());
}

void AudioSource::stopVoice() {
    if (voice_ != 0)
        if (AudioBackend* b = backend()) b->stop(voice_);
    voice_ = 0;
}

void AudioSource::play() {
    stopVoice();
    elapsed_ = 0.0;
    playing_ = clip_ != nullptr;
    if (!clip_) return;
    playingLoop_ = loop_;
    playingLength_ = clip_->length();
    if (AudioBackend* b = backend()) voice_ = b->play(*clip_, loop_, heardVolume());
}

void AudioSource::stop() {
    stopVoice();
    playing_ = false;
}

double AudioSource::time() const {
    if (playingLength_ <= 0.0) return 0.0;
    return playingLoop_ ? std::fmod(elapsed_, playingLength_) : std::min(elapsed_, playingLength_);
}

void AudioSource::update(float) {
    if (!playing_) return;
    // The exact step, not the game's dt: the sound's own length is the mark.
    elapsed_ += scene()->clock().exactDeltaTime();
    if (playingLoop_ || elapsed_ + kEndSlack < playingLength_) return;
    // The sound has ended by itself; its voice is left to finish its last samples.
    playing_ = false;
    voice_ = 0;
    if (removeWhenDone_) node()->removeComponent(this);
}

void AudioSource::onDestroy() { stop(); }

void AudioSource::fields(FieldVisitor& visitor) {
    visitor.field("loop", loop_);
    visitor.field("volume", volume_);
    visitor.field("mute", mute_);
    visitor.field("removeWhenDone", removeWhenDone_);
    // The clip is set in code; it is shown for inspection only.
    std::string clipName = clip_ ? clip_->source() : std::string();
    visitor.field("clip", clipName);
    bool playing = playing_;
    visitor.field("isPlaying", playing);
    double at = time();
    visitor.field("time", at);
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    applyVolume();
}

}  // namespace eng
