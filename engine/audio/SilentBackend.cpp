/*
 * Gives each play a fresh voice, counted up from 1.
 */
#include "engine/audio/SilentBackend.h"

namespace eng {

AudioBackend::Voice SilentBackend::play(SoundClip& clip, bool loop, float volume) {
    (void)clip;
    (void)loop;
    (void)volume;
    return next_++;
}

}  // namespace eng
