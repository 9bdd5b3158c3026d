#include "app/GameApp.h"

#include <cstdio>

namespace danmu {

int GameApp::main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("danmu");
    return 0;
}

}  // namespace danmu
