#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The names Interface 2 gives a stored rule between setting it aside and
// removing it (or naming it back). A name says whose it is, so that a later
// call finds a rule that a setup ended at that moment left behind:
//   Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 1: Acme Server
// the kind ("replacing" for an add, "removing" for a delete), the call's
// time, its process id and a random part of the call's own (two setups in
// one clock step of one machine still differ), a count, and the rule's
// original name whole. The firewall documents one limit on a name, no "|";
// the original has none, and neither has the rest.
namespace corvane {

enum class SetAsideKind { kReplacing, kRemoving };

// Who sets rules aside: one call.
struct SetAsideOwner {
  std::string time;  // the call's time as the report writes it
  std::uint32_t process_id = 0;
  std::uint32_t random = 0;
};

// The `count`th name of the owner for a rule named `original`.
std::string SetAsideName(SetAsideKind kind, const SetAsideOwner& owner, std::size_t count,
                         std::string_view original);

// What a set-aside name says of the rule under it.
struct SetAsideOrigin {
  std::uint32_t process_id = 0;
  std::uint32_t random = 0;
  std::string original;
};

// The origin of a name SetAsideName made, of any owner; nothing for any
// other name (one that only looks alike: the letters' case differs, a part
// is missing or malformed).
std::optional<SetAsideOrigin> ReadSetAsideName(std::string_view name);

}  // namespace corvane
