#include "platform/busy_indicator.h"

#include <utility>

namespace platform {
namespace {
// Each thread its own: the window system's shows nothing of a read on another.
BusyIndicator*& Installed() {
  thread_local BusyIndicator* indicator = nullptr;
  return indicator;
}
}  // namespace

BusyIndicator* SetBusyIndicator(BusyIndicator* indicator) { return std::exchange(Installed(), indicator); }

// The indicator is taken once, so that one installed in between does not get
// an End without its Begin.
BusyScope::BusyScope(BusyIndicator::Kind kind, const std::string& path) : indicator_(Installed()) {
  if (indicator_ != nullptr) indicator_->Begin(kind, path);
}

BusyScope::~BusyScope() {
  if (indicator_ != nullptr) indicator_->End();
}

void BusyScope::Expect(long long bytes) const {
  if (indicator_ != nullptr) indicator_->Expect(bytes);
}

void BusyScope::Progress(long long bytes) const {
  if (indicator_ != nullptr) indicator_->Progress(bytes);
}

bool BusyScope::Cancelled() const { return indicator_ != nullptr && indicator_->Cancelled(); }

}  // namespace platform
