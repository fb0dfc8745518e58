#pragma once
// The process-wide registry of object-stream types, filled once at start-up.

namespace stream {
class StreamRegistry;
}  // namespace stream

namespace app {

stream::StreamRegistry& StreamTypes();
// Registers every stream type of the program; call once, before any stream is read.
void RegisterStreamTypes();

}  // namespace app
