#pragma once

#include <windows.h>

#include "platform/unique_owner.h"

namespace corvane {

// A kernel handle. INVALID_HANDLE_VALUE, which CreateFile gives on failure,
// is held as no handle at all.
struct KernelHandleTraits {
  using Value = HANDLE;
  static Value None() noexcept { return nullptr; }
  static Value Held(Value handle) noexcept {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }
  static void Close(Value handle) noexcept { CloseHandle(handle); }
};

using UniqueHandle = UniqueOwner<KernelHandleTraits>;

}  // namespace corvane
