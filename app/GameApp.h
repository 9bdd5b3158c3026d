#pragma once

namespace danmu {

// The program: reads the command line and runs the game, headless or in a window.
class GameApp {
public:
    static int main(int argc, char** argv);
};

}  // namespace danmu
