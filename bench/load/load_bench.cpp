// Loading a full catalog: 16380 distinct entries in random order, read, sorted
// and cleared of duplicates by ReadCatalogFile, next to the system's sort doing
// the same job on the same file (including its process start), and next to
// inserting the lines one by one. Reports medians.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/catalog_entry.h"
#include "model/catalog_files.h"
#include "model/text_line_reader.h"
#include "platform/file_service.h"
#include "platform/posix/file_service_posix.h"

namespace {

std::string g_path;

std::string MakeCatalogFile() {
  char dir[] = "/tmp/qload-XXXXXX";
  if (::mkdtemp(dir) == nullptr) std::abort();
  const std::string path = std::string(dir) + "/FULL.QRV";
  std::mt19937 random(2024);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::set<std::string> names;
  std::vector<std::string> lines;
  while (lines.size() < static_cast<std::size_t>(model::kMaxCollectionItems)) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) name += letters[random() % letters.size()];
    name += '.';
    for (int i = 0; i < 3; ++i) name += letters[random() % 26];
    std::string code;
    code += static_cast<char>('A' + random() % 26);
    code += std::to_string(random() % 100);
    const std::string entry = model::MakeEntry({name, code});
    if (names.insert(entry.substr(0, 12)).second) lines.push_back(entry);
  }
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
  return path;
}

// Read, sort and drop duplicates: the load itself.
void BM_ReadCatalogFile(benchmark::State& state) {
  for (auto _ : state) {
    auto read = std::make_unique<model::CatalogFileContents>(model::ReadCatalogFile(g_path));
    if (read->Entries.Count() != model::kMaxCollectionItems) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(read);
    state.PauseTiming();  // freeing the catalog is not part of loading it
    read.reset();
    state.ResumeTiming();
  }
}

// The same, with freeing the catalog again, as replacing a loaded one does.
void BM_ReadAndFreeCatalogFile(benchmark::State& state) {
  for (auto _ : state) {
    model::CatalogFileContents read = model::ReadCatalogFile(g_path);
    benchmark::DoNotOptimize(read);
  }
}

void BM_SystemSortUnique(benchmark::State& state) {
  const std::string command = "LC_ALL=C sort -s -u -k1.1,1.12 '" + g_path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("sort failed");
}

void BM_InsertOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<platform::InputFile> file = platform::Files().OpenForReading(g_path, nullptr);
    model::TextLineReader reader(*file);
    model::EntryCollection entries;
    std::string line;
    while (reader.Next(line) == model::TextLineReader::Result::Line) entries.InsertUnique(line);
    benchmark::DoNotOptimize(entries);
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ReadCatalogFile)->Apply(Configure);
BENCHMARK(BM_ReadAndFreeCatalogFile)->Apply(Configure);
BENCHMARK(BM_SystemSortUnique)->Apply(Configure);
BENCHMARK(BM_InsertOneByOne)->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
  platform::posix::InstallFileService();
  g_path = MakeCatalogFile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(g_path.c_str());
  ::rmdir(g_path.substr(0, g_path.rfind('/')).c_str());
  return 0;
}
