#pragma once
// The check of a typed file name: keystroke by keystroke only the 79 characters
// of FileNameChars get in (letters shown upper case), and the whole text must
// have the form NAME[.EXT] with a name of 1 to 8 characters and an extension
// of at most 3.

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// True for the characters a DOS file name may hold: ! # $ % & ' ( ) - . 0-9
// @ A-Z ^ _ ` a-z { } ~
bool IsFileNameChar(unsigned char c);

// What is wrong with a whole typed file name, the first fault found.
enum class FileNameFault : std::uint8_t {
  None,
  BadCharacter,      // one outside the allowed set
  SecondDot,         // more than one dot
  NoName,            // nothing before the dot
  NameTooLong,       // more than 8 characters before the dot
  ExtensionTooLong,  // more than 3 after it
};

class FileNameValidator {
 public:
  // text is the field's whole text after a keystroke. Accepted when every
  // character is allowed (an empty text is); text is then upper-cased, and that
  // is what the field shows. Refused texts are left as they were.
  bool CheckKeystroke(std::string& text) const;

  // None when all characters are allowed, there is at most one dot, and the
  // name before it has 1 to 8 characters and the extension at most 3.
  FileNameFault FaultOf(std::string_view text) const;
  bool CheckWhole(std::string_view text) const { return FaultOf(text) == FileNameFault::None; }
};

}  // namespace model
