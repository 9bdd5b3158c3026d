#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// The SDL_mixer device: 44.1 kHz, 16-bit stereo, 64 channels to start with (more when all
// are busy, up to 256), so overlapping effects are not cut. WAV clips play from their PCM
// without a copy; Ogg Vorbis clips are decoded once, on their first play.
class MixerBackend final : public AudioBackend {
public:
    static constexpr int kStartChannels = 64;
    static constexpr int kMaxChannels = 256;

    // Open the default audio device; nothing (and the reason) when it cannot be opened.
    static std::unique_ptr<MixerBackend> open(std::string* why = nullptr);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    Voice play(SoundClip& clip, bool loop, float volume) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    bool hasDevice() const override { return true; }

    // Channels allocated now.
    int channelCount() const { return static_cast<int>(channelVoice_.size()); }
    // Whether this voice is still sounding.
    bool isSounding(Voice voice) const;

private:
    MixerBackend() = default;
    int channelOf(Voice voice) const;
    int freeChannel();

    std::vector<Voice> channelVoice_;
    Voice next_ = 1;
};

}  // namespace eng
