#include "cli/arguments.h"

#include <getopt.h>

#include <string>

namespace cli {

// The C library's own parser, so that options read as in every other
// command: bundled short options (-rn), values joined or apart (-oOUT, -o OUT,
// --map=B1, --map B1), options after operands, "--" ending them.
bool Arguments::Parse(const std::vector<std::string>& args, const std::vector<Option>& options, std::string& error) {
  given_.clear();
  operands_.clear();
  // "-" first: operands come back in their place (as option 1), so that the
  // parser never reorders what it was given.
  // Leading ":" tells a missing value apart from an unknown option.
  std::string shorts = "-:";
  std::vector<std::string> names;  // the parser wants names ended by a zero byte
  names.reserve(options.size());
  std::vector<option> longs;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& o = options[i];
    if (o.Short != 0) {
      shorts += o.Short;
      if (o.TakesValue) shorts += ':';
    }
    names.emplace_back(o.Long);
    longs.push_back(
        {names.back().c_str(), o.TakesValue ? required_argument : no_argument, nullptr, static_cast<int>(256 + i)});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("qorvel");
  for (const std::string& a : args) storage.push_back(a);
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  auto find = [&](int code) -> const Option* {
    if (code >= 256 && code < 256 + static_cast<int>(options.size())) return &options[code - 256];
    for (const Option& o : options)
      if (o.Short != 0 && o.Short == code) return &o;
    return nullptr;
  };
  auto typed = [&]() { return std::string(argv[optind - 1] != nullptr ? argv[optind - 1] : ""); };

  optind = 0;  // starts the parser afresh
  opterr = 0;  // its messages are ours to word
  const int argc = static_cast<int>(argv.size() - 1);
  int index = -1;
  for (int code; (code = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), &index)) != -1; index = -1) {
    if (code == 1) {
      operands_.emplace_back(optarg);
      continue;
    }
    if (code == '?' || code == ':') {
      // A long option given with a value it does not take, a missing value,
      // or one that is not known.
      const std::string arg = typed();
      const Option* o = optopt != 0 ? find(optopt) : nullptr;
      if (code == ':' && o != nullptr)
        error = "option '" +
                (o->Short != 0 && arg.rfind("--", 0) != 0 ? std::string("-") + o->Short : "--" + std::string(o->Long)) +
                "' needs a value";
      else if (o != nullptr && arg.rfind("--", 0) == 0)
        error = "option '--" + std::string(o->Long) + "' takes no value";
      else if (optopt != 0 && arg.rfind("--", 0) != 0)
        error = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
      else
        error = "unknown option '" + arg.substr(0, arg.find('=')) + "'";
      return false;
    }
    const Option* o = find(code);
    if (o == nullptr) {
      error = "unknown option '" + typed() + "'";
      return false;
    }
    given_.emplace_back(std::string(o->Long), o->TakesValue && optarg != nullptr ? std::string(optarg) : "");
  }
  // Those after "--".
  for (int i = optind; i < argc; ++i) operands_.emplace_back(argv[i]);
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
