#pragma once
// The one place where what the model tells becomes the window program's
// words: each text, and the error box that shows it (caption ProgramName,
// stop icon, OK). qorvel has words of its own and does not use these.

#include <string>
#include <string_view>

#include "model/catalog_store.h"
#include "model/file_outcome.h"

namespace platform {
class Window;
}

namespace catalog {

// Empty for what the window passes over in silence: a file that went well,
// or one that could not be opened (a new catalog, a catalog without a map file).
std::string MessageText(const model::FileOutcome& outcome);
// Empty for an entry that was added, or for a refusal nobody can act on.
std::string MessageText(model::AddOutcome outcome, std::string_view entry);
std::string InvalidFileNameText();

// Each shows its text, when there is one, owned by owner (which may be null).
void ShowOutcome(platform::Window* owner, const model::FileOutcome& outcome);
void ShowOutcomes(platform::Window* owner, const model::FileOutcomes& outcomes);
void ShowOutcome(platform::Window* owner, model::AddOutcome outcome, std::string_view entry);
void ShowPathTooLong(platform::Window* owner, std::string_view path);
void ShowInvalidFileName();

}  // namespace catalog
