#pragma once
#include <memory>
#include <string>

namespace eng {

// A decoded sound, ready to play: 16-bit interleaved PCM at the mixer's rate, and its length.
// Decoding does not need an audio device, so headless runs know every clip's length too.
class SoundClip {
public:
    // Load a .wav or .ogg file; nothing (and a logged error) when it cannot be decoded.
    static std::shared_ptr<SoundClip> loadFile(const std::string& path);
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    // Length in seconds.
    double length() const { return length_; }
    const std::string& source() const { return source_; }
    // The backend's own handle (a Mix_Chunk for the SDL_mixer backend), made on first play.
    void* backendHandle() const { return backend_; }
    void setBackendHandle(void* handle, void (*release)(void*)) {
        backend_ = handle;
        release_ = release;
    }
    const unsigned char* pcm() const { return pcm_.get(); }
    size_t pcmBytes() const { return bytes_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }

private:
    SoundClip() = default;
    std::unique_ptr<unsigned char[]> pcm_;
    size_t bytes_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    double length_ = 0.0;
    std::string source_;
    void* backend_ = nullptr;
    void (*release_)(void*) = nullptr;
};

}  // namespace eng
