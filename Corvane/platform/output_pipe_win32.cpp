#include "platform/output_pipe_win32.h"

namespace corvane {
namespace {

using InitializeListFn = decltype(&InitializeProcThreadAttributeList);
using UpdateListFn = decltype(&UpdateProcThreadAttribute);
using DeleteListFn = decltype(&DeleteProcThreadAttributeList);

// The handle-list functions, or null where this Windows has none.
struct HandleListFunctions {
  InitializeListFn initialize = nullptr;
  UpdateListFn update = nullptr;
  DeleteListFn remove = nullptr;
};

HandleListFunctions FindHandleListFunctions() noexcept {
  HandleListFunctions found;
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return found;
  // The casts go through FARPROC's generic type, as GetProcAddress's
  // callers must.
  found.initialize = reinterpret_cast<InitializeListFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "InitializeProcThreadAttributeList")));
  found.update = reinterpret_cast<UpdateListFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "UpdateProcThreadAttribute")));
  found.remove = reinterpret_cast<DeleteListFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "DeleteProcThreadAttributeList")));
  return found;
}

// Big enough that netsh's usual output fits at once; the pipe is read while
// it runs anyway.
constexpr DWORD kPipeBufferBytes = 64 * 1024;
// How long a wait lasts between looks at the pipe while nothing arrives.
constexpr DWORD kPollMilliseconds = 5;
// How much one look at the pipe takes while the process runs, so that a
// flood of output never keeps the wait from seeing the process end.
constexpr DWORD kMaxBytesPerLook = 1024 * 1024;

void CloseIfOpen(HANDLE& handle) noexcept {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

OutputPipe::~OutputPipe() { Close(); }

bool OutputPipe::Prepare(FailedCall& failure) noexcept {
  const HandleListFunctions functions = FindHandleListFunctions();
  if (functions.initialize == nullptr || functions.update == nullptr ||
      functions.remove == nullptr) {
    failure = {"GetProcAddress", ERROR_PROC_NOT_FOUND};
    return false;
  }
  // Neither end is inheritable yet; the child's end becomes so for the
  // start only, below.
  if (!CreatePipe(&read_end_, &write_end_, nullptr, kPipeBufferBytes)) {
    failure = {"CreatePipe", GetLastError()};
    Close();
    return false;
  }
  null_input_ = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (null_input_ == INVALID_HANDLE_VALUE) {
    null_input_ = nullptr;
    failure = {"CreateFileA NUL", GetLastError()};
    Close();
    return false;
  }
  SIZE_T size = 0;
  functions.initialize(nullptr, 1, 0, &size);
  attributes_ = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, size));
  if (attributes_ == nullptr) {
    failure = {"HeapAlloc", ERROR_NOT_ENOUGH_MEMORY};
    Close();
    return false;
  }
  if (!functions.initialize(attributes_, 1, 0, &size)) {
    failure = {"InitializeProcThreadAttributeList", GetLastError()};
    HeapFree(GetProcessHeap(), 0, attributes_);
    attributes_ = nullptr;
    Close();
    return false;
  }
  // The list points into this object, which lives until the start is over.
  inherited_[0] = write_end_;
  inherited_[1] = null_input_;
  if (!functions.update(attributes_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited_,
                        sizeof(inherited_), nullptr, nullptr)) {
    failure = {"UpdateProcThreadAttribute", GetLastError()};
    Close();
    return false;
  }
  return true;
}

bool OutputPipe::Start(const char* program, char* command_line, DWORD creation_flags,
                       STARTUPINFOA startup, PROCESS_INFORMATION& info,
                       FailedCall& failure) noexcept {
  STARTUPINFOEXA extended = {};
  extended.StartupInfo = startup;
  extended.StartupInfo.cb = sizeof(extended);
  extended.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
  extended.StartupInfo.hStdInput = null_input_;
  extended.StartupInfo.hStdOutput = write_end_;
  extended.StartupInfo.hStdError = write_end_;
  extended.lpAttributeList = attributes_;
  bool started = false;
  if (!SetHandleInformation(write_end_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) ||
      !SetHandleInformation(null_input_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    failure = {"SetHandleInformation", GetLastError()};
  } else if (!CreateProcessA(program, command_line, nullptr, nullptr, TRUE,
                             creation_flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                             &extended.StartupInfo, &info)) {
    failure = {"CreateProcessA", GetLastError()};
  } else {
    started = true;
  }
  // The child holds its own copies now; ours would keep the pipe open after
  // it ends.
  CloseChildEnds();
  if (!started) Close();
  return started;
}

DWORD OutputPipe::WaitReading(HANDLE process, CapturedOutput& output) noexcept {
  DWORD wait = WAIT_FAILED;
  bool pipe_open = read_end_ != nullptr;
  for (;;) {
    const bool got_some = pipe_open && ReadAvailable(output, kMaxBytesPerLook);
    if (read_end_ == nullptr) pipe_open = false;
    // A process whose output is still arriving is looked at again at once;
    // one whose pipe has closed is simply waited for.
    wait = WaitForSingleObject(process, got_some ? 0 : pipe_open ? kPollMilliseconds : INFINITE);
    if (wait != WAIT_TIMEOUT) break;
  }
  // Whatever it wrote last is in the pipe already. A process it started may
  // still hold the write end, so this takes only what is there now.
  if (wait == WAIT_OBJECT_0 && read_end_ != nullptr) ReadAvailable(output, MAXDWORD);
  Close();
  return wait;
}

// Reads only what PeekNamedPipe says is there, at most `limit` bytes, so it
// never blocks. Closes the pipe when it has ended (ERROR_BROKEN_PIPE, every
// writer gone) or cannot be read.
bool OutputPipe::ReadAvailable(CapturedOutput& output, DWORD limit) noexcept {
  DWORD available = 0;
  if (!PeekNamedPipe(read_end_, nullptr, 0, nullptr, &available, nullptr)) {
    CloseIfOpen(read_end_);
    return false;
  }
  if (available > limit) available = limit;
  bool got_some = false;
  char chunk[4096];
  while (available > 0) {
    const DWORD wanted = available < sizeof(chunk) ? available : DWORD{sizeof(chunk)};
    DWORD got = 0;
    if (!ReadFile(read_end_, chunk, wanted, &got, nullptr) || got == 0) {
      CloseIfOpen(read_end_);
      break;
    }
    output.Add(chunk, got);
    got_some = true;
    available -= got < available ? got : available;
  }
  return got_some;
}

void OutputPipe::CloseChildEnds() noexcept {
  CloseIfOpen(write_end_);
  CloseIfOpen(null_input_);
  if (attributes_ != nullptr) {
    const HandleListFunctions functions = FindHandleListFunctions();
    if (functions.remove != nullptr) functions.remove(attributes_);
    HeapFree(GetProcessHeap(), 0, attributes_);
    attributes_ = nullptr;
  }
}

void OutputPipe::Close() noexcept {
  CloseChildEnds();
  CloseIfOpen(read_end_);
}

}  // namespace corvane
