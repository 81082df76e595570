#pragma once

#include <unistd.h>

#include "platform/unique_owner.h"

namespace corvane {

// A file descriptor; a negative one, which a failed call gives, is none.
struct FileDescriptorTraits {
  using Value = int;
  static constexpr Value None() noexcept { return -1; }
  static constexpr Value Held(Value fd) noexcept { return fd < 0 ? -1 : fd; }
  static void Close(Value fd) noexcept { close(fd); }
};

using UniqueFd = UniqueOwner<FileDescriptorTraits>;

}  // namespace corvane
