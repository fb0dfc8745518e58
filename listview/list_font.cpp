/*
 * Holds a font description and lends the font to a device context for a paint. Select creates and
 * selects it, remembers the displaced font and both colours, and measures a character cell; the
 * colour setters swap or restore those colours while it is selected, and Release undoes the
 * selection. The description and cell size also travel through an object stream.
 */
#include "listview/list_font.h"

#include <algorithm>
#include <cstring>

#include "platform/clamp16.h"
#include "stream/object_stream.h"

namespace listview {

ListFont::ListFont() {
  LogFont.lfHeight = 10;
  LogFont.lfPitchAndFamily = platform::FIXED_PITCH;
  std::memcpy(LogFont.lfFaceName, "Courier", sizeof "Courier");
}

ListFont::ListFont(stream::ObjectStream& in) {
  // Fields come in the order Write puts them; change both together, or the later fields shift.
  LogFont.lfHeight = in.ReadInt16();
  LogFont.lfWidth = in.ReadInt16();
  LogFont.lfEscapement = in.ReadInt16();
  LogFont.lfOrientation = in.ReadInt16();
  LogFont.lfWeight = in.ReadInt16();
  LogFont.lfItalic = in.ReadUint8();
  LogFont.lfUnderline = in.ReadUint8();
  LogFont.lfStrikeOut = in.ReadUint8();
  LogFont.lfCharSet = in.ReadUint8();
  LogFont.lfOutPrecision = in.ReadUint8();
  LogFont.lfClipPrecision = in.ReadUint8();
  LogFont.lfQuality = in.ReadUint8();
  LogFont.lfPitchAndFamily = in.ReadUint8();
  in.ReadBytes(LogFont.lfFaceName, sizeof LogFont.lfFaceName);
  CellWidth = in.ReadInt16();
  CellHeight = in.ReadInt16();
  in.ReadUint8();  // the selected flag: a font is never selected outside a paint
}

ListFont::~ListFont() { Release(); }

void ListFont::Select(platform::DeviceContext& dc) {
  // A second Select first gives back the earlier font; otherwise PreviousFont would be overwritten
  // and that font never deleted.
  Release();
  PaintDC = &dc;
  PreviousFont = dc.SelectObject(dc.CreateFontIndirect(LogFont));
  TextColour = dc.GetTextColor();
  BackColour = dc.GetBkColor();
  // Measured after selecting, so that the extent is this font's.
  const platform::TextExtent cell = dc.GetTextExtent("0");
  CellWidth = platform::Clamp16(cell.width);
  CellHeight = platform::Clamp16(cell.height);
  Selected = true;
}

void ListFont::Release() {
  if (!Selected) return;
  // The old font goes back in first, since a font still selected must not be deleted; SelectObject
  // hands back ours.
  const platform::FontHandle displaced = PaintDC->SelectObject(PreviousFont);
  PaintDC->DeleteObject(displaced);
  Selected = false;
}

void ListFont::SetInverseColours() {
  if (!Selected) return;
  PaintDC->SetTextColor(BackColour);
  PaintDC->SetBkColor(TextColour);
}

void ListFont::SetNormalColours() {
  if (!Selected) return;
  PaintDC->SetTextColor(TextColour);
  PaintDC->SetBkColor(BackColour);
}

std::int16_t ListFont::CharWidth() const { return CellWidth; }
std::int16_t ListFont::CharHeight() const { return CellHeight; }

void ListFont::Write(stream::ObjectStream& out) const {
  out.WriteInt16(LogFont.lfHeight);
  out.WriteInt16(LogFont.lfWidth);
  out.WriteInt16(LogFont.lfEscapement);
  out.WriteInt16(LogFont.lfOrientation);
  out.WriteInt16(LogFont.lfWeight);
  out.WriteUint8(LogFont.lfItalic);
  out.WriteUint8(LogFont.lfUnderline);
  out.WriteUint8(LogFont.lfStrikeOut);
  out.WriteUint8(LogFont.lfCharSet);
  out.WriteUint8(LogFont.lfOutPrecision);
  out.WriteUint8(LogFont.lfClipPrecision);
  out.WriteUint8(LogFont.lfQuality);
  out.WriteUint8(LogFont.lfPitchAndFamily);
  out.WriteBytes(LogFont.lfFaceName, sizeof LogFont.lfFaceName);
  out.WriteInt16(CellWidth);
  out.WriteInt16(CellHeight);
  // The reader skips this byte but counts on it being there.
  out.WriteUint8(Selected ? 1 : 0);
}

}  // namespace listview
