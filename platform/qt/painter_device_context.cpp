#include "platform/qt/painter_device_context.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QVector>
#include <array>
#include <cmath>

#include "platform/qt/cp1252.h"
#include "platform/qt/font_matching.h"

namespace platform::qt {

// What drawing a byte in one font takes: its glyph and its whole-pixel advance.
struct FontMetricsTables {
  QFont font;
  QRawFont raw;
  int ascent = 0;
  int height = 0;
  std::array<quint32, 256> glyph{};
  std::array<int, 256> advance{};
};

namespace {

constexpr std::uintptr_t kStockFont = 1;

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
    : painter_(&painter),
      text_(text),
      back_(back),
      ownCache_(cache == nullptr ? std::make_unique<FontCache>() : nullptr),
      cache_(cache == nullptr ? ownCache_.get() : cache),
      selected_(kStockFont),
      next_(kStockFont + 1) {
  fonts_.emplace(kStockFont, cache_->For(painter.font()));
}

PainterDeviceContext::PainterDeviceContext(const QFont& stock, COLORREF text, COLORREF back, FontCache* cache,
                                           std::vector<TextRun>* runs)
    : painter_(nullptr),
      runs_(runs),
      text_(text),
      back_(back),
      ownCache_(cache == nullptr ? std::make_unique<FontCache>() : nullptr),
      cache_(cache == nullptr ? ownCache_.get() : cache),
      selected_(kStockFont),
      next_(kStockFont + 1) {
  fonts_.emplace(kStockFont, cache_->For(stock));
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

const FontMetricsTables& PainterDeviceContext::Selected() const { return *fonts_.at(selected_); }

void PainterDeviceContext::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const std::shared_ptr<const FontMetricsTables>& font = fonts_.at(selected_);
  int width = 0;
  for (char c : text) width += font->advance[static_cast<unsigned char>(c)];
  TextRun run{QRect(x, y, width, font->height), std::string(text), text_, back_, font};
  if (runs_ != nullptr)
    runs_->push_back(std::move(run));
  else if (painter_ != nullptr)
    DrawTextRun(*painter_, run);
}

void DrawTextRun(QPainter& painter, const TextRun& run) {
  const FontMetricsTables& m = *run.font;
  const int x = run.cells.x();
  const int y = run.cells.y();
  painter.fillRect(run.cells, ToQColor(run.backColour));
  painter.setPen(ToQColor(run.textColour));
  if (m.raw.isValid()) {
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(run.text.size()));
    positions.reserve(static_cast<qsizetype>(run.text.size()));
    int advance = 0;
    for (char c : run.text) {
      const auto b = static_cast<unsigned char>(c);
      glyphs.push_back(m.glyph[b]);
      positions.push_back(QPointF(advance, 0));
      advance += m.advance[b];
    }
    QGlyphRun glyphRun;
    glyphRun.setRawFont(m.raw);
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(positions);
    painter.drawGlyphRun(QPointF(x, y + m.ascent), glyphRun);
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
