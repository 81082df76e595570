#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test {

// A failure the report puts into the system's own words, and the line it
// must write, written out as this platform words it (so the words are
// checked, not taken from the function that looks them up).
struct SystemWordsCase {
  enum class Failure {
    kNotStarted,      // the network shell did not start, with error `code`
    kProfilesUnread,  // the active profiles could not be read (the recorder's code)
  };
  const char* name;
  Failure failure;
  std::uint32_t code;  // kNotStarted only
  std::string line;
};

std::vector<SystemWordsCase> SystemWordsCases();

}  // namespace corvane::test
