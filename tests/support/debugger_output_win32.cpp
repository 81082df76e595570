#include "debugger_output_win32.h"

#include <windows.h>

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

namespace corvane::test {
namespace {

// The handler has no context of its own: one catcher lives at a time.
std::vector<DebugString> caught;

std::wstring Wide(const std::string& utf8) {
  const int bytes = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), units);
  return wide;
}

std::string Narrow(UINT code_page, const wchar_t* wide, std::size_t length) {
  const int units = static_cast<int>(length);
  const int size = WideCharToMultiByte(code_page, 0, wide, units, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide, units, text.data(), size, nullptr, nullptr);
  return text;
}

LONG CALLBACK Catch(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const auto length = static_cast<std::size_t>(record.ExceptionInformation[0]);
  const std::size_t without_zero = length > 0 ? length - 1 : 0;
  if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
    const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    caught.push_back({false, std::string(text, without_zero)});
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (record.ExceptionCode == static_cast<DWORD>(DBG_PRINTEXCEPTION_WIDE_C)) {
    const auto* text = reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]);
    caught.push_back({true, Narrow(CP_UTF8, text, without_zero)});
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DebuggerOutput::DebuggerOutput() {
  caught.clear();
  handler_ = AddVectoredExceptionHandler(1, &Catch);
}

DebuggerOutput::~DebuggerOutput() {
  if (handler_ != nullptr) RemoveVectoredExceptionHandler(handler_);
  caught.clear();
}

const std::vector<DebugString>& DebuggerOutput::Strings() const { return caught; }

void DebuggerOutput::Clear() { caught.clear(); }

bool SentWide(const DebugString& sent, const std::string& utf8_text) {
  if (sent.wide) return sent.text == utf8_text;
  const std::wstring wide = Wide(utf8_text);
  return sent.text == Narrow(CP_ACP, wide.data(), wide.size());
}

}  // namespace corvane::test
