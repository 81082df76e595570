#pragma once

#include <windows.h>

#include "platform/system_error.h"

namespace corvane {

// The functions that build a start's attribute list. They are newer than the
// oldest Windows the plug-in runs on, so they are looked up, once per start;
// null where this Windows has none.
struct AttributeListFunctions {
  decltype(&InitializeProcThreadAttributeList) initialize = nullptr;
  decltype(&UpdateProcThreadAttribute) update = nullptr;
  decltype(&DeleteProcThreadAttributeList) remove = nullptr;

  bool Found() const noexcept {
    return initialize != nullptr && update != nullptr && remove != nullptr;
  }
};

AttributeListFunctions FindAttributeListFunctions() noexcept;

// Owns an initialised attribute list with room for one attribute, and
// deletes and frees it when it goes.
class AttributeList {
 public:
  AttributeList() noexcept = default;
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  ~AttributeList() { reset(); }

  // Allocates and initialises the list; on failure says which step failed
  // and holds nothing.
  bool Create(const AttributeListFunctions& functions, FailedCall& failure) noexcept;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const noexcept { return list_; }
  void reset() noexcept;

 private:
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;  // initialised whenever set
  decltype(&DeleteProcThreadAttributeList) remove_ = nullptr;
};

}  // namespace corvane
