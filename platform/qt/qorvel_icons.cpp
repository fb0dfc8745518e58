/*
 * Each call builds a new QIcon from a PNG in the Qt resources.
 */
#include "platform/qt/qorvel_icons.h"

namespace platform::qt {

QIcon FrameIcon() { return QIcon(QStringLiteral(":/qorvel/icons/frame.png")); }

QIcon CatalogIcon() { return QIcon(QStringLiteral(":/qorvel/icons/catalog.png")); }

}  // namespace platform::qt
