#pragma once
#include "engine/audio/AudioBackend.h"

namespace eng {

// No device: every sound is accepted and nothing is heard. Sources still keep their clip
// times, so a one-shot removes itself after its length just as with a device.
class SilentBackend final : public AudioBackend {
public:
    Voice play(SoundClip& clip, bool loop, float volume) override;
    void stop(Voice voice) override { (void)voice; }
    void setVolume(Voice voice, float volume) override {
        (void)voice;
        (void)volume;
    }
    bool hasDevice() const override { return false; }

private:
    Voice next_ = 1;
};

}  // namespace eng
