#pragma once
// The settings file: the open catalog windows, carried from one run to the next.

namespace app {

class MainFrame;

// Reads the settings file and recreates its catalog windows. True when the file
// counts as loaded. hiddenLater: the catalogs of windows whose list does not
// show when the frame first comes up may stay pending (CatalogWindow::
// CatalogPending), to be read after it came up, when that keeps every
// message in the order in which reading them all at once would show them.
bool LoadSettings(MainFrame& frame, bool hiddenLater = false);
// Writes the settings file from the frame's catalog windows.
void SaveSettings(MainFrame& frame);

}  // namespace app
