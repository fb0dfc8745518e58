#pragma once
// The program's two icons, linked in as Qt resources: 100 for the main frame,
// 101 for catalog windows.

#include <QIcon>

namespace platform::qt {

QIcon FrameIcon();
QIcon CatalogIcon();

}  // namespace platform::qt
