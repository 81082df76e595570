#include <utility>

#include "platform/active_profiles.h"

namespace corvane {

std::string ActiveProfileList(std::uint32_t profile_types) {
  std::string list;
  for (const auto& [bit, name] : {std::pair<std::uint32_t, const char*>{kDomainProfile, "domain"},
                                  {kPrivateProfile, "private"},
                                  {kPublicProfile, "public"}}) {
    if ((profile_types & bit) == 0) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace corvane
