#pragma once
// The settings file: the open catalog windows, carried from one run to the next.

namespace app {

class MainFrame;

// Reads the settings file and recreates its catalog windows. True when the file
// counts as loaded.
bool LoadSettings(MainFrame& frame);
// Writes the settings file from the frame's catalog windows.
void SaveSettings(MainFrame& frame);

}  // namespace app
