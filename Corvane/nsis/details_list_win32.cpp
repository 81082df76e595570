#include "nsis/details_list_win32.h"

#include <commctrl.h>

namespace corvane::nsis {

DetailsList::DetailsList(HWND installer_window) {
  // With no window the search would run over every top-level window.
  if (installer_window == nullptr) return;
  const HWND page = FindWindowEx(installer_window, nullptr, TEXT("#32770"), nullptr);
  if (page == nullptr) return;
  list_ = FindWindowEx(page, nullptr, WC_LISTVIEW, nullptr);
}

void DetailsList::Add(const TCHAR* line) const {
  if (list_ == nullptr) return;
  LVITEM item = {};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(SendMessage(list_, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<TCHAR*>(line);
  const LRESULT added = SendMessage(list_, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  if (added >= 0) SendMessage(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(added), FALSE);
}

}  // namespace corvane::nsis
