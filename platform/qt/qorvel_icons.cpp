#include "platform/qt/qorvel_icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <chrono>
#include <future>
#include <utility>

namespace platform::qt {

struct IconDecoding::Images {
  std::promise<QImage> frame;
  std::promise<QImage> catalog;
  std::shared_future<QImage> frameImage = frame.get_future().share();
  std::shared_future<QImage> catalogImage = catalog.get_future().share();
};

namespace {

const QString kFramePath = QStringLiteral(":/qorvel/icons/frame.png");
const QString kCatalogPath = QStringLiteral(":/qorvel/icons/catalog.png");

// The images being decoded; read and written on the toolkit's thread only.
IconDecoding::Images* g_images = nullptr;

// An icon of one decoded picture, made when it is first asked for anything.
class DecodedIconEngine final : public QIconEngine {
 public:
  explicit DecodedIconEngine(std::shared_future<QImage> image) : image_(std::move(image)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Asked as soon as a window is given the icon, which is before the picture
  // is needed: a picture still being decoded counts as there (they are linked
  // in; only a failed decoding makes one null), so that nobody waits for it.
  bool isNull() override {
    if (!made_ && image_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    return Icon().isNull();
  }
  QString key() const override { return QStringLiteral("QorvelDecodedIcon"); }
  QIconEngine* clone() const override { return new DecodedIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!made_) {
      const QImage& image = image_.get();
      icon_ = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
      made_ = true;
    }
    return icon_;
  }

  std::shared_future<QImage> image_;
  QIcon icon_;
  bool made_ = false;
};

QIcon IconFrom(const std::shared_future<QImage>* decoded, const QString& path) {
  if (decoded != nullptr) return QIcon(new DecodedIconEngine(*decoded));
  return QIcon(path);
}

}  // namespace

QIcon FrameIcon() { return IconFrom(g_images != nullptr ? &g_images->frameImage : nullptr, kFramePath); }

QIcon CatalogIcon() { return IconFrom(g_images != nullptr ? &g_images->catalogImage : nullptr, kCatalogPath); }

IconDecoding::IconDecoding() : images_(std::make_unique<Images>()) {
  Images* images = images_.get();
  try {
    thread_ = std::thread([images] {
      images->frame.set_value(QImage(kFramePath));
      images->catalog.set_value(QImage(kCatalogPath));
    });
  } catch (const std::system_error&) {
    return;  // no thread: the icons are read where they are used
  }
  g_images = images;
}

IconDecoding::~IconDecoding() {
  if (g_images == images_.get()) g_images = nullptr;
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform::qt
