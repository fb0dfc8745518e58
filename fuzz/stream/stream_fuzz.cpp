// Reads arbitrary bytes as a settings-like object stream: a string, a count,
// then object references of the list view's classes (and a small collection).
// Every object read without error is written back: reading what was written
// must succeed, and after one such round the bytes must stay the same. Then
// every view read is painted and driven by keys, scroll codes and the mouse.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "stream/object_stream.h"
#include "listview/collection_list_view.h"
#include "listview/stream_types.h"
#include "platform/window.h"
#include "tests/support/inert_window.h"

namespace {

class Words : public listview::LineCollection {
 public:
  explicit Words(stream::ObjectStream& in) {
    const std::int16_t count = in.ReadInt16();
    for (int i = 0; i < count && in.Status() == 0; ++i) words_.push_back(in.ReadString());
  }
  std::int16_t Count() const override { return static_cast<std::int16_t>(words_.size()); }
  std::optional<std::string_view> ItemAt(std::int16_t i) const override {
    return std::string_view(words_.at(static_cast<std::size_t>(i)));
  }
  void Write(stream::ObjectStream& out) const override {
    out.WriteInt16(Count());
    for (const std::string& w : words_) out.WriteString(w);
  }

 private:
  std::vector<std::string> words_;
};

class Window : public testing_support::InertWindow {
 public:
  Window() : InertWindow(640, 480) {}
};

class Context : public platform::DeviceContext {
 public:
  platform::FontHandle CreateFontIndirect(const platform::LogFont& f) override {
    height_ = f.lfHeight;
    return platform::FontHandle{2};
  }
  platform::FontHandle SelectObject(platform::FontHandle f) override { return std::exchange(font_, f); }
  void DeleteObject(platform::FontHandle) override {}
  platform::COLORREF GetTextColor() const override { return 0; }
  platform::COLORREF SetTextColor(platform::COLORREF) override { return 0; }
  platform::COLORREF GetBkColor() const override { return 0; }
  platform::COLORREF SetBkColor(platform::COLORREF) override { return 0; }
  void TextOut(int, int, std::string_view text) override {
    if (text.size() > 255) std::abort();
  }
  // Whatever the font asks for, including cells of zero or negative size.
  platform::TextExtent GetTextExtent(std::string_view) override { return {height_ / 2, height_}; }

 private:
  platform::FontHandle font_{1};
  int height_ = 0;
};

const stream::StreamRegistry& Types() {
  static stream::StreamRegistry* types = [] {
    auto* r = new stream::StreamRegistry;
    listview::RegisterStreamTypes(*r);
    r->Register<Words>(2000);
    return r;
  }();
  return *types;
}

void Exercise(listview::ListView& view) {
  Window window;
  Context dc;
  view.SetHost(&window);
  view.Paint(dc);
  for (int key : {0x22, 0x23, 0x28, 0x21, 0x24, 0x27, 0x0D}) view.KeyDown(key);
  for (int code = 0; code <= 8; ++code) {
    view.VerticalScroll(code, 32767);
    view.HorizontalScroll(code, -32768);
  }
  view.LeftButtonDown(-40000);
  view.MouseMove(40000);
  view.LeftButtonUp();
  view.Paint(dc);
  view.SetHost(nullptr);
}

std::string Written(const stream::Streamable& object) {
  stream::ObjectStream out(Types());
  out.WriteObject(&object);
  return out.WrittenBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stream::ObjectStream in(Types(), std::string(reinterpret_cast<const char*>(data), size));
  in.ReadString();
  const std::int16_t count = in.ReadInt16();
  for (int i = 0; i < count && in.Status() == 0; ++i) {
    std::unique_ptr<stream::Streamable> object = in.ReadObject();
    if (object == nullptr) continue;
    if (in.Status() == 0) {
      stream::ObjectStream first(Types(), Written(*object));
      const std::unique_ptr<stream::Streamable> copy = first.ReadObject();
      if (first.Status() != 0 || copy == nullptr) std::abort();
      const std::string settled = Written(*copy);
      stream::ObjectStream second(Types(), settled);
      const std::unique_ptr<stream::Streamable> again = second.ReadObject();
      if (second.Status() != 0 || again == nullptr || Written(*again) != settled) std::abort();
    }
    if (auto* view = dynamic_cast<listview::ListView*>(object.get())) Exercise(*view);
  }
  return 0;
}
