#pragma once

#include <utility>

namespace corvane {

// Owns one system resource (a kernel handle, a file descriptor) and closes
// it when it goes, so that a failure path is a return and not a list of
// closes. `Traits` gives the resource's type, its "none" value, how a value
// handed over is held (a failure's own value held as none) and how it is
// closed.
template <typename Traits>
class UniqueOwner {
 public:
  using Value = typename Traits::Value;

  UniqueOwner() noexcept = default;
  explicit UniqueOwner(Value value) noexcept { reset(value); }
  UniqueOwner(UniqueOwner&& other) noexcept : value_(other.release()) {}
  UniqueOwner& operator=(UniqueOwner&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueOwner(const UniqueOwner&) = delete;
  UniqueOwner& operator=(const UniqueOwner&) = delete;
  ~UniqueOwner() { reset(); }

  Value get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != Traits::None(); }
  Value release() noexcept { return std::exchange(value_, Traits::None()); }
  void reset(Value value = Traits::None()) noexcept {
    if (value_ != Traits::None()) Traits::Close(value_);
    value_ = Traits::Held(value);
  }
  // For a call that hands back a new value through a pointer.
  Value* put() noexcept {
    reset();
    return &value_;
  }

 private:
  Value value_ = Traits::None();
};

}  // namespace corvane
