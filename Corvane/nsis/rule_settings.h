#pragma once

#include <string>

#include "nsis/switch_list.h"

namespace corvane::nsis {

enum class RuleAction { kAdd, kRemove };

// The settings text for the executing call, or why the switches cannot
// make one.
struct RuleSettings {
  std::string settings;  // empty when refused
  std::string mistake;   // empty when not
};

// Builds the advanced firewall's settings (Interface 1, or 2 with /VIA api,
// which alone takes /GROUP) from the switches,
// every field in double quotes with its quotes doubled, so that no value is
// read as more than one field. Exactly one of /PROGRAM, /PORT or /ICMP says
// what the rule is for (a program may also have /PORT and /PROTOCOL); words
// are taken in any ASCII case and written in lower case. A remove leaves out
// what a delete does not use (remote addresses, profile and every option but
// /DIR and /ICMP), so that an uninstaller can repeat the install's line.
// Values are handed over as the installer expanded them; what the executing
// call itself checks (names, paths, ports, ICMP types) is left to it.
RuleSettings BuildRuleSettings(RuleAction action, const SwitchList& switches);

}  // namespace corvane::nsis
