#pragma once
// How a LOGFONT description becomes a Qt font on this host.

#include <QFont>

#include "platform/device_context.h"

namespace platform::qt {

// "Courier" is mapped to an installed monospace font with Courier's metrics.
// A positive lfHeight is the cell height in pixels, a negative one the
// character height.
QFont MatchFont(const LogFont& description);

}  // namespace platform::qt
