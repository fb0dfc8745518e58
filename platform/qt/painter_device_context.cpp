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
#include <bitset>
#include <cstring>
#include <optional>
#include <type_traits>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/qt/cp1252.h"
#include "platform/qt/font_matching.h"

namespace platform::qt {

// Where a byte's glyph puts ink, from the top left corner of its cell: every
// pixel it touches however faintly. A glyph whose ink reaches so far that it
// could not be measured (the font's margin all round) is wild. Each byte is
// measured when a run first holds it.
struct Ink {
  std::bitset<256> measured;
  std::array<QRect, 256> box{};  // null: no ink
  std::array<bool, 256> inside{};
  std::array<bool, 256> wild{};
};

// A cell that the ink of a neighbour reaches: the cell's glyph and those
// neighbours, drawn as a text run draws them, once per font, colours and the
// bytes around it.
// Most such cells are reached by one neighbour: those by their two glyphs
// packed in a number.
struct SharedCells {
  std::unordered_map<std::uint64_t, QImage> pairs;
  std::unordered_map<std::string, QImage> more;
};

// The cells of a font in one pair of colours, as a text run draws them, each
// cell with its own glyph only: each in a slot that reaches the font's margin
// beyond the cell on either side, which no glyph's ink but a wild one's
// leaves. A row of such cells is the row the glyphs would make where no glyph
// reaches out of its cell; where one does, the cells it reaches come from
// shared. Each byte's cell is drawn when a run first holds it.
struct CellStrip {
  QImage::Format format = QImage::Format_Invalid;
  COLORREF text = 0;
  COLORREF back = 0;
  QImage image;
  std::bitset<256> drawn;
  std::array<int, 256> left{};
  int taken = 0;  // slots taken, from the left
  mutable SharedCells shared;
};

// What drawing a byte in one font takes: its glyph and its whole-pixel
// advance, measured when a text first holds the byte (MeasureAdvances).
struct FontMetricsTables {
  QFont font;
  QRawFont raw;
  int ascent = 0;
  int height = 0;
  // A glyph's slot reaches this far beyond its cell on either side: the
  // widest cell the font tells of. A cell wider than twice this has no slot.
  int margin = 1;
  std::array<quint32, 256> glyph{};
  mutable std::array<int, 256> advance{};  // 0 until measured; at least 1 after
  mutable int blank = 0;                   // the width of a character without an advance: the blank's, once measured
  // The advance of every byte measured when they are all the same, else 0
  // (-1 before the first).
  mutable int uniformAdvance = -1;
  // The same for all colours.
  mutable Ink ink;
  // Made when first needed; a window uses two (normal and inverted rows).
  mutable std::vector<std::unique_ptr<CellStrip>> strips;
};

namespace {

constexpr std::uintptr_t kStockFont = 1;

// One glyph of a run to draw: the byte and the left edge of its cell.
struct PlacedByte {
  int x;
  unsigned char byte;
};

void DrawPlacedGlyphs(QPainter& painter, const FontMetricsTables& m, QPointF baseline,
                      const std::vector<PlacedByte>& bytes) {
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(bytes.size()));
  positions.reserve(static_cast<qsizetype>(bytes.size()));
  for (const PlacedByte& b : bytes) {
    glyphs.push_back(m.glyph[b.byte]);
    positions.push_back(QPointF(b.x, 0));
  }
  QGlyphRun glyphRun;
  glyphRun.setRawFont(m.raw);
  glyphRun.setGlyphIndexes(glyphs);
  glyphRun.setPositions(positions);
  painter.drawGlyphRun(baseline, glyphRun);
}

void DrawGlyphs(QPainter& painter, const FontMetricsTables& m, QPointF baseline, std::string_view text) {
  std::vector<PlacedByte> bytes;
  bytes.reserve(text.size());
  int advance = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    bytes.push_back({advance, b});
    advance += m.advance[b];
  }
  DrawPlacedGlyphs(painter, m, baseline, bytes);
}

// Measures the advances of the bytes of text not yet measured: those the
// font has in one look-up, each as the font's metrics give it; a character
// the font lacks through the metrics themselves, which may find it in another
// font. A character without an advance (a control character) still fills a
// cell, as wide as a blank.
void MeasureAdvances(const FontMetricsTables& m, std::string_view text) {
  std::bitset<256> wanted;
  for (char c : text)
    if (m.advance[static_cast<unsigned char>(c)] == 0) wanted[static_cast<unsigned char>(c)] = true;
  if (wanted.none()) return;
  const bool blankKnown = m.advance[' '] != 0;
  if (!blankKnown) wanted[' '] = true;
  std::vector<unsigned char> own;
  std::vector<quint32> glyphs;
  std::array<int, 256> width{};
  std::optional<QFontMetricsF> metrics;
  for (int b = 0; b < 256; ++b) {
    const auto i = static_cast<std::size_t>(b);
    if (!wanted[i]) continue;
    const QChar ch = Cp1252ToChar(static_cast<unsigned char>(b));
    if (m.raw.isValid() && m.glyph[i] != 0 && ch.category() != QChar::Mark_NonSpacing) {
      own.push_back(static_cast<unsigned char>(b));
      glyphs.push_back(m.glyph[i]);
      continue;
    }
    if (!metrics) metrics.emplace(m.font);
    width[i] = static_cast<int>(std::lround(metrics->horizontalAdvance(ch)));
  }
  if (!own.empty()) {
    std::vector<QPointF> advances(own.size());
    m.raw.advancesForGlyphIndexes(glyphs.data(), advances.data(), static_cast<int>(own.size()),
                                  QRawFont::SeparateAdvances);
    for (std::size_t k = 0; k < own.size(); ++k) width[own[k]] = static_cast<int>(std::lround(advances[k].x()));
  }
  if (!blankKnown) m.blank = std::max(1, width[' ']);
  for (int b = 0; b < 256; ++b) {
    const auto i = static_cast<std::size_t>(b);
    if (!wanted[i]) continue;
    m.advance[i] = width[i] > 0 ? width[i] : m.blank;
    if (m.uniformAdvance == -1)
      m.uniformAdvance = m.advance[i];
    else if (m.uniformAdvance != m.advance[i])
      m.uniformAdvance = 0;
  }
}

// Measures the ink of the bytes of wanted not yet measured, all at once: each
// glyph in a slot of its own with a cell's margin all round, on a transparent
// image, where every pixel a glyph touches keeps some alpha.
void MeasureInk(const FontMetricsTables& m, std::bitset<256> wanted) {
  Ink& ink = m.ink;
  wanted &= ~ink.measured;
  if (wanted.none()) return;
  std::vector<unsigned char> bytes;
  for (int b = 0; b < 256; ++b)
    if (wanted[static_cast<std::size_t>(b)]) bytes.push_back(static_cast<unsigned char>(b));
  const int w = m.margin;
  const int h = std::max(1, m.height);
  const QSize slot(3 * w, 3 * h);
  const int count = static_cast<int>(bytes.size());
  QImage probe(count * slot.width(), slot.height(), QImage::Format_ARGB32_Premultiplied);
  probe.fill(Qt::transparent);
  {
    QPainter painter(&probe);
    painter.setPen(Qt::black);
    std::vector<PlacedByte> glyphs;
    for (int k = 0; k < count; ++k) glyphs.push_back({k * slot.width() + w, bytes[static_cast<std::size_t>(k)]});
    DrawPlacedGlyphs(painter, m, QPointF(0, h + m.ascent), glyphs);
  }
  for (int k = 0; k < count; ++k) {
    const std::size_t b = bytes[static_cast<std::size_t>(k)];
    int left = slot.width(), right = -1, top = slot.height(), bottom = -1;
    for (int y = 0; y < slot.height(); ++y) {
      // Premultiplied: a pixel without alpha is all zero.
      const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y)) + k * slot.width();
      for (int x = 0; x < slot.width(); ++x)
        if (line[x] != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
    ink.measured[b] = true;
    if (right < 0) {
      ink.inside[b] = true;
      continue;
    }
    const QRect box(left - w, top - h, right - left + 1, bottom - top + 1);
    ink.box[b] = box;
    ink.inside[b] = QRect(0, 0, m.advance[b], m.height).contains(box);
    ink.wild[b] = left == 0 || top == 0 || right == slot.width() - 1 || bottom == slot.height() - 1;
  }
}

CellStrip& StripFor(const FontMetricsTables& m, QImage::Format format, COLORREF text, COLORREF back) {
  for (const auto& strip : m.strips)
    if (strip->format == format && strip->text == text && strip->back == back) return *strip;
  if (m.strips.size() >= 8) m.strips.erase(m.strips.begin());
  auto strip = std::make_unique<CellStrip>();
  strip->format = format;
  strip->text = text;
  strip->back = back;
  // Room for every byte; only the slots drawn are ever touched.
  strip->image = QImage(256 * 3 * m.margin, std::max(1, m.height), format);
  m.strips.push_back(std::move(strip));
  return *m.strips.back();
}

// Draws the cells of the bytes of wanted not yet drawn, all at once, each in
// the next free slot; their ink must have been measured. A wild glyph's cell
// is never copied (see CopyCells), and its ink must not reach the others.
void DrawCells(const FontMetricsTables& m, CellStrip& strip, std::bitset<256> wanted) {
  wanted &= ~strip.drawn;
  if (wanted.none()) return;
  const int pitch = 3 * m.margin;
  std::vector<PlacedByte> glyphs;
  QRect area;
  for (int b = 0; b < 256; ++b) {
    const auto i = static_cast<std::size_t>(b);
    if (!wanted[i]) continue;
    strip.left[i] = strip.taken * pitch + m.margin;
    area |= QRect(strip.taken * pitch, 0, pitch, std::max(1, m.height));
    ++strip.taken;
    strip.drawn[i] = true;
    if (!m.ink.wild[i] && m.advance[i] <= 2 * m.margin)
      glyphs.push_back({strip.left[i], static_cast<unsigned char>(b)});
  }
  QPainter painter(&strip.image);
  painter.fillRect(area, ToQColor(strip.back));
  painter.setPen(ToQColor(strip.text));
  DrawPlacedGlyphs(painter, m, QPointF(0, m.ascent), glyphs);
}

// The cells of text, laid out from target's left edge, copied into the part
// of image inside part (which lies inside target).
template <int kAdvance>
void CopyUniformCells(QImage& image, const CellStrip& strip, std::string_view text, const QRect& target,
                      const QRect& part) {
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int count = static_cast<int>(text.size());
  const int first = std::max(0, (part.left() - target.x()) / kAdvance);
  const int last = std::min(count - 1, (part.right() - target.x()) / kAdvance);
  if (first > last) return;
  // Where each cell's pixels start in a line of the strip, looked up once for
  // all the lines; the cells wholly inside part are copied whole, a cell cut
  // by part's edge pixel by pixel.
  thread_local std::vector<int> lefts;
  lefts.resize(static_cast<std::size_t>(last - first + 1));
  for (int i = first; i <= last; ++i)
    lefts[static_cast<std::size_t>(i - first)] =
        strip.left[static_cast<unsigned char>(text[static_cast<std::size_t>(i)])];
  const auto inside = [&](int i) {
    const int x = target.x() + i * kAdvance;
    return x >= part.left() && x + kAdvance - 1 <= part.right();
  };
  const int wholeFirst = inside(first) ? first : first + 1;
  const int wholeLast = inside(last) ? last : last - 1;
  const auto copyCut = [&](QRgb* line, const QRgb* from, int i) {
    const int x = target.x() + i * kAdvance;
    const QRgb* cell = from + lefts[static_cast<std::size_t>(i - first)];
    for (int k = std::max(0, part.left() - x); k < kAdvance && x + k <= part.right(); ++k) line[x + k] = cell[k];
  };
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    const auto* from = reinterpret_cast<const QRgb*>(strip.image.constScanLine(y - target.y()));
    if (wholeFirst > first) copyCut(line, from, first);
    QRgb* to = line + target.x() + wholeFirst * kAdvance;
    const int* left = lefts.data() + (wholeFirst - first);
    for (int i = wholeFirst; i <= wholeLast; ++i, to += kAdvance, ++left)
      std::memcpy(to, from + *left, kAdvance * sizeof(QRgb));  // a fixed size: a few moves, no call
    if (wholeLast < last && last > first) copyCut(line, from, last);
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

// The pixels of cell (whose top left corner goes to at) inside part.
void CopyImageInto(QImage& image, const QImage& cell, QPoint at, const QRect& part) {
  const QRect area = QRect(at, cell.size()) & part;
  if (area.isEmpty()) return;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const uchar* from = cell.constBits();
  const qsizetype fromStride = cell.bytesPerLine();
  const auto copy = [&](auto width) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      std::memcpy(reinterpret_cast<QRgb*>(bits + y * stride) + area.left(),
                  reinterpret_cast<const QRgb*>(from + (y - at.y()) * fromStride) + (area.left() - at.x()),
                  static_cast<std::size_t>(width) * sizeof(QRgb));
  };
  // The common widths at a fixed size: a few moves a line, no call.
  switch (area.width()) {
    case 8: return copy(std::integral_constant<int, 8>());
    case 9: return copy(std::integral_constant<int, 9>());
    case 10: return copy(std::integral_constant<int, 10>());
    default: return copy(area.width());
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

// The cell of a run whose neighbours' ink reaches into it: the cell and every
// glyph that reaches it, in the run's order, each at its place from the cell's
// left edge.
const QImage& SharedCell(const FontMetricsTables& m, const CellStrip& strip, int advance,
                         const std::vector<PlacedByte>& glyphs) {
  const auto draw = [&] {
    QImage cell(std::max(1, advance), std::max(1, m.height), strip.format);
    {
      QPainter painter(&cell);
      painter.fillRect(cell.rect(), ToQColor(strip.back));
      painter.setPen(ToQColor(strip.text));
      DrawPlacedGlyphs(painter, m, QPointF(0, m.ascent), glyphs);
    }
    return cell;
  };
  const auto fits = [](int x) { return x >= -32768 && x <= 32767; };
  if (glyphs.size() == 2 && fits(glyphs[0].x) && fits(glyphs[1].x)) {
    const std::uint64_t key = (std::uint64_t{static_cast<std::uint16_t>(glyphs[0].x)} << 32) |
                              (std::uint64_t{glyphs[0].byte} << 24) |
                              (std::uint64_t{static_cast<std::uint16_t>(glyphs[1].x)} << 8) | glyphs[1].byte;
    auto& pairs = strip.shared.pairs;
    if (auto it = pairs.find(key); it != pairs.end()) return it->second;
    if (pairs.size() >= 1024) pairs.clear();
    return pairs.emplace(key, draw()).first->second;
  }
  std::string key;
  for (const PlacedByte& g : glyphs) {
    key.append(reinterpret_cast<const char*>(&g.x), sizeof g.x);
    key += static_cast<char>(g.byte);
  }
  auto& more = strip.shared.more;
  if (auto it = more.find(key); it != more.end()) return it->second;
  if (more.size() >= 1024) more.clear();
  return more.emplace(std::move(key), draw()).first->second;
}

// Copies the cells of a run straight into the image the painter draws on,
// when that gives the very pixels the glyph run would: an image of 32-bit
// pixels at scale 1, plain source-over drawing at a whole-pixel offset, no
// clip of the painter's own, and no glyph whose ink could not be measured.
// The parts of the run outside the area the paint may touch are left out, as
// the painter would clip them. A glyph whose ink leaves its cell gets the
// cells it reaches from the strip's shared cells, and where it leaves the run
// it is drawn through the painter, clipped to the outside of the run. False
// when it cannot, and then nothing was drawn.
bool CopyCells(QPainter& painter, const TextRun& run) {
  const FontMetricsTables& m = *run.font;
  if (!m.raw.isValid() || run.textColour == run.backColour) return false;
  QPoint offset;
  QImage* image = DirectImage(painter, offset);
  if (image == nullptr) return false;
  const QRect target = run.cells.translated(offset);
  CellStrip& strip = StripFor(m, image->format(), run.textColour, run.backColour);
  std::bitset<256> bytes;
  bool unmeasured = false;  // a run not made by TextOut
  for (char c : run.text) {
    bytes[static_cast<unsigned char>(c)] = true;
    unmeasured = unmeasured || m.advance[static_cast<unsigned char>(c)] == 0;
  }
  if (unmeasured) MeasureAdvances(m, run.text);
  if ((bytes & ~strip.drawn).any()) {
    MeasureInk(m, bytes);
    DrawCells(m, strip, bytes);
  }
  const Ink& ink = m.ink;
  bool inside = true;
  for (char c : run.text) {
    const auto b = static_cast<unsigned char>(c);
    if (ink.wild[b] || m.advance[b] > 2 * m.margin) return false;
    inside = inside && ink.inside[b];
  }
  const QRegion touchable = Touchable(painter, *image, target);
  for (const QRect& part : touchable) CopyCellsInto(*image, strip, m, run.text, target, part);
  if (inside) return true;

  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(run.text[i]); };
  // Each cell's left edge from the run's.
  std::vector<int> lefts;
  if (m.uniformAdvance <= 0) {
    lefts.resize(run.text.size() + 1);
    for (std::size_t i = 0; i < run.text.size(); ++i) lefts[i + 1] = lefts[i] + m.advance[byteAt(i)];
  }
  const auto leftOf = [&](std::size_t i) {
    return m.uniformAdvance > 0 ? static_cast<int>(i) * m.uniformAdvance : lefts[i];
  };
  // Each cell that another glyph reaches, with that glyph: (cell, glyph).
  // Kept from run to run, so that a run does not allocate them anew.
  thread_local std::vector<std::pair<std::size_t, std::size_t>> reached;
  thread_local std::vector<PlacedByte> outside;  // glyphs whose ink leaves the run, from the run's left edge
  thread_local std::vector<QRect> spills;        // and their ink
  thread_local std::vector<PlacedByte> glyphs;
  reached.clear();
  outside.clear();
  spills.clear();
  QRect spillBounds;
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    if (ink.inside[byteAt(i)]) continue;
    const QRect box = ink.box[byteAt(i)].translated(target.x() + leftOf(i), target.y());
    if (box.top() <= target.bottom() && box.bottom() >= target.top()) {
      for (std::size_t j = i; j > 0 && target.x() + leftOf(j) > box.left(); --j) reached.emplace_back(j - 1, i);
      for (std::size_t j = i + 1; j < run.text.size() && target.x() + leftOf(j) <= box.right(); ++j)
        reached.emplace_back(j, i);
    }
    // target.contains(box), in line: this runs for every such glyph drawn.
    if (box.left() < target.left() || box.right() > target.right() || box.top() < target.top() ||
        box.bottom() > target.bottom()) {
      outside.push_back({leftOf(i), byteAt(i)});
      spills.push_back(box);
      spillBounds |= box;
    }
  }
  std::sort(reached.begin(), reached.end());
  for (std::size_t k = 0; k < reached.size();) {
    const std::size_t j = reached[k].first;
    // The cell's own glyph among those that reach it, in the run's order.
    glyphs.clear();
    bool own = false;
    for (; k < reached.size() && reached[k].first == j; ++k) {
      const std::size_t i = reached[k].second;
      if (!own && j < i) {
        glyphs.push_back({0, byteAt(j)});
        own = true;
      }
      glyphs.push_back({leftOf(i) - leftOf(j), byteAt(i)});
    }
    if (!own) glyphs.push_back({0, byteAt(j)});
    const QImage& cell = SharedCell(m, strip, m.advance[byteAt(j)], glyphs);
    for (const QRect& part : touchable) CopyImageInto(*image, cell, QPoint(target.x() + leftOf(j), target.y()), part);
  }
  if (outside.empty()) return true;
  // Ink outside the run falls on what is there, as the painter blends it;
  // most often it falls outside the area the paint may touch (the ink left
  // of a row that starts at the window's edge).
  const QRegion clip = painter.paintEngine()->systemClip();
  const QRect reachable = spillBounds & image->rect() & (clip.isEmpty() ? image->rect() : clip.boundingRect());
  if (reachable.isEmpty() || target.contains(reachable)) return true;
  QRegion spill;
  for (const QRect& box : spills) spill += box;
  spill -= target;
  if (!clip.isEmpty()) spill &= clip;
  spill &= image->rect();
  if (spill.isEmpty()) return true;
  painter.save();
  painter.setClipRegion(spill.translated(-offset));
  painter.setPen(ToQColor(run.textColour));
  DrawPlacedGlyphs(painter, m, QPointF(run.cells.x(), run.cells.y() + m.ascent), outside);
  painter.restore();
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
  m->ascent = fm.ascent();
  m->height = fm.height();
  m->margin = std::max(1, fm.maxWidth());
  // The glyphs of all 256 bytes in one look-up; their advances are measured
  // when a text first holds them.
  if (m->raw.isValid()) {
    QString all;
    all.reserve(256);
    for (int b = 0; b < 256; ++b) all += Cp1252ToChar(static_cast<unsigned char>(b));
    const QList<quint32> glyphs = m->raw.glyphIndexesForString(all);
    for (int b = 0; b < 256; ++b) {
      if (glyphs.size() == 256) {
        m->glyph[static_cast<std::size_t>(b)] = glyphs[b];
      } else {
        const QList<quint32> one = m->raw.glyphIndexesForString(QString(all[b]));
        m->glyph[static_cast<std::size_t>(b)] = one.isEmpty() ? 0 : one.front();
      }
    }
  }
  if (tables_.size() >= 16) tables_.clear();
  tables_.emplace(key, m);
  return m;
}

std::shared_ptr<const FontMetricsTables> FontCache::For(const LogFont& description) {
  // What MatchFont reads of the description, and nothing else.
  std::string key(description.lfFaceName, strnlen(description.lfFaceName, sizeof description.lfFaceName));
  key += '\0';
  for (const int field :
       {int{description.lfHeight}, int{description.lfWeight}, int{description.lfItalic}, int{description.lfUnderline},
        int{description.lfStrikeOut}, int{description.lfPitchAndFamily}})
    key.append(reinterpret_cast<const char*>(&field), sizeof field);
  if (auto it = matched_.find(key); it != matched_.end()) return it->second;
  std::shared_ptr<const FontMetricsTables> tables = For(MatchFont(description));
  if (matched_.size() >= 16) matched_.clear();
  matched_.emplace(std::move(key), tables);
  return tables;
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
  fonts_.emplace(id, cache_->For(font));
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
  // Bytes met for the first time are measured first.
  int width = 0;
  bool unmeasured = false;
  for (char c : text) {
    const int advance = font->advance[static_cast<unsigned char>(c)];
    unmeasured = unmeasured || advance == 0;
    width += advance;
  }
  if (unmeasured) {
    MeasureAdvances(*font, text);
    width = 0;
    for (char c : text) width += font->advance[static_cast<unsigned char>(c)];
  }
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
  MeasureAdvances(m, run.text);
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
  MeasureAdvances(m, text);
  int width = 0;
  for (char c : text) width += m.advance[static_cast<unsigned char>(c)];
  return TextExtent{width, m.height};
}

}  // namespace platform::qt
