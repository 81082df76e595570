#pragma once

#include <windows.h>

namespace corvane::nsis {

// The instfiles page's details list, as NSIS's own plug-ins write to it: a
// line added at the end and scrolled into view. A silent installer has no
// window, and an installer whose page shows no list has none either; then
// nothing is written.
class DetailsList {
 public:
  explicit DetailsList(HWND installer_window);

  void Add(const TCHAR* line) const;

 private:
  HWND list_ = nullptr;
};

}  // namespace corvane::nsis
