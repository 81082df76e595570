#pragma once

#include <cstddef>
#include <string>

#include "expand_variables.h"
#include "string_list.h"

// Turning the nine settings into one `netsh.exe firewall` command line, e.g.
// the settings 1,,1,,53,1,0,,3 give
//   netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL
//
// Settings that could change what the command does are refused instead of
// composed: fewer than nine fields; an expanded name, program path or address
// list that holds a double quote or a control character, ends in a backslash
// (which would escape its closing quote) or in a broken double-byte
// character; a port that is not a decimal number from 1 to 65535; a field
// whose expansion does not settle; a command longer than Windows takes.
// Only the fields that the chosen action and kind put into the command are
// expanded and checked.
namespace corvane {

// CreateProcessA takes at most 32,767 characters, the zero included.
inline constexpr std::size_t kMaxCommandLength = 32766;

struct FirewallCommand {
  std::string command_line;  // empty when refused
  std::string refusal;       // why the settings are refused; empty when composed

  bool Refused() const { return !refusal.empty(); }
};

FirewallCommand ComposeFirewallCommand(const StringList& rule_parameters,
                                       const VariableIndex& variables);

// Why a value, expanded and folded as the command will hold it, may not go
// into the command as this field, or empty when it may.
std::string ExpandedFieldProblem(std::size_t field, const std::string& value);

// Every two consecutive backslashes become one, scanning once from the left:
// two become one, three become two, four become two. Steps by character, so a
// double-byte character's trail byte is never taken for a backslash.
std::string FoldBackslashes(const std::string& text);

// FoldBackslashes, except that a leading run of two or more backslashes stays
// exactly two, so a network path stays one.
std::string FoldProgramPath(const std::string& path);

}  // namespace corvane
