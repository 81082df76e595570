#pragma once

#include <string_view>

#include "commands/command_types.h"
#include "lists/string_list.h"
#include "settings/checked_fields.h"
#include "settings/firewall_settings.h"
#include "uSharedDLL/expand_variables.h"

// Turning the settings into the netsh.exe commands that make the change.
//
// Nine settings (or an Interface field other than "1") give one command in
// netsh's old `firewall` context, e.g. 1,,1,,53,1,0,,3 gives
//   netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL
// With Interface "1" they give the advanced firewall's rules instead, each add
// preceded by a delete of the same rule so that a repeated install replaces
// it, e.g. 0,Web,1,,80,0,0,,3,1 gives
//   netsh.exe advfirewall firewall delete rule name="Web" dir=in protocol=TCP localport=80
//   netsh.exe advfirewall firewall add rule name="Web" dir=in action=allow protocol=TCP
//       localport=80 enable=yes profile=any remoteip=any           (one line)
//
// Settings that could change what a command does are refused instead of
// composed, with the first reason in field order: settings/refusal.h's
// RefusalKind lists every reason (too few fields, a value that would break
// its quotes or the command, an expansion that stops, a command longer than
// Windows takes, and the advanced firewall's codes, words and options), and
// report/refusal_words.cpp words each. Only the fields that the commands
// carry are expanded and checked. The settings are in the encoding of `variables` (the
// call's), which also says how a command's length is counted: in bytes for
// an ANSI call, in UTF-16 units for a UTF-8 one.
namespace corvane {

// Every command the settings ask for, checked, in order. `active_profiles`
// is the advanced firewall's profile list for the CURRENT code (see
// NeedsActiveProfiles); composing with kAllActiveProfiles checks the length
// that any answer can give. When the settings are accepted and `checked` is
// given, it receives their checked fields (for the warnings).
FirewallCommands ComposeFirewallCommands(const StringList& settings, const VariableIndex& variables,
                                         std::string_view active_profiles = kAllActiveProfiles,
                                         CheckedFields* checked = nullptr);

}  // namespace corvane
