#pragma once

namespace danmu {

// The program in a web page (the web build's main()): reads the arguments the page makes of its
// address (docs/web.md), starts the game in the page's canvas and hands its loop to the
// browser, which turns it once an animation frame. main() returns at once; the game goes on
// for as long as the page is open.
class WebApp {
public:
    static int main(int argc, char** argv);
};

}  // namespace danmu
