#pragma once
#include "engine/render/Renderer.h"

namespace eng {

// Draws nothing: for headless runs that need no pictures. Still counts what it was asked.
class NullRenderer final : public Renderer {
public:
    // An output of that size, in pixels.
    explicit NullRenderer(Vec2 size = {1280, 720}) : size_(size) {}

    Vec2 outputSize() const override { return size_; }
    void setOutputSize(Vec2 size) { size_ = size; }
    void beginFrame(Color) override { startStats(); }
    void setClip(const std::optional<PixelRect>&) override {}
    void drawTriangles(const TextureRef&, std::span<const SDL_Vertex>, std::span<const int> indices) override {
        if (!indices.empty()) countDraw(indices.size());
    }
    void endFrame() override { finishStats(); }
    bool saveScreenshot(const std::string&) override { return false; }

private:
    Vec2 size_;
};

}  // namespace eng
