/*
 * Turns sound files and raw samples into clips with a known length in seconds. loadFile tells the
 * format from the leading bytes, not from the file name. A WAV is decoded at once and passes
 * through fromPcm, while an Ogg Vorbis file stays encoded and only has its pages scanned for the
 * length. A clip may also hold a backend's handle, which it releases before its own samples go.
 */
#include "engine/audio/SoundClip.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Appends to out. An empty file counts as read, and ferror tells a failed read from the plain end
// of the file.
bool readWhole(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + got);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 44 AC 00 00
// gives 0xAC44, which is 44100.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t le64(const unsigned char* p) {
    return static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
}

// What the Ogg pages say about a Vorbis stream: its rate and the last sample's position.
struct OggVorbisInfo {
    uint32_t rate = 0;
    int channels = 0;
    uint64_t samples = 0;
};

// Walk the pages of an Ogg file. The first packet must be a Vorbis identification header;
// the last granule position of that stream is its length in samples. A truncated last page
// ends the walk (the decoder plays what is there).
bool scanOggVorbis(const std::vector<unsigned char>& data, OggVorbisInfo& info, std::string& why) {
    const size_t size = data.size();
    size_t pos = 0;
    bool first = true;
    uint32_t serial = 0;
    // A page is a 27-byte header, a table of segment sizes, then a body as long as the table's
    // sum. At position 0 with one segment of 30 bytes, the body starts at 28 and the next page at
    // 58.
    while (pos + 27 <= size) {
        const unsigned char* page = data.data() + pos;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
            why = "broken Ogg page at byte " + std::to_string(pos);
            return false;
        }
        const uint64_t granule = le64(page + 6);
        const uint32_t pageSerial = le32(page + 14);
        const size_t segments = page[26];
        if (pos + 27 + segments > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[27 + i];
        const size_t bodyAt = pos + 27 + segments;
        if (bodyAt + body > size) break;
        const unsigned char* packet = data.data() + bodyAt;
        if (first) {
            // The 30-byte minimum is checked first and also covers the reads of bytes 11 to 15
            // below.
            if (body < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) {
                why = "not an Ogg Vorbis stream";
                return false;
            }
            info.channels = packet[11];
            info.rate = le32(packet + 12);
            // Pages with another serial belong to other streams in the file and must not set the
            // length.
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial && granule != UINT64_MAX) {
            // Each later page overwrites the position, so the last one stays. A granule of all
            // ones means that no packet ends on the page, so it is skipped.
            info.samples = granule;
        }
        pos = bodyAt + body;
    }
    if (first) {
        why = "not an Ogg file";
        return false;
    }
    // loadFile divides by the rate, so zero must not get through.
    if (info.rate == 0 || info.channels == 0) {
        why = "Vorbis header without rate or channels";
        return false;
    }
    return true;
}

// Decode a WAV held in memory into the clip format; false with the reason on failure.
bool decodeWav(const std::vector<unsigned char>& data, std::vector<unsigned char>& pcm, std::string& why) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 makes SDL close rw itself, on failure too.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt{};
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, SoundClip::kChannels,
                                        SoundClip::kRate);
    if (built < 0) {
        why = SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    // Zero means the WAV is already in the clip format, so its bytes are copied as they are.
    if (built == 0) {
        pcm.assign(buffer, buffer + length);
        SDL_FreeWAV(buffer);
        return true;
    }
    cvt.len = static_cast<int>(length);
    // SDL converts in place, so the buffer needs room for the largest stage, len_mult times the
    // input. len_cvt then gives the real size, and the rest is cut off.
    std::vector<unsigned char> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
        why = SDL_GetError();
        return false;
    }
    work.resize(static_cast<size_t>(cvt.len_cvt));
    pcm = std::move(work);
    return true;
}

}  // namespace

std::shared_ptr<SoundClip> SoundClip::loadFile(const std::string& path) {
    std::vector<unsigned char> data;
    if (!readWhole(path, data)) {
        Log::error(path + ": cannot read the sound file");
        return nullptr;
    }
    std::string why;
    if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
        std::vector<unsigned char> pcm;
        if (!decodeWav(data, pcm, why)) {
            Log::error(path + ": cannot decode the WAV file: " + why);
            return nullptr;
        }
        return fromPcm(pcm.data(), pcm.size(), path);
    }
    if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0) {
        OggVorbisInfo info;
        if (!scanOggVorbis(data, info, why)) {
            Log::error(path + ": cannot read the Ogg Vorbis file: " + why);
            return nullptr;
        }
        std::shared_ptr<SoundClip> clip(new SoundClip());
        clip->source_ = path;
        // Vorbis positions count samples per channel, so the channel count plays no part: 66150 at
        // 44100 Hz is 1.5 seconds.
        clip->length_ = static_cast<double>(info.samples) / info.rate;
        clip->encoded_ = std::move(data);
        return clip;
    }
    Log::error(path + ": not a WAV or Ogg Vorbis file");
    return nullptr;
}

std::shared_ptr<SoundClip> SoundClip::fromPcm(const unsigned char* data, size_t bytes, std::string name) {
    std::shared_ptr<SoundClip> clip(new SoundClip());
    clip->source_ = std::move(name);
    // A partial frame at the end is dropped; with 4-byte frames, 10 bytes keep 8.
    clip->bytes_ = bytes - bytes % kBytesPerFrame;
    clip->pcm_ = std::make_unique<unsigned char[]>(clip->bytes_);
    if (clip->bytes_ > 0) std::memcpy(clip->pcm_.get(), data, clip->bytes_);
    clip->length_ = static_cast<double>(clip->bytes_ / kBytesPerFrame) / kRate;
    return clip;
}

// Both pointers are cleared, so a second call does nothing.
void SoundClip::releaseBackendHandle() {
    if (backend_ && release_) release_(backend_);
    backend_ = nullptr;
    release_ = nullptr;
}

SoundClip::~SoundClip() {
    // The backend's handle may point into pcm_, so it goes first.
    releaseBackendHandle();
}

}  // namespace eng
