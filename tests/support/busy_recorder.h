#pragma once
// Test double of the busy indicator: records what it was told, in order, and
// can interleave other events (a message box) with it. Installs itself for its
// lifetime.

#include <string>
#include <vector>

#include "platform/busy_indicator.h"

namespace testing_support {

class BusyRecorder final : public platform::BusyIndicator {
 public:
  struct Event {
    std::string what;  // "begin reading", "begin quick", "expect <bytes>", "progress", "end", or a note
    std::string path;
    long long bytes = 0;
  };

  BusyRecorder() : previous_(platform::SetBusyIndicator(this)) {}
  ~BusyRecorder() override { platform::SetBusyIndicator(previous_); }
  BusyRecorder(const BusyRecorder&) = delete;
  BusyRecorder& operator=(const BusyRecorder&) = delete;

  void Begin(Kind kind, const std::string& path) override {
    events.push_back({kind == Kind::Reading ? "begin reading" : "begin quick", path, 0});
    ++depth;
  }
  void Expect(long long bytes) override { events.push_back({"expect " + std::to_string(bytes), "", bytes}); }
  void Progress(long long bytes) override { events.push_back({"progress", "", bytes}); }
  void End() override {
    events.push_back({"end", "", 0});
    --depth;
  }
  void Note(const std::string& what) { events.push_back({what, "", 0}); }

  // The events without the progress reports.
  std::vector<std::string> Outline() const {
    std::vector<std::string> outline;
    for (const Event& e : events)
      if (e.what != "progress") outline.push_back(e.path.empty() ? e.what : e.what + " " + e.path);
    return outline;
  }
  // The progress reports, in order.
  std::vector<long long> Reports() const {
    std::vector<long long> reports;
    for (const Event& e : events)
      if (e.what == "progress") reports.push_back(e.bytes);
    return reports;
  }

  std::vector<Event> events;
  int depth = 0;

 private:
  platform::BusyIndicator* previous_;
};

}  // namespace testing_support
