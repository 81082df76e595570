// The NSIS plug-in's exports, with ExDLL's signature (cdecl):
//   Corvane::Add /NAME "Acme Server" /PROGRAM "$INSTDIR\server.exe" /END
//   Pop $0
// Exists pushes the number of matches first, then the status.
#include "nsis/nsis_call_win32.h"

namespace {

UINT_PTR StayLoaded(NSPIM /*message*/) { return 0; }

// EXDLL_INIT, with its conversion said; and the plug-in kept loaded until
// the installer ends (NSIS unloads a plug-in after each call unless it
// registers a callback), so that Corvane::Why still knows the last call.
void SetUp(int string_size, LPTSTR variables, stack_t** stacktop, extra_parameters* extra) {
  g_stringsize = static_cast<unsigned int>(string_size);
  g_stacktop = stacktop;
  g_variables = variables;
  // Installers from before NSIS 2.42 have no callback field to read.
  HMODULE self = nullptr;
  if (extra != nullptr && extra->exec_flags != nullptr &&
      extra->exec_flags->plugin_api_version >= NSISPIAPIVER_1_0 &&
      extra->RegisterPluginCallback != nullptr &&
      GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&StayLoaded), &self)) {
    extra->RegisterPluginCallback(self, &StayLoaded);
  }
}

void Call(corvane::nsis::RuleAction action, HWND installer_window, int string_size,
          LPTSTR variables, stack_t** stacktop, extra_parameters* extra) {
  SetUp(string_size, variables, stacktop, extra);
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

extern "C" void __cdecl State(HWND installer_window, int string_size, LPTSTR variables,
                              stack_t** stacktop, extra_parameters* extra) {
  SetUp(string_size, variables, stacktop, extra);
  corvane::nsis::RunNsisState(installer_window, extra);
}

extern "C" void __cdecl Why(HWND /*installer_window*/, int string_size, LPTSTR variables,
                            stack_t** stacktop, extra_parameters* extra) {
  SetUp(string_size, variables, stacktop, extra);
  corvane::nsis::PushLastReason();
}

extern "C" void __cdecl WhyText(HWND /*installer_window*/, int string_size, LPTSTR variables,
                                stack_t** stacktop, extra_parameters* extra) {
  SetUp(string_size, variables, stacktop, extra);
  corvane::nsis::PushLastClosingLine();
}
