#pragma once
// A DeviceContext that draws through a QPainter. Every byte of a text is one
// character cell through the cp1252 table; cells are laid out on whole-pixel
// advances, so a fixed-pitch font keeps its grid whatever the characters
// (control characters included).

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"

namespace platform::qt {

QColor ToQColor(COLORREF colour);
COLORREF ToColorRef(const QColor& colour);

struct FontMetricsTables;

// Glyph and advance tables of the fonts met so far. Every paint makes its font
// anew, and every window draws in the same one: the program keeps one of these
// for all its windows (SharedFontCache), so the tables are built once.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  std::shared_ptr<const FontMetricsTables> For(const QFont& font);
  // The tables of the font a description is matched to (MatchFont): a list
  // makes its font anew at every paint, from the same description.
  std::shared_ptr<const FontMetricsTables> For(const LogFont& description);

 private:
  std::map<QString, std::shared_ptr<const FontMetricsTables>> tables_;
  std::map<std::string, std::shared_ptr<const FontMetricsTables>> matched_;
};

FontCache& SharedFontCache();

// One TextOut as drawn: the cells it fills (the opaque background), the bytes,
// the colours and the font. Drawing a run again gives the same pixels.
struct TextRun {
  QRect cells;
  std::string text;
  COLORREF textColour = 0;
  COLORREF backColour = 0;
  std::shared_ptr<const FontMetricsTables> font;
};

// Draws a run as TextOut draws it. Where it can, it copies the run's cells,
// drawn once per font and colours, straight onto the surface: the same pixels
// as drawing the glyphs (DrawTextRunAsGlyphs), at a cost that does not depend
// on the characters. True when it copied the cells.
bool DrawTextRun(QPainter& painter, const TextRun& run);
void DrawTextRunAsGlyphs(QPainter& painter, const TextRun& run);

// Fills area (in the painter's coordinates) as fillRect would, writing the
// pixels straight where it can: the painter's own fill of a large area hands
// the work to a pool of threads, whose waking up costs more than the fill.
void FillArea(QPainter& painter, const QRegion& area, const QColor& colour);

class PainterDeviceContext : public DeviceContext {
 public:
  // painter must stay active while the context is used. The context starts
  // with the painter's font selected and the given colours. Without a cache
  // the context keeps the tables of its fonts to itself.
  PainterDeviceContext(QPainter& painter, COLORREF text, COLORREF back, FontCache* cache = nullptr);
  // A context that draws nothing: every TextOut is appended to runs instead,
  // for the caller to draw (DrawTextRun) once it knows the paint will stand.
  // stock is the font the context starts with selected.
  PainterDeviceContext(const QFont& stock, COLORREF text, COLORREF back, FontCache* cache, std::vector<TextRun>* runs);
  ~PainterDeviceContext() override;
  PainterDeviceContext(const PainterDeviceContext&) = delete;
  PainterDeviceContext& operator=(const PainterDeviceContext&) = delete;

  FontHandle CreateFontIndirect(const LogFont& font) override;
  FontHandle SelectObject(FontHandle font) override;
  void DeleteObject(FontHandle font) override;
  COLORREF GetTextColor() const override { return text_; }
  COLORREF SetTextColor(COLORREF colour) override;
  COLORREF GetBkColor() const override { return back_; }
  COLORREF SetBkColor(COLORREF colour) override;
  void TextOut(int x, int y, std::string_view text) override;
  TextExtent GetTextExtent(std::string_view text) override;

  // Fonts made and not yet deleted (the painter's own font not counted).
  std::size_t LiveFonts() const { return fonts_.size() - 1; }

 private:
  PainterDeviceContext(QPainter* painter, std::vector<TextRun>* runs, const QFont& stock, COLORREF text, COLORREF back,
                       FontCache* cache);
  const FontMetricsTables& Selected() const;
  const std::shared_ptr<const FontMetricsTables>& SelectedTables() const;

  QPainter* painter_;
  std::vector<TextRun>* runs_;
  COLORREF text_;
  COLORREF back_;
  std::unique_ptr<FontCache> ownCache_;
  FontCache* cache_;
  // The stock font's tables are made when first needed.
  mutable std::map<std::uintptr_t, std::shared_ptr<const FontMetricsTables>> fonts_;
  std::uintptr_t selected_;
  std::uintptr_t next_;
  QFont stock_;
};

}  // namespace platform::qt
