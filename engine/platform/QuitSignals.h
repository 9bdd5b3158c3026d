#pragma once

namespace eng {

// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), taken as a quit: the game
// ends at its own pace, as a player's quit does, with its save written. The handler only notes
// the signal and wakes whatever waits on wakeFd(); every loop of the program asks raised() once
// a frame (or a line of a script), and a read of the script's lines waits on wakeFd() beside
// its input, so a standard input that stays open never keeps the game from ending.
//
//     QuitSignals::install();               // before SDL_Init
//     while (!QuitSignals::raised()) scene.step();
//
// SDL's own handlers are turned off: they only post a quit event (which a headless run never
// reads) and know no SIGHUP.
class QuitSignals {
public:
    // Install the handlers; later calls do nothing. Call it before SDL_Init.
    static void install();
    // The first quit signal that arrived (its number), or 0 while none has.
    static int raised();
    // A descriptor that becomes readable, and stays so, once a quit signal has arrived: poll it
    // beside an input. -1 before install().
    static int wakeFd();
    // The signal's name for messages ("SIGTERM").
    static const char* name(int signal);
};

}  // namespace eng
