#include "platform/qt/font_configuration.h"

#ifdef QORVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform::qt {

FontConfigurationReader::FontConfigurationReader() {
#ifdef QORVEL_HAVE_FONTCONFIG
  // The library's own configuration, the one the toolkit takes when it finds
  // one there: made once whoever asks first (the other's is dropped).
  thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigurationReader::~FontConfigurationReader() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform::qt
