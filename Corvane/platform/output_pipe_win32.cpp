#include "platform/output_pipe_win32.h"

namespace corvane {
namespace {

// Big enough that netsh's usual output fits at once; the pipe is read while
// it runs anyway.
constexpr DWORD kPipeBufferBytes = 64 * 1024;

bool Failed(FailedCall& failure, const char* call) noexcept {
  failure = {call, GetLastError()};
  return false;
}

}  // namespace

bool OutputPipe::Prepare(FailedCall& failure) noexcept {
  const AttributeListFunctions functions = FindAttributeListFunctions();
  if (!functions.Found()) {
    failure = {"GetProcAddress", ERROR_PROC_NOT_FOUND};
    return false;
  }
  // Neither end is inheritable yet; the child's ends become so for the start
  // only.
  if (!CreatePipe(read_end_.put(), write_end_.put(), nullptr, kPipeBufferBytes)) {
    return Failed(failure, "CreatePipe");
  }
  null_input_.reset(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!null_input_) return Failed(failure, "CreateFileA NUL");
  if (!attributes_.Create(functions, failure)) return false;
  // The list keeps a pointer to this array, which lives as long as it does.
  inherited_[0] = write_end_.get();
  inherited_[1] = null_input_.get();
  if (!functions.update(attributes_.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited_,
                        sizeof(inherited_), nullptr, nullptr)) {
    return Failed(failure, "UpdateProcThreadAttribute");
  }
  return true;
}

template <typename Form>
bool OutputPipe::StartAs(const typename Form::Char* program, typename Form::Char* command_line,
                         DWORD creation_flags, const typename Form::StartupInfo& startup,
                         PROCESS_INFORMATION& info, FailedCall& failure) noexcept {
  typename Form::StartupInfoEx extended = {};
  extended.StartupInfo = startup;
  extended.StartupInfo.cb = sizeof(extended);
  extended.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
  extended.StartupInfo.hStdInput = null_input_.get();
  extended.StartupInfo.hStdOutput = write_end_.get();
  extended.StartupInfo.hStdError = write_end_.get();
  extended.lpAttributeList = attributes_.get();
  bool started = false;
  if (!SetHandleInformation(write_end_.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) ||
      !SetHandleInformation(null_input_.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    Failed(failure, "SetHandleInformation");
  } else if (!Form::Create(program, command_line, TRUE,
                           creation_flags | EXTENDED_STARTUPINFO_PRESENT, extended.StartupInfo,
                           info)) {
    Failed(failure, Form::kCall);
  } else {
    started = true;
  }
  // The child holds its own copies now; ours would keep the pipe open after
  // it ends.
  attributes_.reset();
  write_end_.reset();
  null_input_.reset();
  return started;
}

bool OutputPipe::Start(const char* program, char* command_line, DWORD creation_flags,
                       const STARTUPINFOA& startup, PROCESS_INFORMATION& info,
                       FailedCall& failure) noexcept {
  return StartAs<AnsiStart>(program, command_line, creation_flags, startup, info, failure);
}

bool OutputPipe::Start(const wchar_t* program, wchar_t* command_line, DWORD creation_flags,
                       const STARTUPINFOW& startup, PROCESS_INFORMATION& info,
                       FailedCall& failure) noexcept {
  return StartAs<WideStart>(program, command_line, creation_flags, startup, info, failure);
}

OutputPipe::Look OutputPipe::ReadAvailable(CapturedOutput& output, DWORD limit) noexcept {
  DWORD available = 0;
  if (!read_end_ || !PeekNamedPipe(read_end_.get(), nullptr, 0, nullptr, &available, nullptr)) {
    read_end_.reset();
    return Look::kEnded;
  }
  if (available > limit) available = limit;
  Look look = Look::kNothingYet;
  char chunk[4096];
  while (available > 0) {
    const DWORD wanted = available < sizeof(chunk) ? available : DWORD{sizeof(chunk)};
    DWORD got = 0;
    if (!ReadFile(read_end_.get(), chunk, wanted, &got, nullptr) || got == 0) {
      read_end_.reset();
      return Look::kEnded;
    }
    output.Add(chunk, got);
    look = Look::kGotSome;
    available -= got < available ? got : available;
  }
  return look;
}

}  // namespace corvane
