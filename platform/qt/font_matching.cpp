#include "platform/qt/font_matching.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/qt/cp1252.h"

namespace platform::qt {
namespace {

// Liberation Mono has Courier's metrics and comes with the program's packages;
// without an explicit mapping "Courier" becomes whatever fontconfig prefers.
void InstallSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  });
}

// A damaged description must not ask for glyphs the size of a house.
constexpr int kMaxPixelSize = 1000;
constexpr int kDefaultPixelSize = 12;

}  // namespace

QFont MatchFont(const LogFont& description) {
  InstallSubstitutions();
  const std::size_t nameLength = strnlen(description.lfFaceName, sizeof description.lfFaceName);
  const QString face = FromCp1252(std::string_view(description.lfFaceName, nameLength));

  QFont font = face.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(face);
  // Everything but the size first: the size is chosen on the font as drawn.
  if (description.lfWeight > 0)
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(description.lfWeight, 1, 1000)));
  font.setItalic(description.lfItalic != 0);
  font.setUnderline(description.lfUnderline != 0);
  font.setStrikeOut(description.lfStrikeOut != 0);
  font.setFixedPitch((description.lfPitchAndFamily & 0x03) == FIXED_PITCH);
  font.setKerning(false);
  const int height = description.lfHeight;
  // A negative height is the character's (the font's pixel size), a positive
  // one the whole cell's: the largest size whose line height fits in it.
  int pixels = std::clamp(height == 0 ? kDefaultPixelSize : std::abs(height), 1, kMaxPixelSize);
  font.setPixelSize(pixels);
  if (height > 0) {
    // Sizes other than the answer are measured without the fonts that stand
    // in for characters the font lacks: the metrics are the font's own, and
    // finding those fonts is most of what loading a font costs. A font's line
    // is most often about an eighth taller than its size: that size is tried
    // first, as drawn, and is most often the answer.
    QFont probe(font);
    probe.setStyleStrategy(QFont::StyleStrategy(probe.styleStrategy() | QFont::NoFontMerging));
    const auto fits = [&](QFont& f, int size) {
      f.setPixelSize(size);
      return QFontMetrics(f).height() <= height;
    };
    const int most = pixels;
    pixels = std::clamp(height * 7 / 8, 1, most);
    if (fits(font, pixels)) {
      while (pixels < most && fits(probe, pixels + 1)) ++pixels;
    } else {
      while (pixels > 1 && !fits(probe, --pixels)) {
      }
    }
    font.setPixelSize(pixels);
  }
  return font;
}

}  // namespace platform::qt
