#pragma once
// DOS wildcards over the 8.3 file name of an entry: * fills the rest of the
// name or of the extension with ?, and ? stands for any character, a blank
// of the padding included (REPORT?? is REPORT, REPORT1 and REPORT12). A
// pattern without a dot has an empty extension: *.* is every name.

#include <array>
#include <optional>
#include <string_view>

namespace cli {

class DosPattern {
 public:
  // Letters become capitals, as Find takes a name. Nothing when the pattern
  // has more than one dot, or more than 8 (3) characters before a *.
  static std::optional<DosPattern> Make(std::string_view pattern);

  // Whether the entry's file-name field fits.
  bool Matches(std::string_view entry) const;

 private:
  std::array<char, 11> cells_{};  // name (8) and extension (3); '?' is any
};

}  // namespace cli
