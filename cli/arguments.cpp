/*
 * Splits the words after a sub-command into options and operands. Parse clears both lists and
 * refills them, and Has and Value then search the options by long name, whichever form was typed.
 * Parse stops at the first error with the lists partly filled, so they are of use only after it
 * returned true.
 */
#include "cli/arguments.h"

namespace cli {

bool Arguments::Parse(const std::vector<std::string>& args, const std::vector<Option>& options,
                      std::string& error) {
  given_.clear();
  operands_.clear();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are operands, as they are too short to name an option.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const Option* option = nullptr;
    std::optional<std::string> inlineValue;
    if (arg[1] == '-') {
      std::string_view name = std::string_view(arg).substr(2);
      if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
        inlineValue = std::string(name.substr(eq + 1));
        name = name.substr(0, eq);
      }
      for (const Option& s : options)
        if (s.Long == name) option = &s;
    } else if (arg.size() == 2) {
      // Short options cannot be joined: "-rn" has three characters, reaches neither branch and is
      // reported as unknown.
      for (const Option& s : options)
        if (s.Short != 0 && s.Short == arg[1]) option = &s;
    }
    if (option == nullptr) {
      error = "unknown option '" + arg + "'";
      return false;
    }
    std::string value;
    if (option->TakesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: "--map -r" gives map the value "-r".
        value = args[++i];
      } else {
        error = "option '" + arg + "' needs a value";
        return false;
      }
    } else if (inlineValue) {
      error = "option '--" + std::string(option->Long) + "' takes no value";
      return false;
    }
    given_.emplace_back(std::string(option->Long), std::move(value));
  }
  return true;
}

bool Arguments::Has(std::string_view name) const {
  for (const auto& [n, v] : given_)
    if (n == name) return true;
  return false;
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [n, v] : given_)
    if (n == name) value = v;  // the last one given counts
  return value;
}

}  // namespace cli
