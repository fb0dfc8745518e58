// Text runs drawn by copying the font's cells give the pixels that drawing the
// glyphs gives, for any bytes, colours, places and the pixel formats copied to.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/cp1252.h"
#include "platform/qt/font_matching.h"
#include "platform/qt/painter_device_context.h"

namespace {

using platform::qt::DrawTextRun;
using platform::qt::DrawTextRunAsGlyphs;
using platform::qt::FillArea;
using platform::qt::PainterDeviceContext;
using platform::qt::TextRun;

struct FontCase {
  const char* face;
  int height;
  bool italic;
};

// The list's own font, and fonts whose glyphs reach out of their cells: to the
// left (_ in the list's font), to either side, above and below the row; and
// one whose advances are not whole pixels; and, where it is installed, the
// fixed-pitch font that may stand in for Courier, whose _ reaches sideways.
const FontCase kFonts[] = {{"Courier", 15, false},           {"Courier", 15, true},
                           {"DejaVu Sans Mono", -12, false}, {"DejaVu Sans Mono", 15, false},
                           {"Liberation Serif", 15, false},  {"Liberation Serif", 20, true},
                           {"Nimbus Mono PS", 15, false}};

platform::LogFont LogFontOf(const FontCase& font) {
  platform::LogFont f;
  f.lfHeight = static_cast<std::int16_t>(font.height);
  f.lfItalic = font.italic ? 1 : 0;
  f.lfPitchAndFamily = platform::FIXED_PITCH;
  std::strcpy(f.lfFaceName, font.face);
  return f;
}

// Every byte value, runs of plain letters, and runs of the bytes whose ink
// leaves the cell in the list's font (_, the em dash, the macron) among
// letters that descend or reach left themselves.
std::vector<TextRun> Runs(std::mt19937& random, int count, platform::COLORREF text, platform::COLORREF back,
                          const FontCase& font = kFonts[0]) {
  std::vector<TextRun> runs;
  PainterDeviceContext dc(QFont(), text, back, nullptr, &runs);
  dc.SelectObject(dc.CreateFontIndirect(LogFontOf(font)));
  const std::string reaching =
      "__\x97\xAF"
      "af_jgJ";
  for (int i = 0; i < count; ++i) {
    std::string bytes;
    const int length = static_cast<int>(random() % 60);
    for (int k = 0; k < length; ++k) {
      switch (i % 3) {
        case 0: bytes += static_cast<char>('A' + random() % 26); break;
        case 1: bytes += static_cast<char>(random() % 256); break;
        default: bytes += reaching[random() % reaching.size()]; break;
      }
    }
    dc.TextOut(static_cast<int>(random() % 300) - 20, static_cast<int>(random() % 200) - 10, bytes);
  }
  return runs;
}

// Every run is copied, whatever its bytes: also where a glyph's ink reaches
// into its neighbours' cells or out of the run onto what lies around it.
TEST(PainterDeviceContext, CopiedCellsAreTheGlyphsPixels) {
  for (const FontCase& font : kFonts) {
    SCOPED_TRACE(std::string(font.face) + " " + std::to_string(font.height) + (font.italic ? " italic" : ""));
    std::mt19937 random(5);
    const platform::COLORREF colours[][2] = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x3366CC, 0xF0E0D0}};
    int copied = 0;
    int runs = 0;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
      QImage noise(640, 240, format);
      for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
      for (const auto& pair : colours) {
        for (const TextRun& run : Runs(random, 300, pair[0], pair[1], font)) {
          ++runs;
          QImage fast = noise.copy();
          QImage slow = noise.copy();
          const QPoint offset(static_cast<int>(random() % 40), static_cast<int>(random() % 20));
          // Most runs are painted as a window paints an update: only inside the
          // area the paint may touch, of one rectangle or several (none: all of it).
          QRegion area;
          for (int r = static_cast<int>(random() % 4); r > 0; --r)
            area += QRect(static_cast<int>(random() % 600), static_cast<int>(random() % 220),
                          1 + static_cast<int>(random() % 200), 1 + static_cast<int>(random() % 40));
          fast.paintEngine()->setSystemClip(area);
          slow.paintEngine()->setSystemClip(area);
          {
            QPainter painter(&fast);
            painter.translate(offset);
            copied += DrawTextRun(painter, run) ? 1 : 0;
          }
          {
            QPainter painter(&slow);
            painter.translate(offset);
            DrawTextRunAsGlyphs(painter, run);
          }
          if (fast != slow) {
            int diffs = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < fast.height(); ++y)
              for (int x = 0; x < fast.width(); ++x)
                if (fast.pixel(x, y) != slow.pixel(x, y) && diffs++ == 0) first = QPoint(x, y);
            ADD_FAILURE() << diffs << " pixels differ, the first at " << first.x() << "," << first.y() << ": "
                          << std::hex << fast.pixel(first) << " copied, " << slow.pixel(first) << " drawn; offset "
                          << std::dec << offset.x() << "," << offset.y() << " cells " << run.cells.x() << ","
                          << run.cells.y() << " " << run.cells.width() << "x" << run.cells.height() << " colours "
                          << std::hex << run.textColour << "/" << run.backColour << " bytes";
            for (char c : run.text) ADD_FAILURE() << std::hex << (static_cast<unsigned>(c) & 0xFF);
          }
          ASSERT_TRUE(fast == slow) << "format " << format << " text \"" << run.text << "\" at " << run.cells.x() << ","
                                    << run.cells.y();
        }
      }
    }
    EXPECT_EQ(copied, runs);  // none of them fell back to drawing the glyphs
  }
}

// Every byte fills a cell as wide as the font's metrics say its character
// is (a control character, which has no width, as wide as a blank), in the
// list's font and in fonts that lack some of the code page's characters.
TEST(PainterDeviceContext, EachByteIsAsWideAsTheFontsMetricsSay) {
  for (const FontCase& font : kFonts) {
    SCOPED_TRACE(std::string(font.face) + " " + std::to_string(font.height) + (font.italic ? " italic" : ""));
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterDeviceContext dc(painter, 0, 0xFFFFFF);
    const platform::LogFont description = LogFontOf(font);
    dc.SelectObject(dc.CreateFontIndirect(description));
    const QFontMetricsF metrics(platform::qt::MatchFont(description));
    const int blank = std::max(1, static_cast<int>(std::lround(metrics.horizontalAdvance(QLatin1Char(' ')))));
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const int width = static_cast<int>(std::lround(metrics.horizontalAdvance(platform::qt::Cp1252ToChar(byte))));
      EXPECT_EQ(dc.GetTextExtent(std::string_view(&byte, 1)).width, width > 0 ? width : blank) << "byte " << b;
    }
  }
}

// Areas of one rectangle or several, through update areas and offsets, give
// the pixels of the painter's own clipped fill; a colour that is not opaque
// blends as the painter blends it.
TEST(PainterDeviceContext, FilledAreasAreThePaintersFill) {
  std::mt19937 random(11);
  const auto someRegion = [&](int most) {
    QRegion region;
    for (int r = static_cast<int>(random() % (most + 1)); r > 0; --r)
      region += QRect(static_cast<int>(random() % 320) - 20, static_cast<int>(random() % 200) - 20,
                      1 + static_cast<int>(random() % 200), 1 + static_cast<int>(random() % 120));
    return region;
  };
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    QImage noise(320, 200, format);
    for (int y = 0; y < noise.height(); ++y)
      for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    for (const QColor& colour : {QColor(0xFF, 0xFF, 0xFF), QColor(0x33, 0x66, 0xCC), QColor(0x33, 0x66, 0xCC, 0x80)}) {
      for (int i = 0; i < 200; ++i) {
        const QRegion area = someRegion(4);
        const QRegion update = someRegion(3);
        const QPoint offset(static_cast<int>(random() % 40) - 10, static_cast<int>(random() % 20) - 5);
        QImage fast = noise.copy();
        QImage slow = noise.copy();
        fast.paintEngine()->setSystemClip(update);
        slow.paintEngine()->setSystemClip(update);
        {
          QPainter painter(&fast);
          painter.translate(offset);
          FillArea(painter, area, colour);
        }
        {
          QPainter painter(&slow);
          painter.translate(offset);
          painter.setClipRegion(area);
          painter.fillRect(area.boundingRect(), colour);
        }
        ASSERT_TRUE(fast == slow) << "format " << format << " colour " << colour.name(QColor::HexArgb).toStdString()
                                  << " case " << i;
      }
    }
  }
}

}  // namespace
