#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

// A sound ready to play, and its length. A WAV is decoded at load into 16-bit interleaved
// stereo PCM at the mixer's rate (44.1 kHz). An Ogg Vorbis file keeps its encoded bytes and
// the mixer backend decodes it on first play; its length is read from the stream's headers.
// Loading needs no audio device, so headless runs know every clip's length too.
class SoundClip {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = 2 * kChannels;

    // Load a .wav or .ogg file; nothing (and a logged error) when it cannot be decoded.
    static std::shared_ptr<SoundClip> loadFile(const std::string& path);
    // A clip made from PCM already in the clip's format (44.1 kHz, 16-bit, stereo), e.g. a generated tone.
    static std::shared_ptr<SoundClip> fromPcm(const unsigned char* data, size_t bytes, std::string name);
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    // Length in seconds.
    double length() const { return length_; }
    const std::string& source() const { return source_; }
    // The backend's own handle (a Mix_Chunk for the SDL_mixer backend), made on first play.
    void* backendHandle() const { return backend_; }
    void setBackendHandle(void* handle, void (*release)(void*)) {
        releaseBackendHandle();
        backend_ = handle;
        release_ = release;
    }
    // Release the backend's handle now (the clip also does so when it goes).
    void releaseBackendHandle();
    // Decoded PCM (empty for a clip the backend decodes itself).
    const unsigned char* pcm() const { return pcm_.get(); }
    size_t pcmBytes() const { return bytes_; }
    // The encoded file for a format the backend decodes itself (Ogg Vorbis); empty otherwise.
    const std::vector<unsigned char>& encoded() const { return encoded_; }

private:
    SoundClip() = default;
    std::unique_ptr<unsigned char[]> pcm_;
    size_t bytes_ = 0;
    double length_ = 0.0;
    std::string source_;
    std::vector<unsigned char> encoded_;
    void* backend_ = nullptr;
    void (*release_)(void*) = nullptr;
};

}  // namespace eng
