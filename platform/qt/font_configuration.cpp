#include "platform/qt/font_configuration.h"

#ifdef QORVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#endif

namespace platform::qt {

FontConfigurationReader::FontConfigurationReader() {
#ifdef QORVEL_HAVE_FONTCONFIG
  // The library's own configuration, the one the toolkit takes when it finds
  // one there: made once whoever asks first (the other's is dropped).
  thread_ = std::thread([] {
    // Only at idle priority. The toolkit's thread is still making its
    // connection to the display, a reply at a time, and gets each reply later
    // where this reading runs beside it (a quarter of the connection's time
    // on a virtual machine); at idle priority the reading gives way at once.
    // It is a head start only: should it not be done when the fonts are first
    // wanted, the toolkit reads the configuration itself, as without it.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    FcInit();
  });
#endif
}

FontConfigurationReader::~FontConfigurationReader() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform::qt
