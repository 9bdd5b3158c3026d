#pragma once
#include <optional>
#include <string>

struct SDL_Renderer;

namespace eng {

// What the accelerated renderer SDL would give a window is: its name, its GL renderer string,
// its flags. Asked in a child process where that is possible (Linux, before this process has
// started SDL's video), so that when the answer is a CPU rasteriser (Mesa's llvmpipe) its
// libraries, some 50 MB resident, never load into the game.
class GpuProbe {
public:
    // One renderer's description.
    struct Answer {
        std::string name;        // SDL's renderer name: "opengl", "opengles2", "software"
        std::string glRenderer;  // GL_RENDERER of an OpenGL one ("llvmpipe (LLVM 15.0.6, 256 bits)"), else ""
        bool accelerated = false;
        bool vsync = false;
    };

    // Ask a child process to open a hidden window with an accelerated, vsynced renderer and
    // describe it; nothing where no child can ask (another system, video already started here,
    // no answer within a few seconds). An answer with an empty name: there is no such renderer.
    static std::optional<Answer> askChild();
    // Describe a renderer of this process (its GL context current, as after creating it).
    static Answer describe(SDL_Renderer* renderer);
};

}  // namespace eng
