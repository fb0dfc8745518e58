#pragma once
// Texts kept side by side in large blocks instead of one heap block each: a
// catalog of thousands of short entries then costs its bytes and little more,
// and reading one needs no allocation per line.
//
// A StoredText is a length (one byte, or 255 and four more bytes for longer
// texts) followed by the bytes. It never moves while its arena lives, so a
// pointer to it may be kept, as the map order keeps the entries'.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace model {

class StoredText {
 public:
  StoredText() = delete;
  StoredText(const StoredText&) = delete;
  StoredText& operator=(const StoredText&) = delete;

  std::size_t size() const {
    if (head_ != kLong) return head_;
    std::uint32_t length = 0;
    std::memcpy(&length, Bytes() + 1, sizeof length);
    return length;
  }
  bool empty() const { return head_ == 0; }
  const char* data() const { return Bytes() + (head_ == kLong ? 1 + sizeof(std::uint32_t) : 1); }
  std::string_view View() const { return {data(), size()}; }
  operator std::string_view() const { return View(); }
  explicit operator std::string() const { return std::string(View()); }

  friend bool operator==(const StoredText& a, std::string_view b) { return a.View() == b; }
  friend std::ostream& operator<<(std::ostream& out, const StoredText& t) { return out << t.View(); }

 private:
  friend class TextArena;
  static constexpr unsigned char kLong = 255;
  const char* Bytes() const { return reinterpret_cast<const char*>(this); }

  unsigned char head_;
};

class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) noexcept = default;
  TextArena& operator=(TextArena&&) noexcept = default;

  // A copy of text that lives as long as the arena (or until Clear).
  const StoredText* Store(std::string_view text) {
    const bool isLong = text.size() >= StoredText::kLong;
    const std::size_t head = isLong ? 1 + sizeof(std::uint32_t) : 1;
    char* at = Room(head + text.size());
    if (isLong) {
      at[0] = static_cast<char>(StoredText::kLong);
      const auto length = static_cast<std::uint32_t>(text.size());
      std::memcpy(at + 1, &length, sizeof length);
    } else {
      at[0] = static_cast<char>(text.size());
    }
    if (!text.empty()) std::memcpy(at + head, text.data(), text.size());
    return reinterpret_cast<const StoredText*>(at);
  }

  // Gives back every block; all texts stored so far are gone.
  void Clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    lastBlock_ = 0;
  }

 private:
  // A small first block keeps a catalog of a few entries small; each further
  // one doubles, up to kLargestBlock.
  static constexpr std::size_t kFirstBlock = 512;
  static constexpr std::size_t kLargestBlock = 64 * 1024;

  char* Room(std::size_t size) {
    if (size > left_) {
      std::size_t block = blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * lastBlock_);
      lastBlock_ = block;
      if (block < size) block = size;
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
      next_ = blocks_.back().get();
      left_ = block;
    }
    char* at = next_;
    next_ += size;
    left_ -= size;
    return at;
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t lastBlock_ = 0;
};

}  // namespace model
