// What the NSIS plug-in keeps of its last call for Corvane::Why and
// Corvane::WhyText: nothing before the first, then each call's own reason
// and status line, never an earlier call's.
#include <gtest/gtest.h>

#include "nsis/last_call.h"

namespace corvane::nsis {
namespace {

TEST(NsisLastCall, KeepsEachCallsReasonAndStatusLine) {
  EXPECT_EQ(LastReason(), "");
  EXPECT_EQ(LastClosingLine(), "");

  CallReport failed(TextEncoding::kUtf8);
  failed.Api("x");
  failed.ApiOpening({"get_Rules", 0x800706BA, ErrorKind::kResult});
  failed.Status(CallStatus::kShellNotStarted, true);
  KeepLastCall(failed);
  EXPECT_EQ(LastReason(), "service-stopped");
  EXPECT_EQ(LastClosingLine().rfind("status 2: the firewall's API could not be reached, nothing "
                                    "changed: the firewall service, Windows Defender Firewall "
                                    "(mpssvc), is not running",
                                    0),
            0u)
      << LastClosingLine();

  CallReport done(TextEncoding::kAnsi);
  done.Status(CallStatus::kDone);
  KeepLastCall(done);
  EXPECT_EQ(LastReason(), "done");
  EXPECT_EQ(LastClosingLine(), "status 0: done");

  KeepInternalFailure();
  EXPECT_EQ(LastReason(), "internal");
  EXPECT_EQ(LastClosingLine(), "status 3: internal failure");

  // A report with no status line yet says nothing of an earlier call.
  KeepLastCall(CallReport(TextEncoding::kAnsi));
  EXPECT_EQ(LastClosingLine(), "");
}

}  // namespace
}  // namespace corvane::nsis
