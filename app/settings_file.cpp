#include "app/settings_file.h"

#include "app/main_frame.h"

namespace app {

// Until the settings file is written, every start is a first start.
bool LoadSettings(MainFrame&) { return false; }
void SaveSettings(MainFrame&) {}

}  // namespace app
