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
// With a view set, frames are drawn inside that rect of the target (the window's 16:9 view)
// and the rest is cleared to black: the output is then the view, and clips, reading back and
// screenshots are the view's.
class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The view's size, or the whole target's without one.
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

    // Draw into this rect of the target (pixels, top-left origin) from the next frame on, black
    // around it; nothing for the whole target.
    void setView(const std::optional<PixelRect>& view) { view_ = view; }
    const std::optional<PixelRect>& view() const { return view_; }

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

    std::optional<PixelRect> view_;
    SDL_Surface* lastFrame_ = nullptr;
    bool keepFrames_ = false;
    bool inFrame_ = false;
};

}  // namespace eng
