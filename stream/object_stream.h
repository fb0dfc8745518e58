#pragma once
// A buffered stream of little-endian numbers, length-prefixed strings and typed
// object records, on a file (through platform::Files()) or in memory.
//
// Status and error info are 0 while all is well. The first error sets both and
// is kept: from then on writes do nothing and reads give zero bytes, so a
// record reader may read on without checking after every field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "stream/stream_registry.h"

namespace platform {
class InputFile;
class OutputFile;
}  // namespace platform

namespace stream {

inline constexpr std::int16_t kStreamOk = 0;
inline constexpr std::int16_t kStreamAccessError = -1;      // a read or write failed; info: error code
inline constexpr std::int16_t kStreamInitError = -2;        // cannot open or create; info: error code
inline constexpr std::int16_t kStreamReadBeyondEnd = -3;    // info 0
inline constexpr std::int16_t kStreamCannotExpand = -4;     // disk full; info 0
inline constexpr std::int16_t kStreamGetUnregistered = -5;  // info: the type id read
inline constexpr std::int16_t kStreamPutUnregistered = -6;  // info: a number for the class

class ObjectStream {
 public:
  enum class Mode { Create, OpenForReading };
  static constexpr std::size_t kBufferSize = 1024;
  // Records nest only a few levels in files the program writes; a damaged file
  // must not be able to nest them until the stack runs out.
  static constexpr int kMaxObjectDepth = 32;

  // A file: Create replaces path (nothing reaches it before a successful
  // Close), OpenForReading needs an existing file.
  ObjectStream(const StreamRegistry& types, const std::string& path, Mode mode);
  // In memory: writing into WrittenBytes().
  explicit ObjectStream(const StreamRegistry& types);
  // In memory: reading bytes.
  ObjectStream(const StreamRegistry& types, std::string bytes);
  ~ObjectStream();  // closes
  ObjectStream(const ObjectStream&) = delete;
  ObjectStream& operator=(const ObjectStream&) = delete;

  // Writes out the buffer and, for a file being written without error so far,
  // puts it in place of the old one. Further reads and writes are errors.
  void Close();

  std::int16_t Status() const { return status_; }
  std::int16_t Info() const { return info_; }
  // Records an error, unless one is recorded already.
  void Fail(std::int16_t status, std::int16_t info);

  const StreamRegistry& Types() const { return types_; }

  void ReadBytes(void* destination, std::size_t size);
  void WriteBytes(const void* data, std::size_t size);

  std::uint8_t ReadUint8();
  std::int16_t ReadInt16();
  std::uint16_t ReadUint16();
  std::uint32_t ReadUint32();
  void WriteUint8(std::uint8_t value);
  void WriteInt16(std::int16_t value);
  void WriteUint16(std::uint16_t value);
  void WriteUint32(std::uint32_t value);

  // A length (uint16) and that many bytes. An absent and an empty string are
  // the same (length 0); a string longer than 65535 bytes is written cut.
  // A string whose reading failed comes back empty.
  std::string ReadString();
  void WriteString(std::string_view text);

  // A type id (uint16), then the record of the object. Id 0 is no object
  // (null). An unregistered id gives kStreamGetUnregistered and no object. An
  // object whose record ended in an error is still returned: the stream's
  // status tells. id, if given, receives the type id read.
  std::unique_ptr<Streamable> ReadObject(std::uint16_t* id = nullptr);
  // As ReadObject, for a place where only a T may stand: another registered
  // type counts as unregistered there (its object is dropped).
  template <class T>
  std::unique_ptr<T> ReadObjectAs() {
    std::uint16_t id = 0;
    std::unique_ptr<Streamable> object = ReadObject(&id);
    if (object == nullptr) return nullptr;
    if (T* typed = dynamic_cast<T*>(object.get())) {
      object.release();
      return std::unique_ptr<T>(typed);
    }
    Fail(kStreamGetUnregistered, static_cast<std::int16_t>(id));
    return nullptr;
  }
  // Null writes id 0; an object of an unregistered class gives
  // kStreamPutUnregistered and writes nothing.
  void WriteObject(const Streamable* object);

  // The bytes an in-memory writing stream holds so far (the buffer included).
  const std::string& WrittenBytes();

 private:
  enum class Kind { FileWriter, FileReader, MemoryWriter, MemoryReader };
  bool Writing() const { return kind_ == Kind::FileWriter || kind_ == Kind::MemoryWriter; }
  bool Fill();
  bool Flush();
  void FailFromFile(int fileError);

  const StreamRegistry& types_;
  Kind kind_;
  bool closed_ = false;
  std::int16_t status_ = kStreamOk;
  std::int16_t info_ = 0;
  int depth_ = 0;

  std::array<char, kBufferSize> buffer_{};
  std::size_t position_ = 0;  // next byte to read
  std::size_t length_ = 0;    // bytes in the buffer

  std::unique_ptr<platform::InputFile> input_;
  std::unique_ptr<platform::OutputFile> output_;
  std::string memory_;
  std::size_t memoryPosition_ = 0;
};

// "No error", "Access error", ... for a status.
std::string_view StatusMessage(std::int16_t status);
// The status, "(", the info, ") " and the status message: "-2(3) Cannot initialize stream".
std::string StatusText(std::int16_t status, std::int16_t info);
std::string StatusText(const ObjectStream& stream);

}  // namespace stream
