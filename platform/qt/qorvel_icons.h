#pragma once
// The program's two icons, linked in as Qt resources: 100 for the main frame,
// 101 for catalog windows.

#include <QIcon>
#include <memory>
#include <thread>

namespace platform::qt {

QIcon FrameIcon();
QIcon CatalogIcon();

// Decoding the program's first image also reads which image formats the
// toolkit has: about a millisecond of a start. While one of these lives (made
// once the application object exists), the two icons are decoded on a thread
// of its own, and FrameIcon and CatalogIcon give icons that take the decoded
// pictures when they are first drawn, by which time they are long done.
class IconDecoding {
 public:
  IconDecoding();
  ~IconDecoding();
  IconDecoding(const IconDecoding&) = delete;
  IconDecoding& operator=(const IconDecoding&) = delete;

  struct Images;

 private:
  std::unique_ptr<Images> images_;
  std::thread thread_;
};

}  // namespace platform::qt
