/*
 * Moves bytes between callers and a file or a memory string through one 1024-byte buffer. The
 * number, string and object methods rest on ReadBytes and WriteBytes, which call Fill when the
 * buffer is used up and Flush when it is full. While reading, position_ runs towards length_;
 * while writing, only length_ counts. Errors are gathered by Fail, and object records nest by
 * calling back into the same stream. A file writer needs Close, which the destructor calls too, to
 * commit its output.
 */
#include "stream/object_stream.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <typeindex>
#include <utility>

#include "platform/file_service.h"

namespace stream {

ObjectStream::ObjectStream(const StreamRegistry& types, const std::string& path, Mode mode)
    : types_(types), kind_(mode == Mode::Create ? Kind::FileWriter : Kind::FileReader) {
  platform::FileError error = platform::FileError::None;
  if (kind_ == Kind::FileWriter) {
    output_ = platform::Files().CreateReplacing(path, &error);
    // A failed open throws nothing here: the stream exists with its status set, and the caller has
    // to look at Status.
    if (output_ == nullptr) Fail(kStreamInitError, static_cast<std::int16_t>(error));
  } else {
    input_ = platform::Files().OpenForReading(path, &error);
    if (input_ == nullptr) Fail(kStreamInitError, static_cast<std::int16_t>(error));
  }
}

ObjectStream::ObjectStream(const StreamRegistry& types) : types_(types), kind_(Kind::MemoryWriter) {}

ObjectStream::ObjectStream(const StreamRegistry& types, std::string bytes)
    : types_(types), kind_(Kind::MemoryReader), memory_(std::move(bytes)) {}

ObjectStream::~ObjectStream() { Close(); }

void ObjectStream::Close() {
  if (closed_) return;
  if (Writing()) {
    // Flush goes first because its failure sets the status, which then holds back Commit. A memory
    // writer has no output_, so its bytes just end up in memory_ and stay readable after closing.
    Flush();
    if (output_ != nullptr && status_ == kStreamOk && !output_->Commit())
      FailFromFile(static_cast<int>(output_->LastError()));
  }
  // Without a successful Commit the replaced file stays as it was.
  output_.reset();
  input_.reset();
  closed_ = true;
}

void ObjectStream::Fail(std::int16_t status, std::int16_t info) {
  if (status_ != kStreamOk || status == kStreamOk) return;
  status_ = status;
  info_ = info;
}

void ObjectStream::FailFromFile(int fileError) {
  if (fileError == static_cast<int>(platform::FileError::DiskFull))
    Fail(kStreamCannotExpand, 0);
  else
    Fail(kStreamAccessError, static_cast<std::int16_t>(fileError));
}

// Called when all buffered bytes are used, since it discards the buffer. True means at least one
// new byte, which ReadBytes needs to get ahead. A memory of 2500 bytes gives 1024, 1024 and 452
// bytes; the next call finds 0 left and fails with kStreamReadBeyondEnd.
bool ObjectStream::Fill() {
  position_ = 0;
  length_ = 0;
  if (kind_ == Kind::MemoryReader) {
    const std::size_t take = std::min(kBufferSize, memory_.size() - memoryPosition_);
    if (take == 0) {
      Fail(kStreamReadBeyondEnd, 0);
      return false;
    }
    std::memcpy(buffer_.data(), memory_.data() + memoryPosition_, take);
    memoryPosition_ += take;
    length_ = take;
    return true;
  }
  if (input_ == nullptr) {
    Fail(kStreamAccessError, 0);
    return false;
  }
  const long long got = input_->Read(buffer_.data(), buffer_.size());
  if (got < 0) {
    FailFromFile(static_cast<int>(input_->LastError()));
    return false;
  }
  if (got == 0) {
    Fail(kStreamReadBeyondEnd, 0);
    return false;
  }
  length_ = std::min(static_cast<std::size_t>(got), buffer_.size());
  return true;
}

bool ObjectStream::Flush() {
  if (length_ == 0) return true;
  // The buffer counts as empty even if the write below fails, so Close does not try the same bytes
  // again.
  const std::size_t size = std::exchange(length_, 0);
  if (kind_ == Kind::MemoryWriter) {
    memory_.append(buffer_.data(), size);
    return true;
  }
  if (output_ == nullptr) {
    Fail(kStreamAccessError, 0);
    return false;
  }
  if (!output_->Write(buffer_.data(), size)) {
    FailFromFile(static_cast<int>(output_->LastError()));
    return false;
  }
  return true;
}

void ObjectStream::ReadBytes(void* destination, std::size_t size) {
  // Reading nothing succeeds in any state, even on a closed stream, and leaves the status alone.
  if (size == 0) return;
  char* out = static_cast<char*>(destination);
  if (status_ == kStreamOk && (closed_ || Writing())) Fail(kStreamAccessError, 0);
  if (status_ != kStreamOk) {
    std::memset(out, 0, size);
    return;
  }
  std::size_t done = 0;
  while (done < size) {
    if (position_ == length_ && !Fill()) {
      std::memset(out, 0, size);  // the whole destination, also what was already copied
      return;
    }
    const std::size_t take = std::min(size - done, length_ - position_);
    std::memcpy(out + done, buffer_.data() + position_, take);
    position_ += take;
    done += take;
  }
}

void ObjectStream::WriteBytes(const void* data, std::size_t size) {
  if (status_ == kStreamOk && (closed_ || !Writing())) Fail(kStreamAccessError, 0);
  if (status_ != kStreamOk) return;
  const char* in = static_cast<const char*>(data);
  // A full buffer is flushed only when more bytes follow. With 1000 bytes buffered, writing 1500
  // copies 24, flushes, copies 1024, flushes, and leaves 452 waiting for a later write or Close.
  while (size > 0) {
    if (length_ == buffer_.size() && !Flush()) return;
    const std::size_t take = std::min(size, buffer_.size() - length_);
    std::memcpy(buffer_.data() + length_, in, take);
    length_ += take;
    in += take;
    size -= take;
  }
}

std::uint8_t ObjectStream::ReadUint8() {
  unsigned char b = 0;
  ReadBytes(&b, 1);
  return b;
}

std::uint16_t ObjectStream::ReadUint16() {
  unsigned char b[2] = {};
  ReadBytes(b, 2);
  // The low byte comes first whatever the machine's own order: bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t ObjectStream::ReadInt16() { return static_cast<std::int16_t>(ReadUint16()); }

std::uint32_t ObjectStream::ReadUint32() {
  unsigned char b[4] = {};
  ReadBytes(b, 4);
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void ObjectStream::WriteUint8(std::uint8_t value) { WriteBytes(&value, 1); }

void ObjectStream::WriteUint16(std::uint16_t value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
  WriteBytes(b, 2);
}

void ObjectStream::WriteInt16(std::int16_t value) { WriteUint16(static_cast<std::uint16_t>(value)); }

void ObjectStream::WriteUint32(std::uint32_t value) {
  const unsigned char b[4] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                              static_cast<unsigned char>((value >> 16) & 0xFF),
                              static_cast<unsigned char>((value >> 24) & 0xFF)};
  WriteBytes(b, 4);
}

std::string ObjectStream::ReadString() {
  const std::uint16_t size = ReadUint16();
  if (size == 0 || status_ != kStreamOk) return {};
  std::string text(size, '\0');
  ReadBytes(text.data(), size);
  if (status_ != kStreamOk) return {};
  return text;
}

void ObjectStream::WriteString(std::string_view text) {
  // The prefix and the byte count both use the limited size, so the reader stays in step. Without
  // the limit a text of 70000 bytes would announce 4464 and the rest would be read as the next
  // fields.
  const std::size_t size = std::min<std::size_t>(text.size(), 0xFFFF);
  WriteUint16(static_cast<std::uint16_t>(size));
  WriteBytes(text.data(), size);
}

std::unique_ptr<Streamable> ObjectStream::ReadObject(std::uint16_t* id) {
  const std::uint16_t typeId = ReadUint16();
  if (id != nullptr) *id = typeId;
  if (status_ != kStreamOk || typeId == 0) return nullptr;
  const StreamReader* reader = types_.ReaderFor(typeId);
  // Nesting too deep is reported like an unknown id. 32 readers may be active inside one another;
  // the 33rd record is refused before its reader runs.
  if (reader == nullptr || depth_ >= kMaxObjectDepth) {
    Fail(kStreamGetUnregistered, static_cast<std::int16_t>(typeId));
    return nullptr;
  }
  // The destructor lowers the depth again however the reader ends, so records that follow one
  // another do not add up.
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);
  // The reader takes the record from this same stream and may call ReadObject again for the
  // objects inside it.
  return (*reader)(*this);
}

void ObjectStream::WriteObject(const Streamable* object) {
  if (status_ != kStreamOk) return;
  if (object == nullptr) {
    WriteUint16(0);
    return;
  }
  const std::uint16_t id = types_.IdOf(*object);
  if (id == 0) {
    // typeid on the reference gives the object's real class, not Streamable. The mask keeps 15
    // bits of the hash, so info is never negative; two classes can share a number, and it need not
    // be the same in another run.
    const std::size_t classNumber = std::hash<std::type_index>{}(std::type_index(typeid(*object)));
    Fail(kStreamPutUnregistered, static_cast<std::int16_t>(classNumber & 0x7FFF));
    return;
  }
  WriteUint16(id);
  object->Write(*this);
}

const std::string& ObjectStream::WrittenBytes() {
  // Flushing here only moves buffered bytes into memory_, so writing can go on afterwards. The
  // reference is to the live string, which later flushes extend.
  if (kind_ == Kind::MemoryWriter) Flush();
  return memory_;
}

std::string_view StatusMessage(std::int16_t status) {
  switch (status) {
    case kStreamOk: return "No error";
    case kStreamAccessError: return "Access error";
    case kStreamInitError: return "Cannot initialize stream";
    case kStreamReadBeyondEnd: return "Read beyond end of stream";
    case kStreamCannotExpand: return "Cannot expand stream";
    case kStreamGetUnregistered: return "Get of unregistered object type";
    case kStreamPutUnregistered: return "Put of unregistered object type";
    default: return "Unknown status code";
  }
}

std::string StatusText(std::int16_t status, std::int16_t info) {
  std::string text = std::to_string(status);
  text += '(';
  text += std::to_string(info);
  text += ") ";
  text += StatusMessage(status);
  return text;
}

std::string StatusText(const ObjectStream& stream) { return StatusText(stream.Status(), stream.Info()); }

}  // namespace stream
