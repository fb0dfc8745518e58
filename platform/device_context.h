#pragma once
// A surface to draw text on, as the list view paints: logical fonts made from a
// LOGFONT-like record, text and background colours, opaque text output and the
// measured size of a text.

#include <cstdint>
#include <string_view>

namespace platform {

// 0x00BBGGRR, as the program stores and swaps colours.
using COLORREF = std::uint32_t;

inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t VARIABLE_PITCH = 2;

// The description a font is made from. The layout (50 bytes in the settings
// file) is fixed; the stream code writes it field by field.
struct LogFont {
  std::int16_t lfHeight = 0;  // cell height in pixels
  std::int16_t lfWidth = 0;
  std::int16_t lfEscapement = 0;
  std::int16_t lfOrientation = 0;
  std::int16_t lfWeight = 0;  // 0: don't care, 400 normal, 700 bold
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;  // low two bits: pitch
  char lfFaceName[32] = {};           // zero-terminated
};

inline constexpr int kLogFontFaceSize = 32;

// A font made by a device context; None is no font.
enum class FontHandle : std::uintptr_t { None = 0 };

struct TextExtent {
  int width = 0;
  int height = 0;
};

class DeviceContext {
 public:
  virtual ~DeviceContext() = default;

  virtual FontHandle CreateFontIndirect(const LogFont& font) = 0;
  // Makes font the one text is drawn in and gives back the one it replaces.
  virtual FontHandle SelectObject(FontHandle font) = 0;
  // Frees a font made by CreateFontIndirect that is no longer selected.
  virtual void DeleteObject(FontHandle font) = 0;

  virtual COLORREF GetTextColor() const = 0;
  virtual COLORREF SetTextColor(COLORREF colour) = 0;  // gives back the old colour
  virtual COLORREF GetBkColor() const = 0;
  virtual COLORREF SetBkColor(COLORREF colour) = 0;  // gives back the old colour

  // Draws text (one character cell per byte) with its top-left corner at
  // (x, y), in the selected font, painting the background of every cell.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual TextExtent GetTextExtent(std::string_view text) = 0;
};

}  // namespace platform
