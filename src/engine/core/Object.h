#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Base of everything that lives in a scene (objects and components). It carries a life anchor
// that every Ref<T> watches: destroying the object kills the anchor, so old references test
// as none instead of dangling.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the run, increasing in creation order; zero is never used.
  std::uint64_t instanceId() const { return id_; }

 private:
  template <class T>
  friend class Ref;
  std::shared_ptr<char> anchor_;
  std::uint64_t id_;
};

// Thrown when code reaches through a reference whose object is gone.
class MissingObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A weak handle to a scene object or component. Tests false once its target is destroyed
// (at once or at the end of the frame) or its scene is unloaded.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}              // NOLINT: a null reference reads naturally as nullptr
  Ref(T* target) : target_(target) {  // NOLINT: implicit from a raw pointer, as handles are
    if (target) anchor_ = static_cast<const Object*>(target)->anchor_;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

  T* get() const { return anchor_.expired() ? nullptr : target_; }
  bool alive() const { return !anchor_.expired(); }
  explicit operator bool() const { return alive(); }

  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

  void reset() {
    target_ = nullptr;
    anchor_.reset();
  }

 private:
  T* Checked() const {
    T* p = get();
    if (!p) throw MissingObjectError("the object behind this reference has been destroyed");
    return p;
  }

  T* target_ = nullptr;
  std::weak_ptr<char> anchor_;
};

}  // namespace engine
