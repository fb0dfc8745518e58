/*
 * Each function builds its result as a new string; only TakeWord also changes its argument, so
 * that repeated calls walk through a text word by word.
 */
#include "model/text_ops.h"

namespace model {

std::string UpperAscii(std::string_view t) {
  std::string result(t);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string TextBefore(std::string_view t, char d) {
  const std::size_t at = t.find(d);
  return std::string(at == std::string_view::npos ? t : t.substr(0, at));
}

std::string TextAfter(std::string_view t, char d) {
  const std::size_t at = t.find(d);
  // A d at the very end makes at + 1 equal to the size, which substr accepts and answers with an
  // empty text.
  return at == std::string_view::npos ? std::string() : std::string(t.substr(at + 1));
}

std::string PadRight(std::string_view t, char c, std::size_t n) {
  std::string result(t);
  if (result.size() < n) result.append(n - result.size(), c);
  return result;
}

std::string SubText(std::string_view t, std::size_t p, std::size_t n) {
  // substr throws when p is beyond the size, so such positions are answered here.
  if (p >= t.size()) return std::string();
  return std::string(t.substr(p, n));
}

std::string InsertCharAt(std::string_view t, char c, std::size_t p) {
  std::string result(t);
  result.insert(p < result.size() ? p : result.size(), 1, c);
  return result;
}

std::string TakeWord(std::string& t) {
  std::size_t start = 0;
  while (start < t.size() && IsWordSeparator(static_cast<unsigned char>(t[start]))) ++start;
  std::size_t end = start;
  while (end < t.size() && !IsWordSeparator(static_cast<unsigned char>(t[end]))) ++end;
  std::string word = t.substr(start, end - start);
  // With " ab cd", start is 1 and end is 3: "ab" is returned and " cd" stays. A text of separators
  // alone gives an empty word and becomes empty.
  t.erase(0, end);
  return word;
}

std::string TrimTrailingSpace(std::string_view t) {
  std::size_t end = t.size();
  while (end > 0 && IsBlankOrCode9To13(static_cast<unsigned char>(t[end - 1]))) --end;
  return std::string(t.substr(0, end));
}

}  // namespace model
