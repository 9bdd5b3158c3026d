/*
 * Tests how SoundClip loads WAV and Ogg files and how the audio backends play the result. The
 * helpers in the unnamed namespace build sound files byte by byte, so a test knows the exact
 * length and sample values it should get back. The fixture writes those bytes into a temporary
 * directory and records log lines of level Warn or higher, which lets tests check that a failure
 * is reported once and a success not at all. Playback tests choose SDL's audio driver through an
 * environment variable, and this must be set before the backend opens.
 */
#include <gtest/gtest.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"

#include "tests/engine/ScopedEnv.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using enginetest::ScopedEnv;

// Low byte first, as both WAV and Ogg store their numbers. The casts drop whatever lies above bit
// 15, so callers may pass a wider value.
void put16(std::vector<unsigned char>& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void put64(std::vector<unsigned char>& b, uint64_t v) {
    put32(b, static_cast<uint32_t>(v));
    put32(b, static_cast<uint32_t>(v >> 32));
}

// A 16-bit PCM WAV of `frames` frames, every sample `value`.
std::vector<unsigned char> wav(int rate, int channels, int frames, int16_t value) {
    // Two bytes per sample: 4410 stereo frames give 4410 * 2 * 2 = 17640 bytes.
    const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
    std::vector<unsigned char> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes. The 36 covers "WAVE" (4), the fmt chunk (8 +
    // 16) and the data chunk's header (8).
    put32(b, 36 + data);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<unsigned char>(c));
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<uint32_t>(channels));
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate * channels * 2));
    put16(b, static_cast<uint32_t>(channels * 2));
    put16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<unsigned char>(c));
    put32(b, data);
    // The cast keeps the bit pattern of a negative sample: -7 becomes 0xfff9 and is written as f9
    // ff.
    for (int i = 0; i < frames * channels; ++i) put16(b, static_cast<uint16_t>(value));
    return b;
}

// One Ogg page holding one packet (CRC left 0: the length scan does not check it).
void oggPage(std::vector<unsigned char>& b, uint64_t granule, uint32_t serial,
             const std::vector<unsigned char>& packet) {
    for (char c : std::string("OggS")) b.push_back(static_cast<unsigned char>(c));
    b.push_back(0);
    b.push_back(0);
    put64(b, granule);
    put32(b, serial);
    put32(b, 0);
    put32(b, 0);
    // Ogg gives a packet's size as a run of 255s closed by a smaller byte: 600 becomes 255, 255,
    // 90. An exact multiple of 255 still needs the closing byte, which is then 0. The entry count
    // must fit in one byte, so a packet here may hold at most 65024 bytes.
    std::vector<unsigned char> lacing(packet.size() / 255, 255);
    lacing.push_back(static_cast<unsigned char>(packet.size() % 255));
    b.push_back(static_cast<unsigned char>(lacing.size()));
    b.insert(b.end(), lacing.begin(), lacing.end());
    b.insert(b.end(), packet.begin(), packet.end());
}

// The first packet of a Vorbis stream, which carries the sample rate needed to turn a granule
// position into seconds. The three zeros after the rate are the bitrate fields, left unset.
std::vector<unsigned char> vorbisIdHeader(uint32_t rate, int channels) {
    std::vector<unsigned char> p = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    put32(p, 0);
    p.push_back(static_cast<unsigned char>(channels));
    put32(p, rate);
    for (int i = 0; i < 3; ++i) put32(p, 0);
    p.push_back(0xb8);
    p.push_back(1);
    return p;
}

class AudioClip : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("danmu-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Log::setQuiet(true);
        // The observer captures this, so TearDown has to remove it before the fixture dies. The
        // text is copied into a string because the view need not outlive the call.
        Log::setObserver([this](Log::Level level, std::string_view line) {
            if (level >= Log::Level::Warn) problems_.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::setObserver({});
        Log::setQuiet(false);
        fs::remove_all(dir_);
    }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = (dir_ / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // An empty vector still leaves a file of zero bytes, which is what the empty.ogg case
        // needs.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    fs::path dir_;
    // Grows until a test clears it, so a test that counts messages per step must clear it first.
    std::vector<std::string> problems_;
};

}  // namespace

TEST_F(AudioClip, WavIsConvertedToTheMixerFormatAndKnowsItsLength) {
    // 22.05 kHz mono: resampled to 44.1 kHz and spread over both channels.
    auto clip = SoundClip::loadFile(write("tick.wav", wav(22050, 1, 11025, 1000)));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.5, 2e-3);
    EXPECT_EQ(clip->pcmBytes() % SoundClip::kBytesPerFrame, 0u);
    EXPECT_TRUE(clip->encoded().empty());
    const auto* samples = reinterpret_cast<const int16_t*>(clip->pcm());
    // Four bytes make a stereo frame, so this is the index of the middle frame. Its left sample
    // sits at middle * 2 and its right one just after.
    const size_t middle = clip->pcmBytes() / 4 / 2;
    EXPECT_NEAR(samples[middle * 2], 1000, 20);
    EXPECT_NEAR(samples[middle * 2 + 1], 1000, 20);

    // Already in the mixer's format: taken as it is.
    auto exact = SoundClip::loadFile(write("exact.wav", wav(44100, 2, 4410, -7)));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->pcmBytes(), 4410u * 4);
    EXPECT_DOUBLE_EQ(exact->length(), 0.1);
    EXPECT_TRUE(problems_.empty());
}

// The last granule position of stream 7 is 55125, and 55125 / 22050 = 2.5 seconds. Taking the page
// of stream 8 instead would give about 45 seconds.
TEST_F(AudioClip, OggVorbisLengthComesFromItsLastPage) {
    std::vector<unsigned char> ogg;
    oggPage(ogg, 0, 7, vorbisIdHeader(22050, 2));
    oggPage(ogg, 0, 7, std::vector<unsigned char>(300, 3));  // comment and setup headers
    oggPage(ogg, 22050, 7, std::vector<unsigned char>(500, 0));
    oggPage(ogg, UINT64_MAX, 7, std::vector<unsigned char>(600, 0));  // no packet ends here
    oggPage(ogg, 999999, 8, std::vector<unsigned char>(10, 0));       // another stream
    oggPage(ogg, 55125, 7, std::vector<unsigned char>(100, 0));
    auto clip = SoundClip::loadFile(write("bgm.ogg", ogg));
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->length(), 2.5);
    EXPECT_EQ(clip->encoded().size(), ogg.size()) << "kept for the mixer to decode";
    EXPECT_EQ(clip->pcmBytes(), 0u);
}

TEST_F(AudioClip, UnreadableFilesGiveNothingAndAnError) {
    std::vector<unsigned char> opus;
    std::vector<unsigned char> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd'};
    head.resize(19, 1);
    oggPage(opus, 0, 1, head);
    auto truncated = wav(44100, 2, 100, 5);
    // The fmt chunk ends at byte 36, so the cut at 30 falls inside it and no sample data is left.
    truncated.resize(30);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Case> cases = {
        {"text.wav", {'h', 'e', 'l', 'l', 'o'}},
        {"cut.wav", truncated},
        {"opus.ogg", opus},
        {"empty.ogg", {}},
    };
    for (const Case& c : cases) {
        // Each case must log exactly one problem, so messages of the case before have to go first.
        problems_.clear();
        EXPECT_EQ(SoundClip::loadFile(write(c.name, c.bytes)), nullptr) << c.name;
        ASSERT_EQ(problems_.size(), 1u) << c.name;
        EXPECT_NE(problems_[0].find(c.name), std::string::npos) << problems_[0];
    }
    problems_.clear();
    EXPECT_EQ(SoundClip::loadFile((dir_ / "missing.wav").string()), nullptr);
    EXPECT_EQ(problems_.size(), 1u);
}

// SDL's dummy driver is a device that plays into nothing: the mixer path runs for real.
TEST_F(AudioClip, MixerPlaysOverlappingSoundsOnTheDummyDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto backend = AudioBackend::open(false);
    ASSERT_TRUE(backend->hasDevice());
    // The cast proves that open chose the mixer and gives access to channelCount and isSounding.
    auto* mixer = dynamic_cast<MixerBackend*>(backend.get());
    ASSERT_NE(mixer, nullptr);
    EXPECT_GE(mixer->channelCount(), 32);

    // One second long, so that the voices are still sounding when they are checked below.
    auto clip = SoundClip::loadFile(write("shot.wav", wav(44100, 1, 44100, 100)));
    ASSERT_NE(clip, nullptr);
    std::vector<AudioBackend::Voice> voices;
    for (int i = 0; i < 80; ++i) voices.push_back(mixer->play(*clip, false, 0.5f));
    for (auto v : voices) EXPECT_NE(v, 0u);
    // A set drops duplicates, so equal sizes mean that every voice got its own id.
    EXPECT_EQ(std::set<AudioBackend::Voice>(voices.begin(), voices.end()).size(), voices.size());
    EXPECT_GE(mixer->channelCount(), 80) << "channels grow rather than cutting sounds";
    for (auto v : voices) EXPECT_TRUE(mixer->isSounding(v));
    mixer->stop(voices[3]);
    EXPECT_FALSE(mixer->isSounding(voices[3]));
    EXPECT_TRUE(mixer->isSounding(voices[4]));
    mixer->stop(voices[3]);  // stale: ignored
    // The backend goes before the clip on purpose, to try the order in which the clip outlives the
    // device.
    backend.reset();
    // The clip keeps its chunk after the device closed; freeing it then is safe.
    clip.reset();
    EXPECT_TRUE(problems_.empty());
}

TEST_F(AudioClip, NoDeviceMeansTheSilentBackendLoggedOnce) {
    std::unique_ptr<AudioBackend> backend;
    {
        // The bad driver name is needed only while open runs, hence the inner scope.
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        backend = AudioBackend::open(false);
    }
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(backend->hasDevice());
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find("silent"), std::string::npos) << problems_[0];
    auto clip = SoundClip::loadFile(write("click.wav", wav(44100, 1, 441, 1)));
    EXPECT_NE(backend->play(*clip, false, 1.0f), 0u) << "the game goes on as if it played";

    // Headless wants no device and says nothing about it.
    problems_.clear();
    EXPECT_FALSE(AudioBackend::open(true)->hasDevice());
    EXPECT_TRUE(problems_.empty());
}

// The game's own sounds: each loads, and an Ogg's length read from its pages is what the
// mixer decodes (a one-shot is removed after that length, so the two must agree).
TEST_F(AudioClip, ShippedSoundsLoadWithTheLengthTheMixerDecodes) {
    const fs::path voice = fs::path(DANMU_SOURCE_DIR) / "assets" / "voice";
    std::vector<fs::path> files;
    // The directory iterator throws when the directory does not exist, so a checkout without it
    // must not get that far.
    if (fs::exists(voice))
        for (const auto& entry : fs::recursive_directory_iterator(voice))
            if (entry.path().extension() == ".wav" || entry.path().extension() == ".ogg") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "no sounds under assets/voice";
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto mixer = MixerBackend::open();
    ASSERT_NE(mixer, nullptr);
    for (const fs::path& file : files) {
        auto clip = SoundClip::loadFile(file.string());
        ASSERT_NE(clip, nullptr) << file;
        EXPECT_GT(clip->length(), 0.0) << file;
        // Played at volume 0, and before the handle is read, since the check below measures the
        // chunk the mixer plays from.
        const auto voiceId = mixer->play(*clip, false, 0.0f);
        ASSERT_NE(voiceId, 0u) << file;
        const auto* chunk = static_cast<const Mix_Chunk*>(clip->backendHandle());
        ASSERT_NE(chunk, nullptr) << file;
        // The cast comes first so that neither division is an integer one. At 4 bytes per frame
        // and 44100 frames per second, 176400 bytes make 1 second.
        const double decoded = static_cast<double>(chunk->alen) / SoundClip::kBytesPerFrame / SoundClip::kRate;
        EXPECT_NEAR(decoded, clip->length(), 1e-3) << file;
        // Stops the voice before the clip goes out of scope at the end of this round.
        mixer->stop(voiceId);
    }
    EXPECT_TRUE(problems_.empty());
}
