/*
 * Picks the sound output: headless goes straight to silence, otherwise the mixer is tried and
 * silence stands in when it fails, so callers never get null.
 */
#include "engine/audio/AudioBackend.h"

#include <string>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Log.h"

namespace eng {

std::unique_ptr<AudioBackend> AudioBackend::open(bool headless) {
    if (headless) return std::make_unique<SilentBackend>();
    std::string why;
    if (auto mixer = MixerBackend::open(&why)) return mixer;
    Log::warn("audio: no sound device (" + why + "); the game runs silent");
    return std::make_unique<SilentBackend>();
}

}  // namespace eng
