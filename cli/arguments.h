#pragma once
// The arguments of one sub-command: options and operands in any order, as
// "-r", "--tab", "--map CODE", "--map=CODE", "-o OUT"; "--" ends the options,
// so an operand may start with "-".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Option {
  std::string_view Long;  // without "--"
  char Short = 0;         // 0 when there is none
  bool TakesValue = false;
};

class Arguments {
 public:
  // False (and error set) on an unknown option or a missing value.
  bool Parse(const std::vector<std::string>& args, const std::vector<Option>& options, std::string& error);

  bool Has(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  std::vector<std::pair<std::string, std::string>> given_;  // long name, value
  std::vector<std::string> operands_;
};

}  // namespace cli
