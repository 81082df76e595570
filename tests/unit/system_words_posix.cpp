#include <cerrno>
#include <string>

#include "system_words.h"

namespace corvane::test {

// strerror's words; natively an HRESULT other than E_NOTIMPL has none.
std::vector<SystemWordsCase> SystemWordsCases() {
  using Failure = SystemWordsCase::Failure;
  return {
      {"NoSuchFile", Failure::kNotStarted, ENOENT,
       "Corvane: not started: error " + std::to_string(ENOENT) + ": No such file or directory"},
      {"EndpointNotRegistered", Failure::kProfilesUnread, 0,
       "Corvane: profiles: get_CurrentProfileTypes failed: 0x800706D9: unknown error"},
  };
}

}  // namespace corvane::test
