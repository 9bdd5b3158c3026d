#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

// Draws through an SDL_Renderer, normally the accelerated one of the game's window (made
// and owned by the window; this class never destroys it). Batches go to SDL_RenderGeometry.
class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vec2 outputSize() const override;
    void beginFrame(Color clear) override;
    void setClip(const std::optional<PixelRect>& clip) override;
    void drawTriangles(const TextureRef& texture, std::span<const SDL_Vertex> vertices,
                       std::span<const int> indices) override;
    // Present the frame.
    void endFrame() override;
    // Write what the frame drew as a PNG file: read back at once inside a frame, or the copy
    // kept by the last endFrame when keepFrames is on; false otherwise.
    bool saveScreenshot(const std::string& path) override;
    // Keep a copy of every frame before presenting it, for screenshots taken between frames.
    void setKeepFrames(bool keep) { keepFrames_ = keep; }

    // The SDL renderer drawn through.
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Drop every texture (before the SDL renderer goes away, or after it was reset).
    void releaseTextures();
    // Textures held for pictures.
    size_t textureCount() const { return textures_.size(); }

private:
    SDL_Renderer* renderer_;
    TextureCache<SDL_Texture*> textures_;
    SDL_Surface* readBack() const;

    SDL_Surface* lastFrame_ = nullptr;
    bool keepFrames_ = false;
    bool inFrame_ = false;
};

}  // namespace eng
