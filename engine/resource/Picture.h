#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace eng {

// A decoded picture in memory (RGBA), shared by every sprite cut from it. Renderers make
// their textures from it on first use and key them by id().
class Picture {
public:
    // Takes ownership of the surface (converted to RGBA32 by the loader).
    Picture(SDL_Surface* surface, std::string source);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // Decode a PNG (or any format SDL_image reads) into RGBA32; throws ResourceError when it cannot.
    static std::shared_ptr<Picture> loadFile(const std::string& path);

    SDL_Surface* surface() const { return surface_; }
    int width() const;
    int height() const;
    // Unique for the life of the program.
    uint64_t id() const { return id_; }
    // The file it came from, for messages.
    const std::string& source() const { return source_; }

private:
    SDL_Surface* surface_;
    std::string source_;
    uint64_t id_;
};

}  // namespace eng
