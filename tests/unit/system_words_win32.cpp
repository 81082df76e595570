#include "system_words.h"

namespace corvane::test {

// FormatMessageA's words as Wine, where these tests run, gives them (Windows
// itself words both codes at more length).
std::vector<SystemWordsCase> SystemWordsCases() {
  using Failure = SystemWordsCase::Failure;
  return {
      {"FileNotFound", Failure::kNotStarted, 2, "Corvane: not started: error 2: File not found."},
      {"EndpointNotRegistered", Failure::kProfilesUnread, 0,
       "Corvane: profiles: get_CurrentProfileTypes failed: 0x800706D9: Endpoints not registered."},
  };
}

}  // namespace corvane::test
