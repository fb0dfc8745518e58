#include "platform/file_service.h"

#include <cstdlib>
#include <utility>

namespace platform {
namespace {
FileService*& Installed() {
  static FileService* service = nullptr;
  return service;
}
}  // namespace

FileService& Files() {
  FileService* service = Installed();
  if (service == nullptr) std::abort();  // start-up forgot to install the file service
  return *service;
}

FileService* SetFileService(FileService* service) { return std::exchange(Installed(), service); }

}  // namespace platform
