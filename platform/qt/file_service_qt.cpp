// Placeholder until the QFile / QSaveFile service lands.
#include "platform/qt/qt_services.h"
namespace platform::qt {
void InstallFileService() {}
}  // namespace platform::qt
