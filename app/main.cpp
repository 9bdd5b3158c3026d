/*
 * Hands the command line to GameApp::main and returns its result as the exit code.
 */
#include "app/GameApp.h"

int main(int argc, char** argv) { return danmu::GameApp::main(argc, argv); }
