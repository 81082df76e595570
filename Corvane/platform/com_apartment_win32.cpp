#include <windows.h>
// windows.h first: COM's declarations build on it.
#include <objbase.h>

#include "platform/com_apartment.h"

namespace corvane {

FailedCall CallApartment::Enter() {
  if (!entered_) {
    result_ = static_cast<std::uint32_t>(
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    entered_ = true;
  }
  const auto result = static_cast<HRESULT>(result_);
  if (SUCCEEDED(result) || result == RPC_E_CHANGED_MODE) return {};
  return {"CoInitializeEx", result_, ErrorKind::kResult};
}

void CallApartment::Leave() {
  // S_FALSE, a thread the host had initialised already, is balanced too.
  if (entered_ && SUCCEEDED(static_cast<HRESULT>(result_))) CoUninitialize();
  entered_ = false;
}

}  // namespace corvane
