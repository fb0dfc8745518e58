/*
 * Keeps two tables in step, from type id to reading factory and from class to type id. Register
 * makes all its checks before it changes either table and ends the program on a bad registration,
 * while the lookups answer null or 0 for what they don't know.
 */
#include "stream/stream_registry.h"

#include <cstdio>
#include <cstdlib>

namespace stream {
namespace {

[[noreturn]] void Fatal(const char* what, unsigned id, const char* className) {
  std::fprintf(stderr, "stream registry: %s (type id %u, class %s)\n", what, id, className);
  std::abort();
}

}  // namespace

void StreamRegistry::Register(std::uint16_t id, std::type_index type, StreamReader reader) {
  if (id == 0) Fatal("type id 0 is reserved for no object", id, type.name());
  if (!reader) Fatal("no reading factory", id, type.name());
  if (readers_.count(id) != 0) Fatal("type id registered twice", id, type.name());
  if (ids_.count(type) != 0) Fatal("class registered twice", id, type.name());
  readers_.emplace(id, std::move(reader));
  ids_.emplace(type, id);
}

const StreamReader* StreamRegistry::ReaderFor(std::uint16_t id) const {
  const auto it = readers_.find(id);
  // An unknown id is no reason to abort, as it may come from a damaged file; ObjectStream turns
  // the null into an error status.
  return it == readers_.end() ? nullptr : &it->second;
}

std::uint16_t StreamRegistry::IdOf(std::type_index type) const {
  const auto it = ids_.find(type);
  return it == ids_.end() ? 0 : it->second;
}

}  // namespace stream
