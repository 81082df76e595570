#include "fake_netfw_server.h"

#include <cstdlib>
#include <map>

#include "registered_store.h"

namespace corvane::test {

LONG firewall_objects_alive = 0;

namespace {

std::optional<std::string> Variable(const char* name) {
  char value[4096] = {};
  const DWORD size = GetEnvironmentVariableA(name, value, sizeof(value));
  if (size == 0 || size >= sizeof(value)) return std::nullopt;
  return std::string(value, size);
}

// One store across every process of a test.
class StoreLock {
 public:
  StoreLock() : mutex_(CreateMutexW(nullptr, FALSE, L"corvane-fake-netfw-store")) {
    if (mutex_ != nullptr) WaitForSingleObject(mutex_, INFINITE);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
};

// The failure CORVANE_FAKE_NETFW_FAIL asks for the step, if any:
// "STEP:N:HRESULT" entries separated by semicolons.
// Whether the variable is set, asked as cheaply as the system allows: every
// call of every step asks for the failure plan.
bool IsSet(const char* name) {
  wchar_t wide[64] = {};
  for (std::size_t at = 0; name[at] != '\0' && at + 1 < std::size(wide); ++at) wide[at] = name[at];
  return GetEnvironmentVariableW(wide, nullptr, 0) != 0;
}

std::optional<std::pair<long, HRESULT>> ChosenFailure(const std::string& step) {
  if (!IsSet(kFakeNetFwFailVariable)) return std::nullopt;
  const std::optional<std::string> plan = Variable(kFakeNetFwFailVariable);
  if (!plan) return std::nullopt;
  std::size_t start = 0;
  while (start <= plan->size()) {
    std::size_t end = plan->find(';', start);
    if (end == std::string::npos) end = plan->size();
    const std::string entry = plan->substr(start, end - start);
    const std::size_t first = entry.find(':');
    const std::size_t second = entry.find(':', first == std::string::npos ? first : first + 1);
    if (second != std::string::npos && entry.substr(0, first) == step) {
      const long nth = std::strtol(entry.c_str() + first + 1, nullptr, 10);
      const auto result =
          static_cast<HRESULT>(std::strtoul(entry.c_str() + second + 1, nullptr, 0));
      return std::make_pair(nth, result);
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Counts kept in the process when there is no store to keep them.
std::map<std::string, long> process_calls;
// Every call of every step in this process, for a timing's figures.
std::map<std::string, long> calls_made;

// The store as this process last read or wrote it, and the file's size and
// time then: reading a store of hundreds of rules again for every step would
// make the tests' firewall, not the plug-in, what a timing measures.
struct CachedStore {
  std::string path;
  ULONGLONG size = 0;
  FILETIME written{};
  FakeStore store;
  bool valid = false;
};
CachedStore cache;

bool FileStamp(const std::string& path, ULONGLONG& size, FILETIME& written) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  written = data.ftLastWriteTime;
  return true;
}

bool Unchanged(const std::string& path) {
  ULONGLONG size = 0;
  FILETIME written{};
  return cache.valid && cache.path == path && FileStamp(path, size, written) &&
         size == cache.size && CompareFileTime(&written, &cache.written) == 0;
}

void Remember(const std::string& path, FakeStore store) {
  cache.valid = FileStamp(path, cache.size, cache.written);
  cache.path = path;
  cache.store = std::move(store);
}

// The file's stamp after this process wrote the cached store to it.
void Restamp() { cache.valid = FileStamp(cache.path, cache.size, cache.written); }

// The store as the file holds it now, read again only when another process
// (or the test) wrote it; nothing when it cannot be read.
FakeStore* CurrentStore(const std::string& path) {
  if (Unchanged(path)) return &cache.store;
  FakeStore store;
  if (!ReadFakeStore(path, store)) return nullptr;
  Remember(path, std::move(store));
  return &cache.store;
}

}  // namespace

std::optional<std::string> FakeStorePath() {
  if (std::optional<std::string> named = Variable(kFakeNetFwStoreVariable)) return named;
  return testfw::RegisteredStorePath();
}

bool RemovesOnlyOne() { return Variable(kFakeNetFwRemoveVariable) == std::string("one"); }

HRESULT StepResult(const std::string& step) {
  ++calls_made[step];
  const std::optional<std::pair<long, HRESULT>> failure = ChosenFailure(step);
  if (!failure) return S_OK;
  long count = 0;
  if (FakeStorePath()) {
    const HRESULT counted = ChangeStore([&](FakeStore& store) {
      count = ++store.calls[step];
      return S_OK;
    });
    if (FAILED(counted)) return counted;
  } else {
    count = ++process_calls[step];
  }
  return count == failure->first ? failure->second : S_OK;
}

long CallsMade(const char* step) {
  if (step != nullptr) {
    const auto found = calls_made.find(step);
    return found == calls_made.end() ? 0 : found->second;
  }
  long all = 0;
  for (const auto& [name, count] : calls_made) all += count;
  return all;
}

void ResetCallsMade() { calls_made.clear(); }

HRESULT ReadStore(FakeStore& store) {
  const std::optional<std::string> path = FakeStorePath();
  if (!path) return E_NOTIMPL;
  const StoreLock lock;
  const FakeStore* current = CurrentStore(*path);
  if (current == nullptr) return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
  store = *current;
  return S_OK;
}

HRESULT ChangeStore(const std::function<HRESULT(FakeStore&)>& change) {
  const std::optional<std::string> path = FakeStorePath();
  if (!path) return E_NOTIMPL;
  const StoreLock lock;
  // Changed where it is cached: copying a store of thousands of rules for
  // every step would make the tests' firewall what a timing measures.
  FakeStore* store = CurrentStore(*path);
  if (store == nullptr) return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
  const HRESULT changed = change(*store);
  if (FAILED(changed)) return changed;
  if (!WriteFakeStore(*path, *store)) {
    cache.valid = false;
    return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
  }
  Restamp();
  return changed;
}

std::string Utf8(BSTR text) {
  const int units = static_cast<int>(SysStringLen(text));
  if (units == 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

BSTR NewBstr(const std::string& text) {
  if (text.empty()) return SysAllocStringLen(L"", 0);
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  BSTR made = SysAllocStringLen(nullptr, static_cast<UINT>(count));
  if (made != nullptr) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), made, count);
  }
  return made;
}

}  // namespace corvane::test
