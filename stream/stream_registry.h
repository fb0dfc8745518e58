#pragma once
// The classes that can travel through an object stream: each registered class
// has a type id, a reading factory (the class's reading constructor, possibly
// with some context captured) and, through Streamable, a writing operation.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace stream {

class ObjectStream;

// An object that an object stream can write. Its class is found in the registry
// by its dynamic type, so a derived class needs a registration of its own.
class Streamable {
 public:
  virtual ~Streamable() = default;
  // Writes the object's record: the base classes' fields first.
  virtual void Write(ObjectStream& out) const = 0;
};

using StreamReader = std::function<std::unique_ptr<Streamable>(ObjectStream& in)>;

class StreamRegistry {
 public:
  // Registering id 0, an id twice or a class twice is a fault of the program:
  // it stops with a message on stderr.
  void Register(std::uint16_t id, std::type_index type, StreamReader reader);

  // Registers T under id, read by reader.
  template <class T, class Reader>
  void Register(std::uint16_t id, Reader reader) {
    Register(id, std::type_index(typeid(T)),
             [reader = std::move(reader)](ObjectStream& in) -> std::unique_ptr<Streamable> { return reader(in); });
  }
  // Registers T under id, read by its constructor T(ObjectStream&).
  template <class T>
  void Register(std::uint16_t id) {
    Register<T>(id, [](ObjectStream& in) { return std::make_unique<T>(in); });
  }

  // Null when id is not registered.
  const StreamReader* ReaderFor(std::uint16_t id) const;
  // 0 when the class is not registered.
  std::uint16_t IdOf(std::type_index type) const;
  std::uint16_t IdOf(const Streamable& object) const { return IdOf(std::type_index(typeid(object))); }

 private:
  std::map<std::uint16_t, StreamReader> readers_;
  std::map<std::type_index, std::uint16_t> ids_;
};

}  // namespace stream
