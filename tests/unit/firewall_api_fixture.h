#pragma once

// What the tests of Interface 2's executing call against the rules in
// memory share: the settings and rules of their rows, an exact comparison of
// stores, and a fixture that calls with a store and reads the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_calls.h"
#include "memory_firewall.h"
#include "platform/system_error.h"
#include "test_support.h"

namespace corvane::test {

inline const std::string kServer = "C:\\Acme\\server.exe";
inline constexpr const char* kAddServer = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2";
inline constexpr const char* kDeleteServer = "1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2";
inline constexpr const char* kAddDns = "0,DNS,1,,53,2,0,,3,2";
inline constexpr const char* kDeleteDns = "1,DNS,1,,53,2,,,,2";

// What the tests' recorder gives every call: its time, process and random
// part, and so the set-aside names, "<stem> 1: Acme Server".
inline const std::string kStem = "2026-12-23T07:05:09.042Z 4242-5eed0001";
inline std::string AsideName(const std::string& kind, int count, const std::string& original) {
  return "Corvane " + kind + " " + kStem + " " + std::to_string(count) + ": " + original;
}

// The new rule kAddServer makes.
inline FirewallRule NewServerRule() {
  return {.name = "Acme Server", .application_name = kServer, .remote_addresses = "LocalSubnet"};
}

inline FirewallRule OldServerRule(std::string name = "Acme Server") {
  return {.name = std::move(name),
          .description = "from the last version",
          .application_name = kServer,
          .remote_addresses = "*"};
}

inline FirewallRule Renamed(FirewallRule rule, std::string name) {
  rule.name = std::move(name);
  return rule;
}

// The new rules kAddDns makes.
inline FirewallRule NewDnsRule(RuleProtocol protocol) {
  return {.name = "DNS", .protocol = protocol, .local_ports = "53", .remote_addresses = "*"};
}

// Rules of the same name that the server's call must leave alone, and
// others.
inline std::vector<FirewallRule> Neighbours() {
  return {
      {.name = "Acme Server", .application_name = "C:\\Other\\server.exe"},
      {.name = "Acme Server", .application_name = kServer, .direction = RuleDirection::kOut},
      {.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "5353"},
      {.name = "DNS",
       .protocol = RuleProtocol::kUdp,
       .local_ports = "53",
       .direction = RuleDirection::kOut},
      {.name = "Other", .protocol = RuleProtocol::kTcp, .local_ports = "53"},
  };
}

inline std::vector<FirewallRule> Joined(std::vector<FirewallRule> first,
                                        const std::vector<FirewallRule>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline std::string Describe(const FirewallRule& rule) {
  return "\"" + rule.name + "\" " + rule.description + " program " + rule.application_name +
         " protocol " +
         std::to_string(static_cast<std::int32_t>(rule.protocol.value_or(RuleProtocol::kAny))) +
         " ports " + rule.local_ports + " remote " + rule.remote_addresses + " dir " +
         std::to_string(static_cast<std::int32_t>(rule.direction)) + "\n";
}

// The store holds exactly these rules, in this order, each under exactly
// its name: a rule left under a set-aside name is not the rule it was.
inline ::testing::AssertionResult SameRules(const std::vector<FirewallRule>& held,
                                            const std::vector<FirewallRule>& wanted) {
  if (held == wanted) return ::testing::AssertionSuccess();
  std::string text = "the store holds\n";
  for (const FirewallRule& rule : held) text += Describe(rule);
  text += "where the test expects\n";
  for (const FirewallRule& rule : wanted) text += Describe(rule);
  return ::testing::AssertionFailure() << text;
}

// The system's words for an HRESULT as the report gives them; the words
// themselves are the system's (Wine's differ from Windows'), what is
// checked is where they stand.
inline std::string ResultWords(std::uint32_t code) {
  const std::string text = SystemErrorText(code, ErrorKind::kResult);
  return text.empty() ? "unknown error" : text;
}

class FirewallApiCallTest : public EngineCallTest {
 protected:
  FirewallApiCallTest() : EngineCallTest(TextEncoding::kAnsi) {}

  // Calls with the firewall holding `rules`; returns the status.
  std::uint32_t CallWith(const std::vector<FirewallRule>& rules, const char* settings) {
    firewall_ = MemoryFirewall(rules);
    return CallAgain(settings);
  }
  std::uint32_t CallAgain(const char* settings) {
    recorder_.SetFirewall(firewall_);
    Call("", settings);
    EXPECT_TRUE(recorder_.Starts().empty()) << "Interface 2 starts no process";
    return status_;
  }
  // The firewall's calls that removed or renamed a rule by the real name:
  // none may, as that would take same-named rules of other programs.
  bool TouchedByRealName(const std::string& name) const {
    for (const std::string& call : firewall_.Calls()) {
      if (call == "Remove " + name || call.rfind("RenameNamed " + name + " ", 0) == 0) return true;
    }
    return false;
  }
  std::string ReportText() const {
    std::string text;
    for (const std::string& line : recorder_.Report()) text += line + "\n";
    return text;
  }
  bool Reports(const std::string& piece) const {
    return ReportText().find(piece) != std::string::npos;
  }

  MemoryFirewall firewall_;
};

}  // namespace corvane::test
