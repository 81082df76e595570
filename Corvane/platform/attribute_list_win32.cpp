#include "platform/attribute_list_win32.h"

namespace corvane {
namespace {

// The casts go through FARPROC's generic type, as GetProcAddress's callers
// must.
template <typename Function>
void Find(HMODULE module, const char* name, Function& function) noexcept {
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

AttributeListFunctions FindAttributeListFunctions() noexcept {
  AttributeListFunctions found;
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return found;
  Find(kernel, "InitializeProcThreadAttributeList", found.initialize);
  Find(kernel, "UpdateProcThreadAttribute", found.update);
  Find(kernel, "DeleteProcThreadAttributeList", found.remove);
  return found;
}

bool AttributeList::Create(const AttributeListFunctions& functions, FailedCall& failure) noexcept {
  reset();
  SIZE_T size = 0;
  functions.initialize(nullptr, 1, 0, &size);
  void* memory = HeapAlloc(GetProcessHeap(), 0, size);
  if (memory == nullptr) {
    failure = {"HeapAlloc", ERROR_NOT_ENOUGH_MEMORY};
    return false;
  }
  const auto list = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memory);
  if (!functions.initialize(list, 1, 0, &size)) {
    failure = {"InitializeProcThreadAttributeList", GetLastError()};
    HeapFree(GetProcessHeap(), 0, memory);
    return false;
  }
  list_ = list;
  remove_ = functions.remove;
  return true;
}

void AttributeList::reset() noexcept {
  if (list_ == nullptr) return;
  remove_(list_);
  HeapFree(GetProcessHeap(), 0, list_);
  list_ = nullptr;
}

}  // namespace corvane
