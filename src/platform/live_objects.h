// Live objects by small id. Where a handle must pass through a file or a setup value (the
// host's open client file in the setup block), the owner registers the object and passes its
// id; the reader looks the id up and gets the object only while it is registered and only as
// the type it was registered as. A number read from a file is never turned into an address.
#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>

namespace kx {

class LiveObjects {
 public:
  // Registers the object; its id (never 0, never reused in this process).
  template <typename T>
  static uint32_t Add(T* object) {
    return AddErased(object, typeid(T));
  }
  // The object of the id, or null when the id is not registered or names another type.
  template <typename T>
  static T* Find(uint32_t id) {
    return static_cast<T*>(FindErased(id, typeid(T)));
  }
  // Unregisters the id (nothing for an unknown id).
  static void Remove(uint32_t id);

 private:
  static uint32_t AddErased(void* object, std::type_index type);
  static void* FindErased(uint32_t id, std::type_index type);
};

// Registers an object for the life of the scope.
template <typename T>
class LiveObjectId {
 public:
  explicit LiveObjectId(T* object) : id_(object ? LiveObjects::Add(object) : 0) {}
  ~LiveObjectId() {
    if (id_) LiveObjects::Remove(id_);
  }
  LiveObjectId(const LiveObjectId&) = delete;
  LiveObjectId& operator=(const LiveObjectId&) = delete;
  uint32_t id() const { return id_; }

 private:
  uint32_t id_;
};

}  // namespace kx
