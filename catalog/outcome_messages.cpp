/*
 * Words the results of file work, of adding an entry and of the file-name check, and shows them as
 * errors. The MessageText overloads only compose strings, with an empty one meaning there is
 * nothing to tell. The showing functions all go through Show, which drops empty text, so callers
 * can pass on any outcome without first sorting out the silent ones.
 */
#include "catalog/outcome_messages.h"

#include "model/catalog_collections.h"
#include "platform/path_limit.h"
#include "platform/program_identity.h"

namespace catalog {
namespace {

using Kind = model::FileOutcome::Kind;

void Show(platform::Window* owner, const std::string& text) {
  if (!text.empty()) platform::ReportError(owner, text);
}

std::string OnlyTheFirst(std::string_view heading, std::string_view path) {
  return std::string(heading) + "\r" + std::string(path) + "\rOnly the first " +
         std::to_string(model::kMaxCollectionItems) + " were read.";
}

}  // namespace

std::string MessageText(const model::FileOutcome& outcome) {
  const bool map = outcome.File == model::FileKind::MapList;
  switch (outcome.What) {
    case Kind::Done:
    case Kind::NotOpened:
    case Kind::Cancelled: return {};
    case Kind::PathTooLong:
      return platform::PathTooLongText(outcome.Path, map ? "Map file path too long" : "Path too long");
    // The parentheses are needed: without them the path would be joined to the second text only.
    case Kind::ReadFailed: return (map ? "Error reading file\r\r" : "Error reading file\r") + outcome.Path;
    case Kind::Cut: return OnlyTheFirst(map ? "Too many map codes" : "Too many entries", outcome.Path);
    case Kind::NotCreated: return "Open error\r" + outcome.Path;
    case Kind::WriteFailed: return "Write error\r" + outcome.Path;
  }
  // Reached only by a value without a case above. Leaving out a default lets the compiler warn
  // when a new kind is not handled.
  return {};
}

std::string MessageText(model::AddOutcome outcome, std::string_view entry) {
  const std::string quoted = "Cannot add\r\"" + std::string(entry) + "\"\r";
  switch (outcome) {
    case model::AddOutcome::Added:
    case model::AddOutcome::Refused: return {};
    case model::AddOutcome::Duplicate: return quoted + "duplicate filename.";
    case model::AddOutcome::Full:
      return quoted + "the catalog is full (" + std::to_string(model::kMaxCollectionItems) + " entries).";
  }
  return {};
}

std::string InvalidFileNameText() { return "Invalid filename\rNeed \"filename[.ext]\""; }

void ShowOutcome(platform::Window* owner, const model::FileOutcome& outcome) { Show(owner, MessageText(outcome)); }

void ShowOutcomes(platform::Window* owner, const model::FileOutcomes& outcomes) {
  // Each outcome that has a text gets its own box, in list order.
  for (const model::FileOutcome& outcome : outcomes) ShowOutcome(owner, outcome);
}

void ShowOutcome(platform::Window* owner, model::AddOutcome outcome, std::string_view entry) {
  Show(owner, MessageText(outcome, entry));
}

void ShowPathTooLong(platform::Window* owner, std::string_view path) { Show(owner, platform::PathTooLongText(path)); }

// No owner, because FileNameCheck::ReportInvalid, which calls this, is given no window to pass on.
void ShowInvalidFileName() { Show(nullptr, InvalidFileNameText()); }

}  // namespace catalog
