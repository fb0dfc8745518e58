#pragma once
// The records that export writes, read back: CSV (RFC 4180, as export and
// spreadsheets write it: a header row, fields quoted or not, LF or CR LF) or
// JSON (an array of objects). The texts stay UTF-8; nothing here knows the
// catalog's rules.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Column { Name, Extension, Map, Description };
inline constexpr std::size_t kColumns = 4;

struct Record {
  std::size_t Line = 0;  // where the record starts, from 1
  std::optional<std::string> Fields[kColumns];
};

struct RecordsRead {
  std::vector<Record> Records;
  // Empty when the whole text was read; else what is wrong, at ErrorLine.
  std::string Error;
  std::size_t ErrorLine = 0;
};

RecordsRead ReadCsvRecords(std::string_view text);
RecordsRead ReadJsonRecords(std::string_view text);

}  // namespace cli
