// The object stream: byte layout of numbers, strings and object references,
// the status rules, buffering and failures of the file underneath.

#include "stream/object_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "tests/support/memory_files.h"

namespace stream_test {
namespace {

using stream::ObjectStream;
using stream::StreamRegistry;
using testing_support::MemoryFiles;

// A small registered type: two numbers.
class Pair : public stream::Streamable {
 public:
  Pair(std::int16_t a, std::int16_t b) : a(a), b(b) {}
  // Members are initialised in declaration order, so a is read before b, the order in which Write
  // puts them out. Swapping the two fields below would swap the values read back.
  explicit Pair(ObjectStream& in) : a(in.ReadInt16()), b(in.ReadInt16()) {}
  void Write(ObjectStream& out) const override {
    out.WriteInt16(a);
    out.WriteInt16(b);
  }
  std::int16_t a;
  std::int16_t b;
};

class Other : public stream::Streamable {
 public:
  Other() = default;
  // Reads nothing, matching the empty Write: a stored Other is its two id bytes alone.
  explicit Other(ObjectStream&) {}
  void Write(ObjectStream&) const override {}
};

// Left out of Types(), so writing one has to fail.
class Unregistered : public stream::Streamable {
 public:
  void Write(ObjectStream&) const override {}
};

// One registry shared by all tests, built on the first call and never deleted. The ids show up in
// the expected bytes below: 77 is 4D 00 and 78 is 4E 00.
StreamRegistry& Types() {
  static StreamRegistry* types = [] {
    auto* r = new StreamRegistry;
    r->Register<Pair>(77);
    r->Register<Other>(78);
    return r;
  }();
  return *types;
}

// Runs write on a stream in memory and returns the bytes. The status check makes sure that a
// comparison is not made on output cut short by an error.
std::string Written(const std::function<void(ObjectStream&)>& write) {
  ObjectStream out(Types());
  write(out);
  EXPECT_EQ(out.Status(), 0);
  return out.WrittenBytes();
}

TEST(ObjectStream, NumbersAreLittleEndian) {
  const std::string bytes = Written([](ObjectStream& out) {
    out.WriteInt16(-2);
    out.WriteUint16(0x1234);
    out.WriteUint32(0x04300000);
    out.WriteUint8(0xAB);
  });
  // The length 9 is given because the literal holds zero bytes, at which a plain C string would
  // end. Low byte first, -2 (0xFFFE) becomes FE FF and 0x04300000 becomes 00 00 30 04.
  EXPECT_EQ(bytes, std::string("\xFE\xFF\x34\x12\x00\x00\x30\x04\xAB", 9));
  ObjectStream in(Types(), bytes);
  EXPECT_EQ(in.ReadInt16(), -2);
  EXPECT_EQ(in.ReadUint16(), 0x1234);
  EXPECT_EQ(in.ReadUint32(), 0x04300000u);
  EXPECT_EQ(in.ReadUint8(), 0xAB);
  EXPECT_EQ(in.Status(), 0);
}

TEST(ObjectStream, StringsAreALengthAndTheBytesUnchanged) {
  struct Case {
    std::string text;
    // The expected literals are split after the length because a hex escape takes in every hex
    // digit that follows: "\x00abc" would be one escape, not a zero and three letters.
    std::string bytes;
  } const cases[] = {
      {"", std::string("\0\0", 2)},
      {"abc", std::string("\x03\x00"
                          "abc",
                          5)},
      {std::string("a\0\xFF\x1A", 4), std::string("\x04\x00"
                                                  "a\0\xFF\x1A",
                                                  6)},
  };
  for (const Case& c : cases) {
    const std::string bytes = Written([&](ObjectStream& out) { out.WriteString(c.text); });
    EXPECT_EQ(bytes, c.bytes);
    ObjectStream in(Types(), bytes);
    EXPECT_EQ(in.ReadString(), c.text);
    EXPECT_EQ(in.Status(), 0);
  }
  // The length field has 16 bits, so 70000 characters are cut to 65535 and the length reads FF FF.
  // Written also checks that the cut is not reported as an error.
  const std::string longest = Written([](ObjectStream& out) { out.WriteString(std::string(70000, 'x')); });
  EXPECT_EQ(longest.size(), 2u + 65535u);
  EXPECT_EQ(longest.substr(0, 2), "\xFF\xFF");
}

TEST(ObjectStream, ReadingPastTheEndZeroFillsTheWholeRead) {
  ObjectStream in(Types(), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(in.ReadUint16(), 0x0201);
  EXPECT_EQ(in.ReadUint32(), 0u);  // one byte was there: the whole read is zero
  EXPECT_EQ(in.Status(), stream::kStreamReadBeyondEnd);
  EXPECT_EQ(in.Info(), 0);
  char buffer[8];
  // The filler shows that ReadBytes clears the buffer itself, even when the stream has already
  // failed before the call.
  std::memset(buffer, 0x55, sizeof buffer);
  in.ReadBytes(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, 8), std::string(8, '\0'));

  // The length promises 5 bytes but 2 follow; the result is an empty string, not the partial "ab".
  ObjectStream shortString(Types(), std::string("\x05\x00"
                                                "ab",
                                                4));
  EXPECT_EQ(shortString.ReadString(), "");
  EXPECT_EQ(shortString.Status(), stream::kStreamReadBeyondEnd);
}

TEST(ObjectStream, TheFirstErrorStaysAndStopsReadsAndWrites) {
  // 0F 27 is 0x270F, or 9999. If reading went on after the error, the next number would be 5 and
  // the next object id 77, a registered one, so the checks below would notice.
  ObjectStream in(Types(), std::string("\x0F\x27\x05\x00\x4D\x00", 6));  // id 9999, then more bytes
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_EQ(in.Status(), stream::kStreamGetUnregistered);
  EXPECT_EQ(in.Info(), 9999);
  EXPECT_EQ(in.ReadUint16(), 0);  // the bytes are there, but reading has stopped
  EXPECT_EQ(in.ReadObject(), nullptr);
  // A later failure must not replace the status or info of the first one.
  in.Fail(stream::kStreamReadBeyondEnd, 0);
  EXPECT_EQ(in.Status(), stream::kStreamGetUnregistered);
  EXPECT_EQ(in.Info(), 9999);

  ObjectStream out(Types());
  out.WriteUint16(1);
  const Unregistered object;
  out.WriteObject(&object);
  EXPECT_EQ(out.Status(), stream::kStreamPutUnregistered);
  out.WriteUint16(7);
  out.WriteString("more");
  // Just the 1 written before the failure remains: no id for the refused object, and nothing from
  // the two later writes.
  EXPECT_EQ(out.WrittenBytes(), std::string("\x01\x00", 2));
}

TEST(ObjectStream, ObjectReferencesCarryTheRegisteredIdAndTheRecord) {
  const Pair pair(5, -1);
  const std::string bytes = Written([&](ObjectStream& out) {
    out.WriteObject(&pair);
    out.WriteObject(nullptr);
  });
  // 4D 00 is id 77, then come 5 and -1 (FF FF). The null pointer is id 0 with no record after it.
  EXPECT_EQ(bytes, std::string("\x4D\x00\x05\x00\xFF\xFF\x00\x00", 8));

  ObjectStream in(Types(), bytes);
  std::unique_ptr<Pair> back = in.ReadObjectAs<Pair>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->a, 5);
  EXPECT_EQ(back->b, -1);
  // A stored null and a failed read both give nullptr; the status of 0 tells them apart.
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_EQ(in.Status(), 0);

  // A registered object where another class must stand is refused.
  ObjectStream wrong(Types(), std::string("\x4E\x00", 2));
  // Id 78 is registered, but as Other. The refusal uses the same status as an unknown id, with the
  // id found in Info.
  EXPECT_EQ(wrong.ReadObjectAs<Pair>(), nullptr);
  EXPECT_EQ(wrong.Status(), stream::kStreamGetUnregistered);
  EXPECT_EQ(wrong.Info(), 78);
}

TEST(ObjectStream, StatusTexts) {
  struct Case {
    std::int16_t status;
    std::int16_t info;
    const char* text;
  } const cases[] = {
      {0, 0, "0(0) No error"},
      {-1, 29, "-1(29) Access error"},
      {-2, 3, "-2(3) Cannot initialize stream"},
      {-3, 0, "-3(0) Read beyond end of stream"},
      {-4, 0, "-4(0) Cannot expand stream"},
      {-5, 10055, "-5(10055) Get of unregistered object type"},
      {-6, 12, "-6(12) Put of unregistered object type"},
      {-7, 0, "-7(0) Unknown status code"},
      {1, 2, "1(2) Unknown status code"},
  };
  for (const Case& c : cases) EXPECT_EQ(stream::StatusText(c.status, c.info), c.text);
  ObjectStream in(Types(), std::string());
  in.ReadUint8();
  EXPECT_EQ(stream::StatusText(in), "-3(0) Read beyond end of stream");
}

TEST(ObjectStreamFile, WritesAndReadsThroughTheBufferAndCommitsOnClose) {
  MemoryFiles files;
  const std::string data = [] {
    std::string d;
    // Multiplying by 7 runs through all 256 byte values before repeating, so zeros and high bytes
    // pass through the buffer too.
    for (int i = 0; i < 2500; ++i) d.push_back(static_cast<char>(i * 7));
    return d;
  }();
  {
    ObjectStream out(Types(), "/s/Q.SET", ObjectStream::Mode::Create);
    out.WriteBytes(data.data(), data.size());
    // Of 2500 bytes, two full blocks of 1024 go out at once; the remaining 452 wait for Close.
    EXPECT_EQ(files.writeSizes, (std::vector<std::size_t>{1024, 1024}));
    EXPECT_EQ(files.commits, 0);  // nothing reaches the file before Close
    out.Close();
    EXPECT_EQ(out.Status(), 0);
  }
  EXPECT_EQ(files.writeSizes, (std::vector<std::size_t>{1024, 1024, 452}));
  EXPECT_EQ(files.files["/s/Q.SET"], data);

  ObjectStream in(Types(), "/s/Q.SET", ObjectStream::Mode::OpenForReading);
  std::string back(data.size(), '\0');
  // The short first read leaves the second to start inside a buffered block and cross into the
  // following ones.
  in.ReadBytes(back.data(), 10);
  in.ReadBytes(back.data() + 10, back.size() - 10);
  EXPECT_EQ(back, data);
  EXPECT_EQ(in.Status(), 0);
  // The file is asked for whole blocks each time, even for the last one, where 452 bytes are left.
  for (std::size_t size : files.readSizes) EXPECT_EQ(size, 1024u);
  in.ReadUint8();
  EXPECT_EQ(in.Status(), stream::kStreamReadBeyondEnd);
}

TEST(ObjectStreamFile, FailuresOfTheFileSetStatusAndInfo) {
  using Error = platform::FileError;
  struct Case {
    const char* what;
    std::function<void(MemoryFiles&)> arrange;
    ObjectStream::Mode mode;
    std::int16_t status;
    std::int16_t info;
    std::size_t writes;  // writes tried: none after the first failure
  } const cases[] = {
      {"missing file", [](MemoryFiles&) {}, ObjectStream::Mode::OpenForReading, -2, 2, 0},
      {"no directory", [](MemoryFiles& f) { f.openError = Error::PathNotFound; }, ObjectStream::Mode::Create, -2, 3, 0},
      {"no access", [](MemoryFiles& f) { f.openError = Error::AccessDenied; }, ObjectStream::Mode::Create, -2, 5, 0},
      {"write fails", [](MemoryFiles& f) { f.writableBytes = 1024; }, ObjectStream::Mode::Create, -1, 29, 2},
      {"disk full",
       [](MemoryFiles& f) {
         // The first block of 1024 uses up the space and the second is refused, hence two writes
         // tried. A full disk gives status -4 with info 0, where a plain write fault gives -1 with
         // 29.
         f.writableBytes = 1024;
         f.writeError = Error::DiskFull;
       },
       ObjectStream::Mode::Create, -4, 0, 2},
      {"commit fails", [](MemoryFiles& f) { f.failCommit = true; }, ObjectStream::Mode::Create, -1, 29, 3},
      {"read fails",
       [](MemoryFiles& f) {
         // The file has to exist, or the open would fail before any read.
         f.files["/s/Q.SET"] = "abc";
         f.readError = Error::ReadFault;
       },
       ObjectStream::Mode::OpenForReading, -1, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles files;
    // The failures are set before the stream is made, so that they already hold when it opens its
    // file.
    c.arrange(files);
    ObjectStream stream(Types(), "/s/Q.SET", c.mode);
    if (c.mode == ObjectStream::Mode::Create) {
      const std::string data(3000, 'x');
      // 3000 bytes make writes of 1024, 1024 and 952, so the commit case counts three.
      stream.WriteBytes(data.data(), data.size());
    } else {
      EXPECT_EQ(stream.ReadUint16(), 0);
    }
    stream.Close();
    EXPECT_EQ(stream.Status(), c.status);
    EXPECT_EQ(stream.Info(), c.info);
    EXPECT_EQ(files.commits, 0);  // a failed write leaves the old file
    EXPECT_EQ(files.writeSizes.size(), c.writes);
  }
}

TEST(ObjectStreamFile, AMissingDirectoryOnTheRealFileSystemIsPathNotFound) {
  // Setting a service returns the previous one, so it is swapped out to learn what is installed
  // and put back at once.
  platform::FileService* installed = platform::SetFileService(nullptr);
  platform::SetFileService(installed);
  if (installed == nullptr) GTEST_SKIP() << "no file service installed";

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qorvel-stream-" + std::to_string(::getpid()));
  // The process id keeps test programs running side by side apart; anything left under that name
  // is cleared first.
  std::filesystem::remove_all(dir);
  const std::string missing = (dir / "nowhere" / "QORVELW.SET").string();
  // The directory itself is absent, so reading must also report 3, not the 2 of a missing file.
  for (ObjectStream::Mode mode : {ObjectStream::Mode::Create, ObjectStream::Mode::OpenForReading}) {
    ObjectStream stream(Types(), missing, mode);
    stream.Close();
    EXPECT_EQ(stream::StatusText(stream), "-2(3) Cannot initialize stream");
  }

  std::filesystem::create_directories(dir);
  const std::string path = (dir / "QORVELW.SET").string();
  {
    // Close is not called here: the end of the block must write and commit the buffered bytes
    // before the file is opened again.
    ObjectStream out(Types(), path, ObjectStream::Mode::Create);
    out.WriteString("QORVELW v1.6 settings\x1A");
    const Pair pair(3, 4);
    out.WriteObject(&pair);
  }
  ObjectStream in(Types(), path, ObjectStream::Mode::OpenForReading);
  EXPECT_EQ(in.ReadString(), "QORVELW v1.6 settings\x1A");
  const std::unique_ptr<Pair> pair = in.ReadObjectAs<Pair>();
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->b, 4);
  EXPECT_EQ(in.Status(), 0);
  std::filesystem::remove_all(dir);
}

TEST(StreamRegistryDeathTest, RegisteringAnIdTwiceOrIdZeroStopsTheProgram) {
  // The threadsafe style runs each death test in a freshly started process, which matters once
  // other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        StreamRegistry r;
        r.Register<Pair>(0);
      },
      "type id 0");
  EXPECT_DEATH(
      {
        StreamRegistry r;
        r.Register<Pair>(77);
        r.Register<Other>(77);
      },
      "registered twice");
  // One type under two ids is refused as well, since writing needs a single id for each type.
  EXPECT_DEATH(
      {
        StreamRegistry r;
        r.Register<Pair>(77);
        r.Register<Pair>(79);
      },
      "registered twice");
}

}  // namespace
}  // namespace stream_test
