#include "fake_netfw_store.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "wide_text_win32.h"

namespace corvane::test {
namespace {

constexpr char kHeader[] = "corvane-fake-netfw 1";

using testfw::Wide;

// Tabs, line ends and backslashes escaped, so a rule is one line of fields.
void AppendEscaped(const std::string& text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string Escaped(const std::string& text) {
  std::string out;
  AppendEscaped(text, out);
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

// A whole field as a number, or false.
bool StrictNumber(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text.c_str(), &end, 0);
  return *end == '\0' && errno == 0;
}

bool ReadWhole(const std::string& path, std::string& bytes, bool& missing) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  missing = file == INVALID_HANDLE_VALUE &&
            (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  bytes.assign(size, '\0');
  DWORD read = 0;
  const BOOL ok = size == 0 || ReadFile(file, bytes.data(), size, &read, nullptr);
  CloseHandle(file);
  return ok && read == size;
}

// The rule's properties from fields[first...]; what is wrong, or nothing.
std::string ParseRule(const std::vector<std::string>& f, std::size_t first, FakeRule& r) {
  const std::size_t columns = std::size(kFakeRuleColumns);
  if (f.size() != first + columns) {
    return std::to_string(f.size()) + " fields, not " + std::to_string(first + columns);
  }
  std::string wrong;
  const auto number = [&](std::size_t at, long& value) {
    if (!wrong.empty() || StrictNumber(f[first + at], value)) return;
    wrong = std::string(kFakeRuleColumns[at]) + " \"" + f[first + at] + "\" is no number";
  };
  const auto flag = [&](std::size_t at, bool& value) {
    value = f[first + at] == "1";
    if (!wrong.empty() || value || f[first + at] == "0") return;
    wrong = std::string(kFakeRuleColumns[at]) + " \"" + f[first + at] + "\" is neither 0 nor 1";
  };
  r.name = f[first + 0];
  r.description = f[first + 1];
  r.application_name = f[first + 2];
  r.service_name = f[first + 3];
  number(4, r.protocol);
  r.local_ports = f[first + 5];
  r.remote_ports = f[first + 6];
  r.icmp_types_and_codes = f[first + 7];
  r.local_addresses = f[first + 8];
  r.remote_addresses = f[first + 9];
  number(10, r.direction);
  r.interface_types = f[first + 11];
  flag(12, r.enabled);
  r.grouping = f[first + 13];
  number(14, r.profiles);
  flag(15, r.edge_traversal);
  number(16, r.edge_traversal_options);
  number(17, r.action);
  return wrong;
}

// Appended field by field: a store of thousands of rules is written at every
// change.
void AppendRuleFields(const FakeRule& r, std::string& line) {
  const auto text = [&](const std::string& field) {
    AppendEscaped(field, line);
    line += '\t';
  };
  const auto number = [&](long field) {
    line += std::to_string(field);
    line += '\t';
  };
  text(r.name);
  text(r.description);
  text(r.application_name);
  text(r.service_name);
  number(r.protocol);
  text(r.local_ports);
  text(r.remote_ports);
  text(r.icmp_types_and_codes);
  text(r.local_addresses);
  text(r.remote_addresses);
  number(r.direction);
  text(r.interface_types);
  number(r.enabled ? 1 : 0);
  text(r.grouping);
  number(r.profiles);
  number(r.edge_traversal ? 1 : 0);
  number(r.edge_traversal_options);
  line += std::to_string(r.action);
}

void AppendRuleLine(const StoredFakeRule& stored, std::string& line) {
  line += std::to_string(stored.id);
  line += '\t';
  AppendRuleFields(stored.rule, line);
}

std::string RuleFields(const FakeRule& r) {
  std::string line;
  AppendRuleFields(r, line);
  return line;
}

std::string RuleLine(const StoredFakeRule& stored) {
  std::string line;
  AppendRuleLine(stored, line);
  return line;
}

// The text's lines, a CR before each line end dropped.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string AtLine(std::size_t index, const std::string& wrong) {
  return "line " + std::to_string(index + 1) + ": " + wrong;
}

}  // namespace

bool ReadFakeStore(const std::string& path, FakeStore& store) {
  std::string error;
  return ReadFakeStore(path, store, error);
}

bool ReadFakeStore(const std::string& path, FakeStore& store, std::string& error) {
  std::string bytes;
  bool missing = false;
  if (!ReadWhole(path, bytes, missing)) {
    if (!missing) {
      error = "cannot be read (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    store = {};
    return true;
  }
  return ParseFakeStore(bytes, store, error);
}

bool ParseFakeStore(const std::string& text, FakeStore& store, std::string& error) {
  const std::vector<std::string> lines = TextLines(text);
  FakeStore read;
  if (lines.empty()) {
    store = read;
    return true;
  }
  if (lines[0] != kHeader) {
    error = AtLine(0, std::string("not \"") + kHeader + "\"");
    return false;
  }
  if (lines.size() < 3) {
    error = AtLine(lines.size(), "missing: the next rule's id and the call counts come first");
    return false;
  }
  if (!StrictNumber(lines[1], read.next_id)) {
    error = AtLine(1, "the next rule's id \"" + lines[1] + "\" is no number");
    return false;
  }
  const std::vector<std::string> calls = Fields(lines[2]);
  for (std::size_t at = 0; at + 1 < calls.size(); at += 2)
    read.calls[calls[at]] = Number(calls[at + 1]);
  for (std::size_t at = 3; at < lines.size(); ++at) {
    const std::vector<std::string> fields = Fields(lines[at]);
    StoredFakeRule stored;
    std::string wrong = ParseRule(fields, 1, stored.rule);
    if (wrong.empty() && !StrictNumber(fields[0], stored.id)) wrong = "the id is no number";
    if (!wrong.empty()) {
      error = AtLine(at, wrong);
      return false;
    }
    read.rules.push_back(std::move(stored));
  }
  store = std::move(read);
  return true;
}

std::string FakeRuleTsv(const FakeRule& rule) { return RuleFields(rule); }

bool ParseFakeRulesTsv(const std::string& text, std::vector<FakeRule>& rules, std::string& error) {
  const std::vector<std::string> lines = TextLines(text);
  std::vector<FakeRule> read;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].empty() || lines[at][0] == '#') continue;
    FakeRule rule;
    const std::string wrong = ParseRule(Fields(lines[at]), 0, rule);
    if (!wrong.empty()) {
      error = AtLine(at, wrong);
      return false;
    }
    read.push_back(std::move(rule));
  }
  rules = std::move(read);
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
  for (const StoredFakeRule& stored : store.rules) {
    AppendRuleLine(stored, bytes);
    bytes += '\n';
  }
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
