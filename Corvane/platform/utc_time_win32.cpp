#include <windows.h>

#include "platform/utc_time.h"

namespace corvane {

UtcTime CurrentUtcTime() noexcept {
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace corvane
