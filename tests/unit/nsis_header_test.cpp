// nsis/Corvane.nsh names the statuses the NSIS plug-in pushes: each of its
// defines must hold the value corvane_plugin.h gives that status, and it
// must name every status and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "call_status.h"
#include "corvane_plugin.h"
#include "test_support.h"

namespace corvane {
namespace {

// Each "!define CORVANE_STATUS_... N" line of the include, by name.
std::map<std::string, std::string> StatusDefines(const std::string& include) {
  const std::string start = "\n!define CORVANE_STATUS_";
  std::map<std::string, std::string> defines;
  for (std::size_t at = include.find(start); at != std::string::npos;
       at = include.find(start, at + 1)) {
    const std::size_t name = at + 9;  // past "\n!define "
    const std::size_t blank = include.find(' ', name);
    const std::size_t end = include.find_first_of("\r\n", blank);
    defines[include.substr(name, blank - name)] = include.substr(blank + 1, end - blank - 1);
  }
  return defines;
}

TEST(NsisHeader, NamesEachStatusWithTheCHeadersValue) {
  const std::string include = test::ReadWholeFile(CORVANE_SOURCE_DIR "/nsis/Corvane.nsh");
  ASSERT_FALSE(include.empty()) << "nsis/Corvane.nsh cannot be read";
  const std::map<std::string, std::uint32_t> expected = {
      {"CORVANE_STATUS_DONE", CORVANE_STATUS_DONE},
      {"CORVANE_STATUS_REFUSED", CORVANE_STATUS_SETTINGS_REFUSED},
      {"CORVANE_STATUS_NOT_STARTED", CORVANE_STATUS_SHELL_NOT_STARTED},
      {"CORVANE_STATUS_INTERNAL", CORVANE_STATUS_INTERNAL_FAILURE},
      {"CORVANE_STATUS_CHANGE_FAILED", CORVANE_STATUS_CHANGE_FAILED},
      {"CORVANE_STATUS_NO_SUCH_RULE", CORVANE_STATUS_NO_SUCH_RULE},
  };
  const std::map<std::string, std::string> defines = StatusDefines(include);
  EXPECT_EQ(defines.size(), expected.size());
  std::uint32_t known = 0;
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(defines.count(name) == 1) << "not defined";
    EXPECT_EQ(defines.at(name), std::to_string(value));
    EXPECT_TRUE(IsKnownStatus(value));
    known += IsKnownStatus(value) ? 1 : 0;
  }
  // Every status the plug-in can push has its name.
  std::uint32_t statuses = 0;
  while (IsKnownStatus(statuses)) ++statuses;
  EXPECT_EQ(known, statuses);
}

}  // namespace
}  // namespace corvane
