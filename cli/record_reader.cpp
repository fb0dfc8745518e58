/*
 * Turns CSV or JSON text into records of four optional strings and reports the first error with a
 * line number. Both entry points drop a byte order mark, then hand a view of the text to a
 * one-pass reader that moves a byte position forward and counts line feeds. The CSV side splits
 * rows and maps columns through the header, while the JSON side descends by recursion and fills
 * each record directly. The first error stops the reading, but records gathered before it stay in
 * the result, so callers must look at Error first.
 */
#include "cli/record_reader.h"

#include <cstdint>

namespace cli {
namespace {

// Indexes Record::Fields, so the order must match enum Column; both formats look names up here.
constexpr std::string_view kColumnNames[kColumns] = {"name", "extension", "map", "description"};

// A mark left in place would become part of the first CSV column name, or stand before the JSON
// '['.
std::string_view WithoutBom(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// ASCII letters only, whatever the locale; bytes of UTF-8 characters pass unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// CSV: a record is a list of fields; the reader tells where each starts.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  std::size_t Line() const { return line_; }

  // The next record's fields; false with error set on a broken quote.
  bool Next(std::vector<std::string>& fields, std::string& error) {
    fields.clear();
    for (;;) {
      std::string field;
      if (at_ < text_.size() && text_[at_] == '"') {
        ++at_;
        for (;;) {
          if (at_ >= text_.size()) {
            error = "a quoted field that is never closed";
            return false;
          }
          const char c = text_[at_++];
          if (c == '"') {
            if (at_ < text_.size() && text_[at_] == '"') {
              // A doubled quote stands for one: "a""b" in the text gives a"b.
              field += '"';
              ++at_;
              continue;
            }
            break;
          }
          // Line feeds inside quotes belong to the field but still count, so later records report
          // their true line.
          if (c == '\n') ++line_;
          field += c;
        }
        // Only a comma, a line end or the end of the text may follow the closing quote. A CR
        // counts as a line end only with LF behind it.
        if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' &&
            !(text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
          error = "text after the closing quote of a field";
          return false;
        }
      } else {
        // An unquoted field keeps a quote or a lone CR in its middle as plain text.
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' &&
               !(text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n'))
          field += text_[at_++];
      }
      fields.push_back(std::move(field));
      if (at_ >= text_.size()) return true;
      if (text_[at_] == ',') {
        ++at_;
        // After a comma another field always follows, even at the end of the text: "a," gives two
        // fields, the second empty.
        continue;
      }
      // A CR can only stop the field when LF follows, so stepping over two bytes stays within the
      // text.
      at_ += text_[at_] == '\r' ? 2 : 1;  // the record's line end
      ++line_;
      return true;
    }
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

// JSON, as much of it as the records need: an array of objects whose members
// are strings (null counts as missing); other members are passed over.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  RecordsRead Read() {
    RecordsRead read;
    SkipSpace();
    if (!Take('[')) return Fail(read, "not a JSON array");
    SkipSpace();
    if (Take(']')) return Finish(read);
    for (;;) {
      SkipSpace();
      Record record;
      // White space is already skipped, so this is the line of the object's opening brace.
      record.Line = line_;
      if (!ReadObject(record)) return Fail(read, error_);
      read.Records.push_back(std::move(record));
      SkipSpace();
      // Back at the top an object is required, so a comma before the closing bracket is an error.
      if (Take(',')) continue;
      if (Take(']')) return Finish(read);
      return Fail(read, "',' or ']' expected after an object");
    }
  }

 private:
  // Moves the caller's result out, so read must not be used after this or Finish.
  RecordsRead Fail(RecordsRead& read, const std::string& what) {
    read.Error = what;
    read.ErrorLine = line_;
    return std::move(read);
  }
  RecordsRead Finish(RecordsRead& read) {
    SkipSpace();
    if (at_ < text_.size()) return Fail(read, "text after the array");
    return std::move(read);
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
  }
  // Returns false so that a caller can record the message and give up in one statement; Read later
  // adds the line.
  bool Error(const char* what) {
    error_ = what;
    return false;
  }

  // Expects a code point with surrogates already ruled out. U+20AC takes the three-byte branch and
  // becomes E2 82 AC.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool ReadHex4(std::uint32_t& value) {
    // The position never passes the end of the text, so the subtraction cannot wrap.
    if (text_.size() - at_ < 4) return Error("a \\u escape needs four hex digits");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return Error("a \\u escape needs four hex digits");
    }
    return true;
  }

  bool ReadString(std::string& out) {
    if (!Take('"')) return Error("a string expected");
    for (;;) {
      if (at_ >= text_.size()) return Error("a string that is never closed");
      const char c = text_[at_++];
      if (c == '"') return true;
      // This also refuses raw line feeds, which is why strings need no line counting.
      if (static_cast<unsigned char>(c) < 0x20) return Error("a control character inside a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return Error("a string that is never closed");
      switch (const char e = text_[at_++]) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!ReadHex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            std::uint32_t low = 0;
            // The second half must follow at once as its own escape; a failure in any part of it
            // is reported as a lone surrogate.
            if (!Take('\\') || !Take('u') || !ReadHex4(low) || low < 0xDC00 || low >= 0xE000)
              return Error("a lone surrogate in a \\u escape");
            // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600 in hex.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return Error("a lone surrogate in a \\u escape");
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Error("an unknown escape in a string");
      }
    }
  }

  // Any value, passed over; depth keeps nesting bounded.
  bool SkipValue(int depth) {
    // Each nested array or object is one more recursive call, so this limit also bounds the stack
    // used by hostile or broken input.
    if (depth > 64) return Error("values nested too deep");
    SkipSpace();
    if (at_ >= text_.size()) return Error("a value expected");
    const char c = text_[at_];
    if (c == '"') {
      std::string ignored;
      return ReadString(ignored);
    }
    if (c == '[' || c == '{') {
      const char close = c == '[' ? ']' : '}';
      ++at_;
      SkipSpace();
      if (Take(close)) return true;
      for (;;) {
        if (c == '{') {
          std::string key;
          SkipSpace();
          if (!ReadString(key)) return false;
          SkipSpace();
          if (!Take(':')) return Error("':' expected after a member's name");
        }
        if (!SkipValue(depth + 1)) return false;
        SkipSpace();
        if (Take(',')) continue;
        if (Take(close)) return true;
        return Error("',' or the closing bracket expected");
      }
    }
    // A number, true, false or null ends at the next delimiter; its spelling is not examined,
    // since the value is dropped.
    const std::size_t start = at_;
    while (at_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[at_]) == std::string_view::npos) ++at_;
    if (at_ == start) return Error("a value expected");
    return true;
  }

  bool ReadObject(Record& record) {
    if (!Take('{')) return Error("an object expected");
    SkipSpace();
    if (Take('}')) return true;
    for (;;) {
      SkipSpace();
      std::string key;
      if (!ReadString(key)) return false;
      SkipSpace();
      if (!Take(':')) return Error("':' expected after a member's name");
      SkipSpace();
      // kColumns means a name that is not ours. Unlike the CSV header, the match is
      // case-sensitive.
      std::size_t column = kColumns;
      for (std::size_t i = 0; i < kColumns; ++i)
        if (key == kColumnNames[i]) column = i;
      if (column < kColumns && at_ < text_.size() && text_[at_] == '"') {
        std::string value;
        if (!ReadString(value)) return false;
        record.Fields[column] = std::move(value);
      } else if (column < kColumns && text_.substr(at_, 4) == "null") {
        at_ += 4;
        // For a repeated member the last one counts, so a null clears an earlier string.
        record.Fields[column].reset();
      } else if (column < kColumns) {
        return Error("a member of a record that is not a string");
      } else if (!SkipValue(0)) {
        return false;
      }
      SkipSpace();
      if (Take(',')) continue;
      if (Take('}')) return true;
      return Error("',' or '}' expected in an object");
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::string error_;
};

}  // namespace

RecordsRead ReadCsvRecords(std::string_view text) {
  RecordsRead read;
  CsvReader csv(WithoutBom(text));
  std::vector<std::string> fields;
  // The field index of each column in a row, with kColumns for one not found yet.
  std::size_t at[kColumns] = {kColumns, kColumns, kColumns, kColumns};
  std::size_t width = 0;
  bool header = true;
  while (!csv.AtEnd()) {
    // Taken before Next, so an error names the line where the record starts, even if a quoted
    // field runs over several lines.
    const std::size_t line = csv.Line();
    if (!csv.Next(fields, read.Error)) {
      read.ErrorLine = line;
      return read;
    }
    // A lone "" looks the same and is skipped too. No record is lost, as the header needs at least
    // three columns.
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    if (header) {
      for (std::size_t i = 0; i < fields.size(); ++i)
        for (std::size_t c = 0; c < kColumns; ++c)
          if (Lower(fields[i]) == kColumnNames[c] && at[c] == kColumns) at[c] = i;
      // Name, extension and map are required; description, the last column, may be absent.
      for (std::size_t c = 0; c < 3; ++c)
        if (at[c] == kColumns) {
          read.Error = "the header row has no column \"" + std::string(kColumnNames[c]) + "\"";
          read.ErrorLine = line;
          return read;
        }
      width = fields.size();
      header = false;
      continue;
    }
    if (fields.size() != width) {
      read.Error =
          "a record of " + std::to_string(fields.size()) + " fields; the header row has " + std::to_string(width);
      read.ErrorLine = line;
      return read;
    }
    Record record;
    record.Line = line;
    // An empty CSV field is a present, empty string; only an absent description column leaves a
    // field without a value.
    for (std::size_t c = 0; c < kColumns; ++c)
      if (at[c] < kColumns) record.Fields[c] = fields[at[c]];
    read.Records.push_back(std::move(record));
  }
  // Reached with empty text or nothing but empty lines.
  if (header) {
    read.Error = "no header row";
    read.ErrorLine = 1;
  }
  return read;
}

RecordsRead ReadJsonRecords(std::string_view text) { return JsonReader(WithoutBom(text)).Read(); }

}  // namespace cli
