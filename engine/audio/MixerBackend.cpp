#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

void freeChunk(void* chunk) { Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk)); }

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The clip's chunk in the mixer's format, made on first use and kept by the clip.
Mix_Chunk* chunkFor(SoundClip& clip) {
    if (clip.backendHandle()) return static_cast<Mix_Chunk*>(clip.backendHandle());
    Mix_Chunk* chunk = nullptr;
    if (!clip.encoded().empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(clip.encoded().data(), static_cast<int>(clip.encoded().size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) Log::error(clip.source() + ": cannot decode the sound: " + Mix_GetError());
    } else if (clip.pcmBytes() > 0) {
        // The mixer only reads the samples; the clip owns them and outlives the chunk.
        chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(clip.pcm()), static_cast<Uint32>(clip.pcmBytes()));
    }
    if (chunk) clip.setBackendHandle(chunk, &freeChunk);
    return chunk;
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open(std::string* why) {
    auto fail = [why](const char* what) {
        if (why) *why = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
    // No format changes allowed: SDL converts for the device, so the mixer's format is always
    // the clips' format and their PCM can be played as it is.
    if (Mix_OpenAudioDevice(SoundClip::kRate, AUDIO_S16SYS, SoundClip::kChannels, 1024, nullptr, 0) != 0) {
        auto result = fail("opening the audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    Mix_Init(MIX_INIT_OGG);
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    backend->channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)), 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::info(std::string("audio: SDL_mixer on the \"") + (driver ? driver : "?") + "\" driver, " +
              std::to_string(backend->channelCount()) + " channels");
    return backend;
}

MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerBackend::channelOf(Voice voice) const {
    if (voice == 0) return -1;
    auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
    return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

int MixerBackend::freeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0 || channelCount() >= kMaxChannels) return channel;
    const int before = channelCount();
    const int now = Mix_AllocateChannels(std::min(before * 2, kMaxChannels));
    channelVoice_.resize(static_cast<size_t>(now), 0);
    return now > before ? before : -1;
}

AudioBackend::Voice MixerBackend::play(SoundClip& clip, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    const int channel = freeChannel();
    if (channel < 0) return 0;
    // The volume goes on the channel before the sound starts, so no sample plays louder.
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    const Voice voice = next_++;
    channelVoice_[static_cast<size_t>(channel)] = voice;
    return voice;
}

void MixerBackend::stop(Voice voice) {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = 0;
}

void MixerBackend::setVolume(Voice voice, float volume) {
    const int channel = channelOf(voice);
    if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

bool MixerBackend::isSounding(Voice voice) const {
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace eng
