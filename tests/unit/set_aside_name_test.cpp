// The names a set-aside rule gets, and what a later call reads of them.
#include "commands/set_aside_name.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(SetAsideName, SaysWhoseAndWhatTheRuleWas) {
  const SetAsideOwner owner{"2026-12-23T07:05:09.042Z", 4242, 0x5eed0001};
  const std::string name = SetAsideName(SetAsideKind::kReplacing, owner, 3, "Acme: Server 2");
  EXPECT_EQ(name, "Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 3: Acme: Server 2");
  const std::optional<SetAsideOrigin> origin = ReadSetAsideName(name);
  ASSERT_TRUE(origin.has_value());
  EXPECT_EQ(origin->process_id, 4242u);
  EXPECT_EQ(origin->random, 0x5eed0001u);
  EXPECT_EQ(origin->original, "Acme: Server 2");

  const SetAsideOwner widest{"2026-12-23T07:05:09.042Z", 4294967295u, 0};
  const std::string removing = SetAsideName(SetAsideKind::kRemoving, widest, 1, "Caf\xC3\xA9");
  EXPECT_EQ(removing,
            "Corvane removing 2026-12-23T07:05:09.042Z 4294967295-00000000 1: Caf\xC3\xA9");
  ASSERT_TRUE(ReadSetAsideName(removing).has_value());
  EXPECT_EQ(ReadSetAsideName(removing)->process_id, 4294967295u);
  EXPECT_EQ(ReadSetAsideName(removing)->original, "Caf\xC3\xA9");
}

TEST(SetAsideName, ReadsNoNameThatOnlyLooksAlike) {
  for (const char* name : {
           "Acme Server",
           "",
           "Corvane replacing",
           "corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 1: Acme",
           "Corvane adding 2026-12-23T07:05:09.042Z 4242-5eed0001 1: Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z 1",  // the old form
           "Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 1: ",
           "Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 1 Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z 4242-5EED0001 1: Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed001 1: Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z 04242-5eed0001 1: Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z 4294967296-5eed0001 1: Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z -5eed0001 1: Acme",
           "Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 x: Acme",
           "Corvane replacing  4242-5eed0001 1: Acme",
       }) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadSetAsideName(name).has_value());
  }
}

}  // namespace
}  // namespace corvane
