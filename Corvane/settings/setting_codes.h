#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The code fields' documented codes and what each means, and what the reader
// takes any other text for. The reader's keywords come from these tables, so
// what a warning says an unknown code is taken as is what the commands carry.
namespace corvane {

struct FieldCode {
  std::string_view code;
  std::string_view meaning;
};

struct CodeTable {
  std::string_view noun;                  // "protocol": "... is not a protocol code"
  std::span<const FieldCode> documented;  // in the order docs/settings.md lists them
  std::string_view otherwise;             // the meaning of any other text
};

// The table of a code field (Action, RuleKind, Protocol, Scope, Profile,
// Interface) as the chosen interface reads it; null for other fields.
const CodeTable* CodeTableOf(std::size_t field, bool advanced_firewall);

// The code's meaning in the table: a documented code's own, else `otherwise`.
std::string_view CodeMeaning(const CodeTable& table, std::string_view code);

bool IsDocumentedCode(const CodeTable& table, std::string_view code);

}  // namespace corvane
