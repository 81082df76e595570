#pragma once

#include <optional>
#include <string>

#include "lists/string_list.h"
#include "lists/text_encoding.h"
#include "nsis/switch_list.h"
#include "report/call_mistake.h"

namespace corvane::nsis {

// Add and Remove; Exists (through the firewall's API, as a Remove's switches
// say, /GROUP alone counting a group); EnableGroup and DisableGroup (a
// /GROUP as Windows stores it, on /PROFILE).
enum class RuleAction { kAdd, kRemove, kExists, kEnableGroup, kDisableGroup };

// The settings for the executing call, as its fields, or why the switches
// cannot make them.
struct RuleSettings {
  StringList fields;                   // empty when refused
  std::optional<CallMistake> mistake;  // none when not
};

// Builds the advanced firewall's settings (Interface 1, or 2 with /VIA api,
// which alone takes /GROUP, or 2 and fallback=netsh with /VIA auto) from
// the switches; a Remove or Exists with /GROUP and no /NAME acts on every
// rule of the group, as fields for
// RunTimeExecuteFields: each value one field, whatever commas or quotes it
// holds. Exactly one of /PROGRAM, /PORT or /ICMP says
// what the rule is for (a program may also have /PORT and /PROTOCOL); words
// are taken in any ASCII case and written in lower case. A remove leaves out
// what a delete does not use (remote addresses, profile and every option but
// /DIR and /ICMP), so that an uninstaller can repeat the install's line.
// /REMOTEIP (but for any and localsubnet, in any ASCII case) and /LOCALIP
// are address lists of settings/address_forms.h's forms, on a remove too.
// Values are handed over as the installer expanded them, each backslash
// doubled (by character, in `encoding`, the call's), so that the executing
// call's folding gives them back as written; a /PROGRAM that starts with
// more than two backslashes, which that folding makes two, is a mistake.
// What the executing call itself checks (names, paths, ports, ICMP types)
// is left to it.
RuleSettings BuildRuleSettings(RuleAction action, const SwitchList& switches,
                               TextEncoding encoding);

}  // namespace corvane::nsis
