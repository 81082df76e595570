#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/command_line_split.h"

// Whether a command line, split as a Windows program splits it, has exactly
// the shape of a netsh firewall or advfirewall command: every quoted value one
// argument, the keywords where they belong, the port a number from 1 to
// 65535 (in the advanced firewall a list of ports and ranges, or any, or an
// ICMP protocol without a port; a program alone or on a protocol and perhaps
// ports), an advanced firewall rule named and not
// "all", no "|" in what the firewall refuses it in, its options' clauses in
// order and their values as netsh takes them.
namespace corvane::shape {

class Tokens {
 public:
  explicit Tokens(const std::string& line) : tokens_(SplitCommandLine(line)) {}

  bool Take(const char* expected) {
    if (at_ >= tokens_.size() || tokens_[at_] != expected) return false;
    ++at_;
    return true;
  }
  bool TakeOneOf(std::initializer_list<const char*> choices) {
    for (const char* choice : choices) {
      if (Take(choice)) return true;
    }
    return false;
  }
  bool TakeValue(std::string* value = nullptr) {
    if (at_ >= tokens_.size()) return false;
    if (value != nullptr) *value = tokens_[at_];
    ++at_;
    return true;
  }
  bool AtEnd() const { return at_ == tokens_.size(); }
  // A `key=value` token; the value as the program sees it.
  bool TakeKeyValue(const std::string& key, std::string* value) {
    if (at_ >= tokens_.size() || tokens_[at_].rfind(key + "=", 0) != 0) return false;
    *value = tokens_[at_++].substr(key.size() + 1);
    return true;
  }

 private:
  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
};

// Decimal digits of a value from 1 to 65535; leading zeros are digits too.
inline bool IsPort(const std::string& port) {
  if (port.empty()) return false;
  unsigned long value = 0;
  for (const char digit : port) {
    if (digit < '0' || digit > '9') return false;
    value = std::min(value * 10 + static_cast<unsigned long>(digit - '0'), 65536ul);
  }
  return value >= 1 && value <= 65535;
}

// The quoted values of the command line must come out of the split exactly as
// they went into the command: the raw line holds each one between quotes.
inline bool QuotedValueIntact(const std::string& line, const std::string& label,
                              const std::string& value) {
  return line.find(label + " = \"" + value + "\"") != std::string::npos;
}

inline bool IsAnyInAnyCase(const std::string& name) {
  return name.size() == 3 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'n' &&
         (name[2] | 0x20) == 'y';
}

inline bool IsAllInAnyCase(const std::string& name) {
  return name.size() == 3 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'l' &&
         (name[2] | 0x20) == 'l';
}

// The advanced firewall's port list: ports and LOW-HIGH ranges (LOW not
// above HIGH) separated by commas; "any" where it is allowed.
inline bool IsPortList(const std::string& list, bool any_allowed) {
  if (list == "any") return any_allowed;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string item = list.substr(from, comma - from);
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      if (!IsPort(item)) return false;
    } else {
      const std::string low = item.substr(0, dash);
      const std::string high = item.substr(dash + 1);
      if (!IsPort(low) || !IsPort(high) || std::stoul(low) > std::stoul(high)) return false;
    }
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// A quoted key="value" clause: a value, and intact in the raw line.
inline bool QuotedClauseIntact(const std::string& line, const std::string& key,
                               const std::string& value) {
  return line.find(key + "=\"" + value + "\"") != std::string::npos;
}

// icmpv4 or icmpv6, alone or with :TYPE,CODE, each a value up to 255 without
// leading zeros, the code also any.
inline bool IsIcmpProtocol(const std::string& protocol) {
  if (protocol.rfind("icmpv4", 0) != 0 && protocol.rfind("icmpv6", 0) != 0) return false;
  if (protocol.size() == 6) return true;
  const std::size_t comma = protocol.find(',');
  if (protocol[6] != ':' || comma == std::string::npos) return false;
  const auto is_byte = [](const std::string& number) {
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0')) {
      return false;
    }
    for (const char digit : number) {
      if (digit < '0' || digit > '9') return false;
    }
    return std::stoul(number) <= 255;
  };
  const std::string code = protocol.substr(comma + 1);
  return is_byte(protocol.substr(7, comma - 7)) && (code == "any" || is_byte(code));
}

inline bool HoldsPipe(const std::string& value) { return value.find('|') != std::string::npos; }

// any; or a non-empty list of domain, private and public in that order (a
// code's profile, a list of profile words, or the active profiles).
inline bool IsProfileList(const std::string& profiles) {
  if (profiles == "any") return true;
  const char* order[] = {"domain", "private", "public"};
  std::size_t next = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = profiles.find(',', from);
    const std::string name = profiles.substr(from, comma - from);
    while (next < 3 && name != order[next]) ++next;
    if (next == 3) return false;
    ++next;
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// netsh.exe advfirewall firewall add|delete rule name="N" dir=in ...
inline bool IsWellFormedAdvancedCommand(const std::string& line) {
  Tokens tokens(line);
  if (!tokens.Take("netsh.exe") || !tokens.Take("advfirewall") || !tokens.Take("firewall")) {
    return false;
  }
  const bool add = tokens.Take("add");
  if (!add && !tokens.Take("delete")) return false;
  std::string name;
  if (!tokens.Take("rule") || !tokens.TakeKeyValue("name", &name) || name.empty() ||
      IsAllInAnyCase(name) || HoldsPipe(name) ||
      line.find("name=\"" + name + "\"") == std::string::npos) {
    return false;
  }
  const bool outbound = tokens.Take("dir=out");
  if (!outbound && !tokens.Take("dir=in")) return false;
  if (add && !tokens.TakeOneOf({"action=allow", "action=block"})) return false;
  std::string value;
  bool program = false;
  bool protocol = false;
  bool ports = false;
  if (tokens.TakeKeyValue("program", &value)) {
    if (line.find("program=\"" + value + "\"") == std::string::npos) return false;
    program = true;
    // A program's rule may be narrowed to one protocol, and then to ports.
    protocol = tokens.TakeOneOf({"protocol=TCP", "protocol=UDP"});
    if (protocol && tokens.TakeKeyValue("localport", &value)) {
      if (!IsPortList(value, true)) return false;
      ports = true;
    }
  } else if (tokens.TakeOneOf({"protocol=TCP", "protocol=UDP"})) {
    if (!tokens.TakeKeyValue("localport", &value) || !IsPortList(value, true)) return false;
    protocol = ports = true;
  } else if (!tokens.TakeKeyValue("protocol", &value) || !IsIcmpProtocol(value)) {
    return false;  // an ICMP rule is one rule with no port
  }
  if (add) {
    if (!tokens.TakeOneOf({"enable=yes", "enable=no"}) || !tokens.TakeKeyValue("profile", &value) ||
        !IsProfileList(value)) {
      return false;
    }
    // Every add says which remote addresses it takes: none falls to a default.
    if (!tokens.TakeKeyValue("remoteip", &value)) return false;
    const bool keyword = value == "any" || value == "localsubnet";
    if (!keyword && (value.empty() || HoldsPipe(value) ||
                     line.find("remoteip=\"" + value + "\"") == std::string::npos)) {
      return false;
    }
    // The options' clauses, each at most once and in this order; remote
    // ports belong to a TCP or UDP rule.
    const bool remote_ports = tokens.TakeKeyValue("remoteport", &value);
    if (remote_ports && (!protocol || !IsPortList(value, false))) return false;
    if (tokens.TakeKeyValue("service", &value) &&
        (value.empty() || value == "*" || IsAnyInAnyCase(value) || HoldsPipe(value) ||
         !QuotedClauseIntact(line, "service", value))) {
      return false;
    }
    if (tokens.TakeKeyValue("description", &value) &&
        (value.empty() || HoldsPipe(value) || !QuotedClauseIntact(line, "description", value))) {
      return false;
    }
    if (tokens.TakeKeyValue("localip", &value) &&
        (value.empty() || HoldsPipe(value) || !QuotedClauseIntact(line, "localip", value))) {
      return false;
    }
    if (tokens.TakeKeyValue("interfacetype", &value) && value != "any" && value != "wireless" &&
        value != "lan" && value != "ras") {
      return false;
    }
    // Edge traversal is inbound only; deferring to the program needs one.
    if (tokens.TakeKeyValue("edge", &value)) {
      const bool defers = value == "deferapp" || value == "deferuser";
      if (outbound || (!defers && value != "yes" && value != "no") ||
          (defers && (!program || ports || remote_ports))) {
        return false;
      }
    }
  }
  return tokens.AtEnd();
}

inline bool IsWellFormedCommand(const std::string& line) {
  if (line.rfind("netsh.exe advfirewall ", 0) == 0) return IsWellFormedAdvancedCommand(line);
  Tokens tokens(line);
  if (!tokens.Take("netsh.exe") || !tokens.Take("firewall")) return false;
  const bool add = tokens.Take("add");
  if (!add && !tokens.Take("delete")) return false;
  if (tokens.Take("allowedprogram")) {
    std::string program;
    if (!tokens.Take("program") || !tokens.Take("=") || !tokens.TakeValue(&program)) return false;
    if (!QuotedValueIntact(line, "program", program)) return false;
  } else {
    std::string port;
    if (!tokens.Take("portopening") || !tokens.Take("protocol") || !tokens.Take("=") ||
        !tokens.TakeOneOf({"TCP", "UDP", "ALL"}) || !tokens.Take("port") || !tokens.Take("=") ||
        !tokens.TakeValue(&port) || !IsPort(port)) {
      return false;
    }
  }
  if (add) {
    std::string name;
    if (!tokens.Take("name") || !tokens.Take("=") || !tokens.TakeValue(&name)) return false;
    if (!QuotedValueIntact(line, "name", name)) return false;
    if (tokens.Take("scope")) {
      if (!tokens.Take("=")) return false;
      if (tokens.Take("CUSTOM")) {
        std::string addresses;
        if (!tokens.Take("addresses") || !tokens.Take("=") || !tokens.TakeValue(&addresses)) {
          return false;
        }
        if (!QuotedValueIntact(line, "addresses", addresses)) return false;
      } else if (!tokens.TakeOneOf({"ALL", "SUBNET"})) {
        return false;
      }
    }
  }
  return tokens.Take("profile") && tokens.Take("=") &&
         tokens.TakeOneOf({"CURRENT", "DOMAIN", "STANDARD", "ALL"}) && tokens.AtEnd();
}

}  // namespace corvane::shape
