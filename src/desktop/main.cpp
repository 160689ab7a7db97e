/*
 * Hands the command line to desktopMain() and returns its exit code.
 */
#include "desktop/DesktopMain.hpp"

int main(int argc, char** argv) { return quiv::desktop::desktopMain(argc, argv); }
