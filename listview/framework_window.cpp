/*
 * Holds the state shared by window objects and moves it to and from an object stream. The reading
 * constructor and Write must handle the same fields in the same order, with the flags early
 * because they decide whether title, style and placement follow. The event handlers return false
 * until a derived class overrides them.
 */
#include "listview/framework_window.h"

#include <algorithm>

#include "stream/object_stream.h"
#include "platform/window.h"

namespace listview {

FrameworkWindow::FrameworkWindow(ParentKind parent, std::string title) : title_(std::move(title)) {
  if (parent == ParentKind::MdiClient) {
    flags_ = kFlagMdiChild;
    style_ = WS_CLIPSIBLINGS;
  } else {
    style_ = WS_CHILD | WS_VISIBLE;
  }
}

FrameworkWindow::FrameworkWindow(stream::ObjectStream& in) {
  status_ = in.ReadInt16();
  flags_ = in.ReadUint8();
  creationOrder_ = in.ReadUint16();
  const std::int16_t innerCount = in.ReadInt16();
  // A negative count reads nothing, and a stream error ends the loop however large the count is.
  // Null references are dropped.
  for (int i = 0; i < innerCount && in.Status() == stream::kStreamOk; ++i) {
    std::unique_ptr<FrameworkWindow> inner = in.ReadObjectAs<FrameworkWindow>();
    if (inner != nullptr) inner_.push_back(std::move(inner));
  }
  // With the flag set these fields are absent from the record, so the members keep their defaults,
  // such as -32768 for x_.
  if ((flags_ & kFlagFromResource) == 0) {
    title_ = in.ReadString();
    style_ = in.ReadUint32();
    exStyle_ = in.ReadUint32();
    x_ = in.ReadInt16();
    y_ = in.ReadInt16();
    width_ = in.ReadInt16();
    height_ = in.ReadInt16();
    param_ = in.ReadUint32();
  }
  id_ = in.ReadUint16();
  // No class of the program is a scroller: an object there (a window, say)
  // is a damaged record, and is not kept.
  std::uint16_t scrollerId = 0;
  if (std::unique_ptr<stream::Streamable> scroller = in.ReadObject(&scrollerId); scroller != nullptr) {
    scroller.reset();
    in.Fail(stream::kStreamGetUnregistered, static_cast<std::int16_t>(scrollerId));
  }
}

FrameworkWindow::~FrameworkWindow() = default;

std::string FrameworkWindow::ClassName() const { return "QORVELWWINDOW"; }

// Overwrites whatever the caller had set, so an override that builds on this must call it before
// making its own changes.
void FrameworkWindow::GetWindowClass(WindowClass& settings) const { settings = WindowClass{}; }

bool FrameworkWindow::Paint(platform::DeviceContext&) { return false; }
bool FrameworkWindow::KeyDown(int) { return false; }
bool FrameworkWindow::HorizontalScroll(int, int) { return false; }
bool FrameworkWindow::VerticalScroll(int, int) { return false; }
bool FrameworkWindow::LeftButtonDown(int) { return false; }
bool FrameworkWindow::LeftButtonUp() { return false; }
bool FrameworkWindow::MouseMove(int) { return false; }
bool FrameworkWindow::LeftButtonDoubleClick(int) { return false; }

void FrameworkWindow::Write(stream::ObjectStream& out) const {
  out.WriteInt16(status_);
  out.WriteUint8(flags_);
  out.WriteUint16(creationOrder_);
  // The count is stored as a signed 16-bit number: of 40000 inner windows, the first 32767 are
  // written, and the count matches them.
  const std::size_t count = std::min<std::size_t>(inner_.size(), 0x7FFF);
  out.WriteInt16(static_cast<std::int16_t>(count));
  for (std::size_t i = 0; i < count; ++i) out.WriteObject(inner_[i].get());
  if ((flags_ & kFlagFromResource) == 0) {
    out.WriteString(title_);
    out.WriteUint32(style_);
    out.WriteUint32(exStyle_);
    out.WriteInt16(x_);
    out.WriteInt16(y_);
    out.WriteInt16(width_);
    out.WriteInt16(height_);
    out.WriteUint32(param_);
  }
  out.WriteUint16(id_);
  // Written even when null, since the reader expects a reference here.
  out.WriteObject(scroller_.get());
}

void FrameworkWindow::SetCaption(const std::string& title) {
  title_ = title;
  if (host_ != nullptr) host_->SetCaption(title_);
}

// Only stores the values; a window already on the screen is not moved.
void FrameworkWindow::SetPlacement(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
}

}  // namespace listview
