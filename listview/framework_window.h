#pragma once
// The base of the program's window objects: what every window record in an
// object stream begins with (status, flags, creation order, inner windows,
// title, style, placement, id, scroller), the window's caption, and the
// window on the screen (Host) once it exists. Events from that window arrive
// through the WindowEvents handlers, which here act on nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stream/stream_registry.h"
#include "platform/window_events.h"

namespace platform {
class Window;
}  // namespace platform

namespace stream {
class ObjectStream;
}  // namespace stream

namespace listview {

// Window styles.
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;

// Window class styles and the defaults a window class starts from.
inline constexpr std::uint16_t CS_VREDRAW = 0x0001;
inline constexpr std::uint16_t CS_HREDRAW = 0x0002;
inline constexpr std::uint16_t CS_DBLCLKS = 0x0008;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int IDC_ARROW = 32512;

// The settings of a window class, as a window object asks for them.
struct WindowClass {
  std::uint16_t Style = CS_HREDRAW | CS_VREDRAW;
  int Background = COLOR_WINDOW + 1;
  int Cursor = IDC_ARROW;
  int Icon = 0;  // resource id, 0 for none
};

// Where the window lives; an MDI child gets the MDI child flag and its style.
enum class ParentKind { Window, MdiClient };

// WindowEvents is a virtual base: a derived MDI child also hears MdiChildEvents,
// which share it.
class FrameworkWindow : public virtual platform::WindowEvents, public stream::Streamable {
 public:
  // Record flags.
  static constexpr std::uint8_t kFlagFromResource = 0x02;  // no title, style or placement in the record
  static constexpr std::uint8_t kFlagAutoCreate = 0x04;    // create the window when the record is read
  static constexpr std::uint8_t kFlagMdiChild = 0x08;

  // Values that ask the platform for a default placement.
  static constexpr std::int16_t kDefaultPosition = -32768;

  FrameworkWindow(ParentKind parent, std::string title);
  // Reads the window record.
  explicit FrameworkWindow(stream::ObjectStream& in);
  ~FrameworkWindow() override;
  FrameworkWindow(const FrameworkWindow&) = delete;
  FrameworkWindow& operator=(const FrameworkWindow&) = delete;

  virtual std::string ClassName() const;
  virtual void GetWindowClass(WindowClass& settings) const;

  // Events: acted on by derived windows only.
  bool Paint(platform::DeviceContext& dc) override;
  bool KeyDown(int virtualKey) override;
  bool HorizontalScroll(int code, int thumbPosition) override;
  bool VerticalScroll(int code, int thumbPosition) override;
  bool LeftButtonDown(int y) override;
  bool LeftButtonUp() override;
  bool MouseMove(int y) override;
  bool LeftButtonDoubleClick(int y) override;

  // Writes the window record, every field as held.
  void Write(stream::ObjectStream& out) const override;

  // The window on the screen; null until it exists. Whoever destroys that
  // window sets it back to null first.
  platform::Window* Host() const { return host_; }
  void SetHost(platform::Window* host) { host_ = host; }

  const std::string& Title() const { return title_; }
  // Keeps the title and shows it when the window exists.
  void SetCaption(const std::string& title);

  std::int16_t WindowStatus() const { return status_; }
  void SetWindowStatus(std::int16_t status) { status_ = status; }
  std::uint8_t Flags() const { return flags_; }
  void SetFlags(std::uint8_t flags) { flags_ = flags; }
  std::uint16_t CreationOrder() const { return creationOrder_; }
  void SetCreationOrder(std::uint16_t order) { creationOrder_ = order; }

  std::uint32_t Style() const { return style_; }
  void SetStyle(std::uint32_t style) { style_ = style; }
  std::uint32_t ExStyle() const { return exStyle_; }
  void SetExStyle(std::uint32_t exStyle) { exStyle_ = exStyle; }
  std::int16_t X() const { return x_; }
  std::int16_t Y() const { return y_; }
  std::int16_t Width() const { return width_; }
  std::int16_t Height() const { return height_; }
  void SetPlacement(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
  std::uint32_t CreationParam() const { return param_; }
  void SetCreationParam(std::uint32_t param) { param_ = param; }
  std::uint16_t Id() const { return id_; }
  void SetId(std::uint16_t id) { id_ = id; }

  // Child windows that travel in this window's record.
  std::vector<std::unique_ptr<FrameworkWindow>>& InnerWindows() { return inner_; }
  const std::vector<std::unique_ptr<FrameworkWindow>>& InnerWindows() const { return inner_; }

  // The scroller object of the record; none in this program's windows.
  const stream::Streamable* Scroller() const { return scroller_.get(); }
  void SetScroller(std::unique_ptr<stream::Streamable> scroller) { scroller_ = std::move(scroller); }

 private:
  platform::Window* host_ = nullptr;
  std::int16_t status_ = 0;
  std::uint8_t flags_ = 0;
  std::uint16_t creationOrder_ = 0;
  std::vector<std::unique_ptr<FrameworkWindow>> inner_;
  std::string title_;
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  std::int16_t x_ = kDefaultPosition;
  std::int16_t y_ = 0;
  std::int16_t width_ = kDefaultPosition;
  std::int16_t height_ = 0;
  std::uint32_t param_ = 0;
  std::uint16_t id_ = 0;
  std::unique_ptr<stream::Streamable> scroller_;
};

}  // namespace listview
