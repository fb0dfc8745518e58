#pragma once
// The fixed-pitch font a list view draws its rows in: the description it is
// made from at every paint, the character cell measured from it, and the
// colours found on the paint surface, which the current row swaps.

#include <cstdint>

#include "stream/stream_registry.h"
#include "platform/device_context.h"

namespace stream {
class ObjectStream;
}  // namespace stream

namespace listview {

class ListFont : public stream::Streamable {
 public:
  ListFont();
  // Reads the record; the font starts not selected.
  explicit ListFont(stream::ObjectStream& in);
  ~ListFont() override;
  ListFont(const ListFont&) = delete;
  ListFont& operator=(const ListFont&) = delete;

  // Makes the font from LogFont on dc, selects it and measures the cell.
  virtual void Select(platform::DeviceContext& dc);
  // Puts back the font dc had before Select and deletes the one made.
  virtual void Release();
  // While selected: text in the background colour on the text colour.
  virtual void SetInverseColours();
  // While selected: the colours dc had at Select.
  virtual void SetNormalColours();
  virtual std::int16_t CharWidth() const;
  virtual std::int16_t CharHeight() const;

  // 55 bytes: LogFont, CellWidth, CellHeight, Selected.
  void Write(stream::ObjectStream& out) const override;

  bool IsSelected() const { return Selected; }

  // Owners may change it at any time; the next paint shows the change.
  platform::LogFont LogFont;

 protected:
  std::int16_t CellWidth = 1;
  std::int16_t CellHeight = 1;
  platform::DeviceContext* PaintDC = nullptr;
  platform::FontHandle PreviousFont = platform::FontHandle::None;
  platform::COLORREF TextColour = 0;
  platform::COLORREF BackColour = 0;
  bool Selected = false;
};

}  // namespace listview
