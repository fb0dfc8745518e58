#include "platform/qt/painter_device_context.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QRawFont>
#include <QVector>
#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>

#include "platform/qt/cp1252.h"
#include "platform/qt/font_matching.h"

namespace platform::qt {

// The 256 cells of a font in one pair of colours, drawn side by side into an
// image of one pixel format, as a text run draws them; and for each byte
// whether its glyph stays inside its cell, so that a row of such cells is the
// row the glyphs would make.
struct CellStrip {
  QImage::Format format = QImage::Format_Invalid;
  COLORREF text = 0;
  COLORREF back = 0;
  QImage image;
  std::array<int, 256> left{};
  std::array<bool, 256> inside{};
};

// What drawing a byte in one font takes: its glyph and its whole-pixel advance.
struct FontMetricsTables {
  QFont font;
  QRawFont raw;
  int ascent = 0;
  int height = 0;
  std::array<quint32, 256> glyph{};
  std::array<int, 256> advance{};
  int uniformAdvance = 0;  // the advance of every byte when they are all the same, else 0
  // Made when first needed; a window uses two (normal and inverted rows).
  mutable std::vector<std::unique_ptr<CellStrip>> strips;
};

namespace {

constexpr std::uintptr_t kStockFont = 1;

void DrawGlyphs(QPainter& painter, const FontMetricsTables& m, QPointF baseline, std::string_view text) {
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(text.size()));
  positions.reserve(static_cast<qsizetype>(text.size()));
  int advance = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    glyphs.push_back(m.glyph[b]);
    positions.push_back(QPointF(advance, 0));
    advance += m.advance[b];
  }
  QGlyphRun glyphRun;
  glyphRun.setRawFont(m.raw);
  glyphRun.setGlyphIndexes(glyphs);
  glyphRun.setPositions(positions);
  painter.drawGlyphRun(baseline, glyphRun);
}

const CellStrip& StripFor(const FontMetricsTables& m, QImage::Format format, COLORREF text, COLORREF back) {
  for (const auto& strip : m.strips)
    if (strip->format == format && strip->text == text && strip->back == back) return *strip;
  if (m.strips.size() >= 8) m.strips.erase(m.strips.begin());
  auto strip = std::make_unique<CellStrip>();
  strip->format = format;
  strip->text = text;
  strip->back = back;
  int width = 0;
  for (int b = 0; b < 256; ++b) {
    strip->left[static_cast<std::size_t>(b)] = width;
    width += m.advance[static_cast<std::size_t>(b)];
  }
  strip->image = QImage(std::max(1, width), std::max(1, m.height), format);
  const QColor backColour = ToQColor(back);
  const QColor textColour = ToQColor(text);
  {
    // Each cell on its own: a neighbour's faint edge must not reach into it.
    QPainter painter(&strip->image);
    painter.fillRect(strip->image.rect(), backColour);
    painter.setPen(textColour);
    for (int b = 0; b < 256; ++b) {
      const int left = strip->left[static_cast<std::size_t>(b)];
      painter.setClipRect(QRect(left, 0, m.advance[static_cast<std::size_t>(b)], m.height));
      const char c = static_cast<char>(b);
      DrawGlyphs(painter, m, QPointF(left, m.ascent), std::string_view(&c, 1));
    }
  }
  // A glyph whose ink reaches out of its cell, however faintly, would show in
  // its neighbours. Drawn on a transparent image every touched pixel keeps
  // some alpha.
  const int w = std::max(1, *std::max_element(m.advance.begin(), m.advance.end()));
  const int h = std::max(1, m.height);
  QImage probe(3 * w, 3 * h, QImage::Format_ARGB32_Premultiplied);
  for (int b = 0; b < 256; ++b) {
    const int advance = m.advance[static_cast<std::size_t>(b)];
    probe.fill(Qt::transparent);
    {
      QPainter painter(&probe);
      painter.setPen(textColour);
      const char c = static_cast<char>(b);
      DrawGlyphs(painter, m, QPointF(w, h + m.ascent), std::string_view(&c, 1));
    }
    bool inside = text != back;
    for (int y = 0; inside && y < probe.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
      const bool inRows = y >= h && y < h + m.height;
      for (int x = 0; x < probe.width(); ++x)
        if (!(inRows && x >= w && x < w + advance) && qAlpha(line[x]) != 0) {
          inside = false;
          break;
        }
    }
    strip->inside[static_cast<std::size_t>(b)] = inside;
  }
  m.strips.push_back(std::move(strip));
  return *m.strips.back();
}

// The cells of text, laid out from target's left edge, copied into the part
// of image inside part (which lies inside target).
template <int kAdvance>
void CopyUniformCells(QImage& image, const CellStrip& strip, std::string_view text, const QRect& target,
                      const QRect& part) {
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int first = (part.left() - target.x()) / kAdvance;
  const int last = (part.right() - target.x()) / kAdvance;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    const auto* from = reinterpret_cast<const QRgb*>(strip.image.constScanLine(y - target.y()));
    for (int i = first; i <= last && i < static_cast<int>(text.size()); ++i) {
      const int x = target.x() + i * kAdvance;
      const QRgb* cell = from + strip.left[static_cast<unsigned char>(text[static_cast<std::size_t>(i)])];
      if (x >= part.left() && x + kAdvance - 1 <= part.right()) {
        std::memcpy(line + x, cell, kAdvance * sizeof(QRgb));  // a fixed size: a few moves, no call
      } else {
        for (int k = std::max(0, part.left() - x); k < kAdvance && x + k <= part.right(); ++k) line[x + k] = cell[k];
      }
    }
  }
}

void CopyCellsInto(QImage& image, const CellStrip& strip, const FontMetricsTables& m, std::string_view text,
                   const QRect& target, const QRect& part) {
  if (part.isEmpty()) return;
  if (m.uniformAdvance == 8) return CopyUniformCells<8>(image, strip, text, target, part);
  if (m.uniformAdvance == 9) return CopyUniformCells<9>(image, strip, text, target, part);
  if (m.uniformAdvance == 10) return CopyUniformCells<10>(image, strip, text, target, part);
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    const auto* from = reinterpret_cast<const QRgb*>(strip.image.constScanLine(y - target.y()));
    int x = target.x();
    for (char c : text) {
      const auto b = static_cast<unsigned char>(c);
      const int advance = m.advance[b];
      const int from_x = std::max(x, part.left());
      const int to_x = std::min(x + advance, part.right() + 1);
      if (from_x < to_x)
        std::memcpy(line + from_x, from + strip.left[b] + (from_x - x),
                    static_cast<std::size_t>(to_x - from_x) * sizeof(QRgb));
      x += advance;
      if (x > part.right()) break;
    }
  }
}

// The image under the painter when it can be written straight: 32-bit pixels
// at scale 1, plain source-over drawing at a whole-pixel offset (stored in
// offset), no clip of the painter's own. Null otherwise.
QImage* DirectImage(QPainter& painter, QPoint& offset) {
  QPaintEngine* engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
      painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (image->depth() != 32 || image->devicePixelRatio() != 1.0 ||
      (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
    return nullptr;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return nullptr;
  offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  return image;
}

// The parts of the image that target covers and the paint may touch.
QRegion Touchable(QPainter& painter, const QImage& image, const QRect& target) {
  const QRegion clip = painter.paintEngine()->systemClip();
  if (clip.rectCount() <= 1) return target & (clip.isEmpty() ? image.rect() : clip.boundingRect()) & image.rect();
  return clip & image.rect() & target;
}

// Copies the cells of a run straight into the image the painter draws on,
// when that gives the very pixels the glyph run would: an image of 32-bit
// pixels at scale 1, plain source-over drawing at a whole-pixel offset, no
// clip of the painter's own, and every glyph inside its
// cell; the parts of the run outside the area the paint may touch are left
// out, as the painter would clip them. False when it cannot, and then
// nothing was drawn.
bool CopyCells(QPainter& painter, const TextRun& run) {
  const FontMetricsTables& m = *run.font;
  if (!m.raw.isValid()) return false;
  QPoint offset;
  QImage* image = DirectImage(painter, offset);
  if (image == nullptr) return false;
  const QRect target = run.cells.translated(offset);
  const CellStrip& strip = StripFor(m, image->format(), run.textColour, run.backColour);
  for (char c : run.text)
    if (!strip.inside[static_cast<unsigned char>(c)]) return false;
  for (const QRect& part : Touchable(painter, *image, target)) CopyCellsInto(*image, strip, m, run.text, target, part);
  return true;
}

}  // namespace

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

std::shared_ptr<const FontMetricsTables> FontCache::For(const QFont& font) {
  const QString key = font.key();
  if (auto it = tables_.find(key); it != tables_.end()) return it->second;

  auto m = std::make_shared<FontMetricsTables>();
  m->font = font;
  m->raw = QRawFont::fromFont(font);
  const QFontMetrics fm(font);
  const QFontMetricsF fmf(font);
  m->ascent = fm.ascent();
  m->height = fm.height();
  const int blank = std::max(1, static_cast<int>(std::lround(fmf.horizontalAdvance(QLatin1Char(' ')))));
  for (int b = 0; b < 256; ++b) {
    const QChar ch = Cp1252ToChar(static_cast<unsigned char>(b));
    const int advance = static_cast<int>(std::lround(fmf.horizontalAdvance(ch)));
    // Control characters have no advance of their own but still fill a cell.
    m->advance[static_cast<std::size_t>(b)] = advance > 0 ? advance : blank;
    if (m->raw.isValid()) {
      const QList<quint32> glyphs = m->raw.glyphIndexesForString(QString(ch));
      m->glyph[static_cast<std::size_t>(b)] = glyphs.isEmpty() ? 0 : glyphs.front();
    }
  }
  m->uniformAdvance = m->advance[0];
  for (int a : m->advance)
    if (a != m->uniformAdvance) m->uniformAdvance = 0;
  if (tables_.size() >= 16) tables_.clear();
  tables_.emplace(key, m);
  return m;
}

QColor ToQColor(COLORREF colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

COLORREF ToColorRef(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return static_cast<COLORREF>(rgb.red()) | (static_cast<COLORREF>(rgb.green()) << 8) |
         (static_cast<COLORREF>(rgb.blue()) << 16);
}

FontCache& SharedFontCache() {
  static FontCache cache;
  return cache;
}

PainterDeviceContext::PainterDeviceContext(QPainter& painter, COLORREF text, COLORREF back, FontCache* cache)
    : PainterDeviceContext(&painter, nullptr, painter.font(), text, back, cache) {}

PainterDeviceContext::PainterDeviceContext(const QFont& stock, COLORREF text, COLORREF back, FontCache* cache,
                                           std::vector<TextRun>* runs)
    : PainterDeviceContext(nullptr, runs, stock, text, back, cache) {}

PainterDeviceContext::PainterDeviceContext(QPainter* painter, std::vector<TextRun>* runs, const QFont& stock,
                                           COLORREF text, COLORREF back, FontCache* cache)
    : painter_(painter),
      runs_(runs),
      text_(text),
      back_(back),
      ownCache_(cache == nullptr ? std::make_unique<FontCache>() : nullptr),
      cache_(cache == nullptr ? ownCache_.get() : cache),
      selected_(kStockFont),
      next_(kStockFont + 1),
      stock_(stock) {
  fonts_.emplace(kStockFont, nullptr);
}

PainterDeviceContext::~PainterDeviceContext() = default;

FontHandle PainterDeviceContext::CreateFontIndirect(const LogFont& font) {
  const std::uintptr_t id = next_++;
  fonts_.emplace(id, cache_->For(MatchFont(font)));
  return static_cast<FontHandle>(id);
}

FontHandle PainterDeviceContext::SelectObject(FontHandle font) {
  const auto id = static_cast<std::uintptr_t>(font);
  if (fonts_.count(id) == 0) return FontHandle::None;
  return static_cast<FontHandle>(std::exchange(selected_, id));
}

void PainterDeviceContext::DeleteObject(FontHandle font) {
  const auto id = static_cast<std::uintptr_t>(font);
  if (id == kStockFont || id == selected_) return;  // a selected font stays
  fonts_.erase(id);
}

COLORREF PainterDeviceContext::SetTextColor(COLORREF colour) { return std::exchange(text_, colour); }
COLORREF PainterDeviceContext::SetBkColor(COLORREF colour) { return std::exchange(back_, colour); }

const std::shared_ptr<const FontMetricsTables>& PainterDeviceContext::SelectedTables() const {
  std::shared_ptr<const FontMetricsTables>& font = fonts_.at(selected_);
  // The stock font is measured only when something uses it: a view selects
  // its own font first, and most paints never touch the stock one.
  if (font == nullptr) font = cache_->For(stock_);
  return font;
}

const FontMetricsTables& PainterDeviceContext::Selected() const { return *SelectedTables(); }

void PainterDeviceContext::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const std::shared_ptr<const FontMetricsTables>& font = SelectedTables();
  int width = 0;
  for (char c : text) width += font->advance[static_cast<unsigned char>(c)];
  TextRun run{QRect(x, y, width, font->height), std::string(text), text_, back_, font};
  if (runs_ != nullptr)
    runs_->push_back(std::move(run));
  else if (painter_ != nullptr)
    DrawTextRun(*painter_, run);
}

void FillArea(QPainter& painter, const QRegion& area, const QColor& colour) {
  QPoint offset;
  QImage* image = colour.alpha() == 255 ? DirectImage(painter, offset) : nullptr;
  if (image == nullptr) {
    painter.save();
    painter.setClipRegion(area, Qt::IntersectClip);
    painter.fillRect(area.boundingRect(), colour);
    painter.restore();
    return;
  }
  // Opaque: the same value in both formats.
  const QRgb pixel = colour.rgba();
  const QRegion touched = Touchable(painter, *image, area.boundingRect().translated(offset)) & area.translated(offset);
  for (const QRect& part : touched)
    for (int y = part.top(); y <= part.bottom(); ++y)
      std::fill_n(reinterpret_cast<QRgb*>(image->scanLine(y)) + part.left(), part.width(), pixel);
}

bool DrawTextRun(QPainter& painter, const TextRun& run) {
  if (CopyCells(painter, run)) return true;
  DrawTextRunAsGlyphs(painter, run);
  return false;
}

void DrawTextRunAsGlyphs(QPainter& painter, const TextRun& run) {
  const FontMetricsTables& m = *run.font;
  const int x = run.cells.x();
  const int y = run.cells.y();
  painter.fillRect(run.cells, ToQColor(run.backColour));
  painter.setPen(ToQColor(run.textColour));
  if (m.raw.isValid()) {
    DrawGlyphs(painter, m, QPointF(x, y + m.ascent), run.text);
  } else {
    painter.setFont(m.font);
    painter.drawText(QPoint(x, y + m.ascent), FromCp1252(run.text));
  }
}

TextExtent PainterDeviceContext::GetTextExtent(std::string_view text) {
  const FontMetricsTables& m = Selected();
  int width = 0;
  for (char c : text) width += m.advance[static_cast<unsigned char>(c)];
  return TextExtent{width, m.height};
}

}  // namespace platform::qt
