// Catalogs read ahead at start-up on a thread of their own.

#include "catalog/catalog_prefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "model/file_outcome.h"
#include "platform/busy_indicator.h"
#include "tests/support/temp_dir.h"

namespace {

using catalog::CatalogPrefetch;
using testing_support::TempDir;

// Counts what the thread that installed it is shown.
class CountingIndicator final : public platform::BusyIndicator {
 public:
  void Begin(Kind, const std::string&) override { ++begun; }
  void Expect(long long) override {}
  void Progress(long long) override {}
  void End() override {}
  int begun = 0;
};

class CatalogPrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("BOOKS.QRV", "README   TXT A01\r\nAUTOEXEC BAT B12\r\n");
    dir.Write("BOOKS.MAP", "A01 Tax papers\r\nB12 Boot disks\r\n");
    previous = platform::SetBusyIndicator(&shown);
  }
  void TearDown() override { platform::SetBusyIndicator(previous); }

  TempDir dir;
  CountingIndicator shown;
  platform::BusyIndicator* previous = nullptr;
};

TEST_F(CatalogPrefetchTest, AReadAheadIsTakenOnceWithWhatItHasToSayAndShowsNothing) {
  CatalogPrefetch prefetch({dir / "BOOKS.QRV", dir / "GONE.QRV"});
  prefetch.Finish();
  EXPECT_EQ(shown.begun, 0) << "a read on the reading thread showed on this one";

  CatalogPrefetch::Read books = prefetch.Take(dir / "BOOKS.QRV");
  ASSERT_NE(books, nullptr);
  EXPECT_EQ(books->Path, dir / "BOOKS.QRV");
  ASSERT_EQ(books->Catalog.Entries.Count(), 2);
  EXPECT_EQ(books->Catalog.Entries.At(0)->View(), "AUTOEXEC BAT B12");
  EXPECT_EQ(books->Maps.Maps.Count(), 2);
  EXPECT_TRUE(books->Catalog.Outcomes.empty());
  // Once: a second window of the same file reads it itself.
  EXPECT_EQ(prefetch.Take(dir / "BOOKS.QRV"), nullptr);
  // A name never read ahead.
  EXPECT_EQ(prefetch.Take(dir / "OTHER.QRV"), nullptr);

  // A missing file's read keeps its message for the window to say.
  CatalogPrefetch::Read gone = prefetch.Take(dir / "GONE.QRV");
  ASSERT_NE(gone, nullptr);
  ASSERT_EQ(gone->Catalog.Outcomes.size(), 1u);
  EXPECT_EQ(gone->Catalog.Outcomes[0].What, model::FileOutcome::Kind::NotOpened);
}

// The windows a maximized one covers are read once the first frame is out.
TEST_F(CatalogPrefetchTest, PathsHeldBackAreReadOnlyOnceReleased) {
  dir.Write("OTHER.QRV", "OTHER    TXT A01\r\n");
  dir.Write("THIRD.QRV", "THIRD    TXT A01\r\n");
  CatalogPrefetch prefetch({dir / "BOOKS.QRV", dir / "OTHER.QRV", dir / "THIRD.QRV"}, 1);
  prefetch.Finish();
  EXPECT_NE(prefetch.Take(dir / "BOOKS.QRV"), nullptr);
  EXPECT_EQ(prefetch.Take(dir / "OTHER.QRV"), nullptr) << "read before it was released";
  prefetch.Release();
  prefetch.Finish();
  CatalogPrefetch::Read third = prefetch.Take(dir / "THIRD.QRV");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Catalog.Entries.Count(), 1);
}

// As many catalogs for the first frame as there are readers side by side, and
// more than that (one reader then reads them in turn), with some held back:
// each is read once, whole, and taken by its own name.
TEST_F(CatalogPrefetchTest, EveryPathIsReadOnceWhateverTheReaders) {
  for (const std::size_t now : {CatalogPrefetch::kReaders, CatalogPrefetch::kReaders + 2}) {
    SCOPED_TRACE(now);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < now + 3; ++i) {
      const std::string name = "CAT" + std::to_string(i) + ".QRV";
      std::string lines;
      for (std::size_t k = 0; k <= i; ++k) lines += "FILE" + std::to_string(k) + "    TXT A01\r\n";
      dir.Write(name, lines);
      paths.push_back(dir / name);
    }
    CatalogPrefetch prefetch(paths, now);
    prefetch.Finish();
    for (std::size_t i = 0; i < now; ++i) {
      CatalogPrefetch::Read read = prefetch.Take(paths[i]);
      ASSERT_NE(read, nullptr) << paths[i];
      EXPECT_EQ(read->Path, paths[i]);
      EXPECT_EQ(read->Catalog.Entries.Count(), static_cast<int>(i) + 1);
    }
    EXPECT_EQ(prefetch.Take(paths[now]), nullptr) << "read before it was released";
    prefetch.Release();
    prefetch.Finish();
    for (std::size_t i = now + 1; i < paths.size(); ++i) {
      CatalogPrefetch::Read read = prefetch.Take(paths[i]);
      ASSERT_NE(read, nullptr) << paths[i];
      EXPECT_EQ(read->Catalog.Entries.Count(), static_cast<int>(i) + 1);
    }
  }
}

TEST_F(CatalogPrefetchTest, AFileChangedAfterItsReadAheadIsReadAgainByTheWindow) {
  CatalogPrefetch prefetch({dir / "BOOKS.QRV"});
  prefetch.Finish();
  dir.Write("BOOKS.QRV", "README   TXT A01\r\nAUTOEXEC BAT B12\r\nZIP      ZIP Q99\r\n");
  EXPECT_EQ(prefetch.Take(dir / "BOOKS.QRV"), nullptr);
}

// A file without line ends that goes on and on, as a slow or huge file would.
TEST_F(CatalogPrefetchTest, AReadThatTakesLongIsStoppedAndLeftToTheWindow) {
  const auto started = std::chrono::steady_clock::now();
  {
    CatalogPrefetch prefetch({"/proc/self/pagemap", dir / "BOOKS.QRV"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(prefetch.Take("/proc/self/pagemap"), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(CatalogPrefetch::kPatienceMs));
    // The reading goes on with the next one.
    prefetch.Finish();
    EXPECT_NE(prefetch.Take(dir / "BOOKS.QRV"), nullptr);
  }
  // Ending while such a read is under way stops it.
  { CatalogPrefetch prefetch({"/proc/self/pagemap"}); }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(BusyIndicatorThreads, EachThreadHasItsOwnIndicator) {
  CountingIndicator mine;
  platform::BusyIndicator* previous = platform::SetBusyIndicator(&mine);
  platform::BusyIndicator* seen = &mine;
  std::thread([&seen] { seen = platform::SetBusyIndicator(nullptr); }).join();
  EXPECT_EQ(seen, nullptr);
  { const platform::BusyScope scope(platform::BusyIndicator::Kind::Quick, "here"); }
  EXPECT_EQ(mine.begun, 1);
  platform::SetBusyIndicator(previous);
}

}  // namespace
