#pragma once
#include <cstdint>
#include <memory>

namespace eng {

class SoundClip;

// Where audio sources send their sounds: the SDL_mixer device or silence. Found by audio
// sources through their scene's services; a scene without one plays silently. The backend
// must outlive the scenes that use it (their sources stop their sounds as they go).
class AudioBackend {
public:
    // One playing sound; 0 means none. Ids are never reused, so a stale id is harmless.
    using Voice = uint64_t;

    virtual ~AudioBackend() = default;

    // Start a clip at a volume from 0 to 1, once or looping; 0 when nothing plays.
    virtual Voice play(SoundClip& clip, bool loop, float volume) = 0;
    // Stop a voice; one that has ended already is ignored.
    virtual void stop(Voice voice) = 0;
    // Change the volume (0 to 1) of a voice that is still playing.
    virtual void setVolume(Voice voice, float volume) = 0;
    // Whether sounds reach a real device.
    virtual bool hasDevice() const = 0;

    // The SDL_mixer backend, or the silent one when headless or when the device will not open
    // (logged once, here; the game goes on without sound).
    static std::unique_ptr<AudioBackend> open(bool headless);
};

}  // namespace eng
