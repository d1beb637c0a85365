#pragma once
// What the tool needs running before its first window: the skin library's
// units, started in the order they build on one another, and stopped in
// reverse. The program entry and the tests share it.

namespace tarvel {

class TApplication;

void InitSkinLibrary();
void DoneSkinLibrary();

// The application's title and its five windows, in the order the program
// makes them: the main window first, so it is the main form.
void CreateToolWindows(TApplication& app);
// Runs the tool on the window system already installed: the application
// object, its title and windows (`createWindows`), the message loop. An
// escaped exception is written to standard error and shown in the
// application's standard error box; the exit code is then 1, else 0.
int RunTool(void (*createWindows)(TApplication&) = CreateToolWindows);

// The port given on the command line for this run ("" for none); it
// overrides the stored port setting.
void SetCommandLinePort(const char* path);
const char* CommandLinePort();

}  // namespace tarvel
