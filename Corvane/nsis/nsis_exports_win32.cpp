// The NSIS plug-in's exports, with ExDLL's signature (cdecl):
//   Corvane::Add /NAME "Acme Server" /PROGRAM "$INSTDIR\server.exe" /END
//   Pop $0
// Exists pushes the number of matches first, then the status.
#include "nsis/nsis_call_win32.h"

namespace {

void Call(corvane::nsis::RuleAction action, HWND installer_window, int string_size,
          LPTSTR variables, stack_t** stacktop, extra_parameters* extra) {
  // EXDLL_INIT, with its conversion said.
  g_stringsize = static_cast<unsigned int>(string_size);
  g_stacktop = stacktop;
  g_variables = variables;
  corvane::nsis::RunNsisCall(action, installer_window, extra);
}

}  // namespace

extern "C" void __cdecl Add(HWND installer_window, int string_size, LPTSTR variables,
                            stack_t** stacktop, extra_parameters* extra) {
  Call(corvane::nsis::RuleAction::kAdd, installer_window, string_size, variables, stacktop, extra);
}

extern "C" void __cdecl Remove(HWND installer_window, int string_size, LPTSTR variables,
                               stack_t** stacktop, extra_parameters* extra) {
  Call(corvane::nsis::RuleAction::kRemove, installer_window, string_size, variables, stacktop,
       extra);
}

extern "C" void __cdecl Exists(HWND installer_window, int string_size, LPTSTR variables,
                               stack_t** stacktop, extra_parameters* extra) {
  Call(corvane::nsis::RuleAction::kExists, installer_window, string_size, variables, stacktop,
       extra);
}

extern "C" void __cdecl EnableGroup(HWND installer_window, int string_size, LPTSTR variables,
                                    stack_t** stacktop, extra_parameters* extra) {
  Call(corvane::nsis::RuleAction::kEnableGroup, installer_window, string_size, variables, stacktop,
       extra);
}

extern "C" void __cdecl DisableGroup(HWND installer_window, int string_size, LPTSTR variables,
                                     stack_t** stacktop, extra_parameters* extra) {
  Call(corvane::nsis::RuleAction::kDisableGroup, installer_window, string_size, variables, stacktop,
       extra);
}
