#include "fake_netfw_store.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>

namespace corvane::test {
namespace {

constexpr char kHeader[] = "corvane-fake-netfw 1";

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

// Tabs, line ends and backslashes escaped, so a rule is one line of fields.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\' || at + 1 == text.size()) {
      out += text[at];
      continue;
    }
    const char next = text[++at];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(Unescaped(line.substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 0); }

bool ReadWhole(const std::string& path, std::string& bytes) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  bytes.assign(size, '\0');
  DWORD read = 0;
  const BOOL ok = size == 0 || ReadFile(file, bytes.data(), size, &read, nullptr);
  CloseHandle(file);
  return ok && read == size;
}

bool ParseRule(const std::string& line, StoredFakeRule& stored) {
  const std::vector<std::string> f = Fields(line);
  if (f.size() != 19) return false;
  FakeRule& r = stored.rule;
  stored.id = Number(f[0]);
  r.name = f[1];
  r.description = f[2];
  r.application_name = f[3];
  r.service_name = f[4];
  r.protocol = Number(f[5]);
  r.local_ports = f[6];
  r.remote_ports = f[7];
  r.icmp_types_and_codes = f[8];
  r.local_addresses = f[9];
  r.remote_addresses = f[10];
  r.direction = Number(f[11]);
  r.interface_types = f[12];
  r.enabled = f[13] == "1";
  r.grouping = f[14];
  r.profiles = Number(f[15]);
  r.edge_traversal = f[16] == "1";
  r.edge_traversal_options = Number(f[17]);
  r.action = Number(f[18]);
  return true;
}

std::string RuleLine(const StoredFakeRule& stored) {
  const FakeRule& r = stored.rule;
  std::ostringstream line;
  line << stored.id << '\t' << Escaped(r.name) << '\t' << Escaped(r.description) << '\t'
       << Escaped(r.application_name) << '\t' << Escaped(r.service_name) << '\t' << r.protocol
       << '\t' << Escaped(r.local_ports) << '\t' << Escaped(r.remote_ports) << '\t'
       << Escaped(r.icmp_types_and_codes) << '\t' << Escaped(r.local_addresses) << '\t'
       << Escaped(r.remote_addresses) << '\t' << r.direction << '\t' << Escaped(r.interface_types)
       << '\t' << (r.enabled ? 1 : 0) << '\t' << Escaped(r.grouping) << '\t' << r.profiles << '\t'
       << (r.edge_traversal ? 1 : 0) << '\t' << r.edge_traversal_options << '\t' << r.action;
  return line.str();
}

}  // namespace

bool ReadFakeStore(const std::string& path, FakeStore& store) {
  std::string bytes;
  if (!ReadWhole(path, bytes)) return false;
  std::istringstream lines(bytes);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return false;
  FakeStore read;
  if (!std::getline(lines, line)) return false;
  read.next_id = Number(line);
  if (!std::getline(lines, line)) return false;
  const std::vector<std::string> calls = Fields(line);
  for (std::size_t at = 0; at + 1 < calls.size(); at += 2)
    read.calls[calls[at]] = Number(calls[at + 1]);
  while (std::getline(lines, line)) {
    StoredFakeRule stored;
    if (!ParseRule(line, stored)) return false;
    read.rules.push_back(std::move(stored));
  }
  store = std::move(read);
  return true;
}

bool WriteFakeStore(const std::string& path, const FakeStore& store) {
  std::string bytes = std::string(kHeader) + "\n" + std::to_string(store.next_id) + "\n";
  std::string calls;
  for (const auto& [step, count] : store.calls) {
    if (!calls.empty()) calls += '\t';
    calls += Escaped(step) + '\t' + std::to_string(count);
  }
  bytes += calls + "\n";
  for (const StoredFakeRule& stored : store.rules) bytes += RuleLine(stored) + "\n";
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

bool SameRuleName(const std::string& left, const std::string& right) {
  const std::wstring a = Wide(left);
  const std::wstring b = Wide(right);
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::string Describe(const FakeRule& rule) { return RuleLine({0, rule}).substr(2); }

}  // namespace corvane::test
