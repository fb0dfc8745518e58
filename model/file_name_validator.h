#pragma once
// The check of a typed file name: keystroke by keystroke only the 79 characters
// of FileNameChars get in (letters shown upper case), and the whole text must
// have the form NAME[.EXT] with a name of 1 to 8 characters and an extension
// of at most 3.

#include <string>
#include <string_view>

namespace model {

// True for the characters a DOS file name may hold: ! # $ % & ' ( ) - . 0-9
// @ A-Z ^ _ ` a-z { } ~
bool IsFileNameChar(unsigned char c);

class FileNameValidator {
 public:
  // text is the field's whole text after a keystroke. Accepted when every
  // character is allowed (an empty text is); text is then upper-cased, and that
  // is what the field shows. Refused texts are left as they were.
  bool CheckKeystroke(std::string& text) const;

  // Valid when all characters are allowed, there is at most one dot, and the
  // name before it has 1 to 8 characters and the extension at most 3.
  bool CheckWhole(std::string_view text) const;

  // The message for an invalid whole text (no owner window).
  void ReportInvalid() const;
};

}  // namespace model
