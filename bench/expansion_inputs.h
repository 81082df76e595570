#pragma once

// The expansion's costly families: as lists and texts, shared by the
// benchmarks and the expansion's tests, and as an executing call receives
// them (the variables' comma text and the settings' comma text), shared by
// the benchmarks and the timing program under Wine. Each such call composes
// a command longer than Windows takes, or is refused by the work bound, so
// no process ever starts.
#include <string>
#include <vector>

namespace corvane::bench {

// Names are built by appending: GCC 12 warns wrongly (-Wrestrict) on a
// literal + std::to_string here.
inline std::string Numbered(const char* prefix, long number, const char* suffix = "") {
  std::string text = prefix;
  text += std::to_string(number);
  text += suffix;
  return text;
}

// A variables list, a text of references to them, and what it expands to.
struct ReferenceList {
  std::vector<std::string> variables;  // names and values in turn
  std::string text;
  std::string expanded;
};

// `count` variables <name><i> = value(i), each referred to once, the
// references with `between` between them.
template <typename Value>
ReferenceList DistinctReferenceList(const char* name, int count, Value value,
                                    const std::string& between = ",") {
  ReferenceList list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      list.text += between;
      list.expanded += between;
    }
    const std::string numbered = Numbered(name, i);
    list.variables.push_back(numbered);
    list.variables.push_back(value(i));
    list.text += '$' + numbered + '$';
    list.expanded += list.variables.back();
  }
  return list;
}

// IP<i> = 1.2.<i / 256>.<i % 256>.
inline ReferenceList DistinctAddresses(int count, const std::string& between = ",") {
  return DistinctReferenceList(
      "IP", count, [](int i) { return Numbered("1.2.", i / 256, ".") + std::to_string(i % 256); },
      between);
}

// V<i> = Caf\xe9<i % 10>\xe9: each value ends in a byte from 0x80 up, so the
// bytes after it, here a comma, are read again.
inline ReferenceList DistinctHighEndingValues(int count) {
  return DistinctReferenceList("V", count,
                               [](int i) { return Numbered("Caf\xe9", i % 10, "\xe9"); });
}

// A chain of `links` variables <prefix><i>, each renaming the one before,
// the first empty: a reference to the last takes one pass per link.
inline std::vector<std::string> RenamingChainList(const char* prefix, int links) {
  std::vector<std::string> variables;
  for (int link = 0; link < links; ++link) {
    variables.push_back(Numbered(prefix, link));
    variables.push_back(link == 0 ? std::string() : '$' + Numbered(prefix, link - 1, "$"));
  }
  return variables;
}

// The list as the engine's comma text, for lists of plain words (an empty
// value quoted).
inline std::string CommaText(const std::vector<std::string>& list) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += ',';
    text += list[i].empty() ? std::string("\"\"") : list[i];
  }
  return text;
}

struct CallInput {
  std::string name;
  std::string variables;
  std::string settings;
};

// An advanced program rule whose text fields are the given texts; the
// description adds enough plain text to make the command too long.
inline std::string AdvancedRule(const std::string& name, const std::string& program,
                                const std::string& addresses, const std::string& description,
                                const std::string& service) {
  return "0,\"" + name + "\",0,\"" + program + "\",,,2,\"" + addresses +
         "\",3,1,\"description=" + description + "\",\"service=" + service + "\"";
}

inline std::string Repeated(const std::string& piece, std::size_t times,
                            const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    if (i > 0) text += between;
    text += piece;
  }
  return text;
}

// A chain of `links` variables, each renaming the one before (the first
// empty), and every expanded field holding `references` references to the
// last: one pass per link, each over the whole text.
inline CallInput RenamingChain(int links, std::size_t references) {
  const std::string variables = CommaText(RenamingChainList("C", links));
  const std::string text = Repeated(Numbered("$C", links - 1, "$"), references, "");
  return {"renaming chain of " + std::to_string(links) + ", " + std::to_string(references) +
              " references in each field",
          variables, AdvancedRule(text, text, text, text, text)};
}

// `count` variables holding one address each, all referred to once by the
// Addresses field; `between` goes between the references (a comma, or
// double-byte text and a comma).
inline CallInput DistinctReferences(int count, const std::string& between,
                                    const std::string& label) {
  const ReferenceList list = DistinctAddresses(count, between);
  return {std::to_string(count) + " distinct references" + label, CommaText(list.variables),
          AdvancedRule("Web", "C:\\web.exe", list.text, std::string(30000, 'd'), "web")};
}

// Values that end in a byte from 0x80 up make each step read again the bytes
// after them up to the first below 0x80 (a double-byte code page's lone lead
// byte moves the characters after it): `count` variables, each referred to
// once, after long plain text.
inline CallInput HighEndingValues(int count, std::size_t padding) {
  std::string variables;
  std::string text(padding, 'p');
  for (int i = 0; i < count; ++i) {
    if (i > 0) variables += ',';
    variables += Numbered("H", i, ",\xe9");
    text += Numbered("$H", i, "$");
  }
  return {
      std::to_string(count) + " values ending in 0xE9 over " + std::to_string(padding) + " bytes",
      variables, AdvancedRule(text, "C:\\web.exe", "", std::string(30000, 'd'), "web")};
}

inline std::vector<CallInput> CostlyCalls() {
  return {
      RenamingChain(60, 3000),
      RenamingChain(135, 3000),
      DistinctReferences(1000, ",", ""),
      DistinctReferences(2500, ",", ""),
      // Katakana (two bytes each) between the references.
      DistinctReferences(1000, "\x83\x41\x83\x41,", ", double-byte text between"),
      HighEndingValues(1000, 20000),
  };
}

}  // namespace corvane::bench
