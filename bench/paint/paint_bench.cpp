// One paint of a window of a list view: does its cost depend on the length of
// the list? A paint asks for the lines it draws only, so a list of 16380 lines
// should paint about as fast as one of 10. Reports each paint's time, the
// GetLine calls per paint, and the ratio of the long list's time to the short
// one's, for each drawing surface, and through Qt's painter for lines of plain
// names, of every byte value and of glyphs that reach out of their cells.
//
//   bench_paint [benchmark options]

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "listview/collection_list_view.h"
#include "platform/qt/painter_device_context.h"
#include "platform/window.h"
#include "tests/support/inert_window.h"

namespace {

// What the lines hold: plain names; bytes of every value (any 6 lines next
// to each other hold all 256); names whose _, j and g draw ink outside their
// cells in some fixed-pitch fonts (_ in the list's own).
enum Kind { kPlain, kBytes, kInk };

class Entries : public listview::LineCollection {
 public:
  explicit Entries(int count, Kind kind = kPlain) {
    for (int i = 0; i < count; ++i) {
      char line[64];
      if (kind == kBytes) {
        std::string bytes;
        for (int k = 0; k < 48; ++k) bytes += static_cast<char>((i * 48 + k) % 256);
        lines_.push_back(bytes);
        continue;
      }
      std::snprintf(
          line, sizeof line,
          kind == kInk ? "F_j%04dg TX_ %03d  description_of_map %d" : "FILE%04d TXT %03d  description of map %d",
          i % 10000, i % 1000, i);
      lines_.emplace_back(line);
    }
  }
  std::int16_t Count() const override { return static_cast<std::int16_t>(lines_.size()); }
  std::optional<std::string_view> ItemAt(std::int16_t i) const override {
    return std::string_view(lines_[static_cast<std::size_t>(i)]);
  }
  void Write(stream::ObjectStream&) const override {}

 private:
  std::vector<std::string> lines_;
};

class CountingView : public listview::CollectionListView {
 public:
  explicit CountingView(int lines, Kind kind = kPlain)
      : CollectionListView(listview::ParentKind::MdiClient, "bench", std::make_unique<Entries>(lines, kind)) {
    GetFont().LogFont.lfHeight = 15;
  }
  std::string GetLine(std::int16_t row) override {
    ++calls;
    return CollectionListView::GetLine(row);
  }
  long long calls = 0;
};

// A window of a fixed client size that ignores the rest.
using Window = testing_support::InertWindow;

// Draws nothing; cells of 9 x 17 pixels.
class CountingContext : public platform::DeviceContext {
 public:
  platform::FontHandle CreateFontIndirect(const platform::LogFont&) override { return platform::FontHandle{2}; }
  platform::FontHandle SelectObject(platform::FontHandle f) override { return std::exchange(font_, f); }
  void DeleteObject(platform::FontHandle) override {}
  platform::COLORREF GetTextColor() const override { return text_; }
  platform::COLORREF SetTextColor(platform::COLORREF c) override { return std::exchange(text_, c); }
  platform::COLORREF GetBkColor() const override { return back_; }
  platform::COLORREF SetBkColor(platform::COLORREF c) override { return std::exchange(back_, c); }
  void TextOut(int, int, std::string_view text) override { characters += static_cast<long long>(text.size()); }
  platform::TextExtent GetTextExtent(std::string_view text) override { return {9 * static_cast<int>(text.size()), 17}; }
  long long characters = 0;

 private:
  platform::FontHandle font_{1};
  platform::COLORREF text_ = 0;
  platform::COLORREF back_ = 0xFFFFFF;
};

// Cells of Liberation Mono at 15 pixels are 9 x 17: a window of rows whole rows.
constexpr int kWidth = 800;
int HeightFor(int rows) { return rows * 17 - 1; }

// The current row in the middle of the list, so the window shows rows around it.
void PlaceCurrentRow(CountingView& view, int lines) { view.SetCurrentRow(static_cast<std::int16_t>(lines / 2)); }

void BM_PaintCountingContext(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Window window(kWidth, HeightFor(static_cast<int>(state.range(1))));
  CountingView view(lines);
  view.SetHost(&window);
  PlaceCurrentRow(view, lines);
  CountingContext dc;
  long long paints = 0;
  for (auto _ : state) {
    view.Paint(dc);
    ++paints;
  }
  state.counters["GetLine/paint"] = static_cast<double>(view.calls) / static_cast<double>(paints);
  state.counters["rows"] = view.GetVisibleRows() + 1;
  view.SetHost(nullptr);
}

void BM_PaintQtPainter(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  Window window(kWidth, HeightFor(static_cast<int>(state.range(1))));
  CountingView view(lines, static_cast<Kind>(state.range(2)));
  view.SetHost(&window);
  PlaceCurrentRow(view, lines);
  QImage image(kWidth, window.ClientHeight(), QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::qt::FontCache fonts;
  long long paints = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    platform::qt::PainterDeviceContext dc(painter, 0x000000, 0xFFFFFF, &fonts);
    view.Paint(dc);
    ++paints;
  }
  state.counters["GetLine/paint"] = static_cast<double>(view.calls) / static_cast<double>(paints);
  state.counters["rows"] = view.GetVisibleRows() + 1;
  view.SetHost(nullptr);
}

// {lines, rows of the window}: a window of 10 rows shows the whole short list,
// so both lists draw the same rows of text; in a window of 35 rows the short
// list draws 25 rows of blanks, which cost less than rows of text.
BENCHMARK(BM_PaintCountingContext)->ArgsProduct({{10, 16380}, {10, 35}});
// The third number is the kind of lines: plain, every byte value, ink outside the cells.
BENCHMARK(BM_PaintQtPainter)
    ->ArgsProduct({{10, 16380}, {10, 35}, {kPlain, kBytes, kInk}})
    ->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_PaintCountingContext", "BM_PaintQtPainter"}) {
    for (const char* rows : {"10", "35"}) {
      for (const char* kind : {"", "/0", "/1", "/2"}) {
        const auto shortList = reporter.times.find(std::string(name) + "/10/" + rows + kind);
        const auto longList = reporter.times.find(std::string(name) + "/16380/" + rows + kind);
        if (shortList != reporter.times.end() && longList != reporter.times.end() && shortList->second > 0)
          std::printf("%s%s, window of %s rows: 16380 lines / 10 lines = %.3f\n", name, kind, rows,
                      longList->second / shortList->second);
      }
    }
  }
  benchmark::Shutdown();
  return 0;
}
