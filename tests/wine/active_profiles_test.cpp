// The active profiles as the real Corvane.dll reads them, from a
// NetFwPolicy2 server of the tests' own that is registered in the throwaway
// prefix for this program's run (the registry view of the program's own
// width, ThreadingModel Both) and answers what each test asks.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corvane_plugin.h"
#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/fake_netfw_state.h"
#include "fake_netfw/test_firewall.h"
#include "plugin_module_win32.h"
#include "recording_netsh.h"
#include "test_support.h"
#include "windows_stand_in.h"

namespace {

using corvane::test::ScopedEnvironmentVariable;

using corvane::test::FakeFirewallRegistration;

int CurrentApartment() {
  APTTYPE type = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) ? static_cast<int>(type) : -1;
}

// Counts the thread's CoInitializeEx and CoUninitialize calls for as long
// as it lives.
class InitializeCounter final : public IInitializeSpy {
 public:
  InitializeCounter() { registered_ = SUCCEEDED(CoRegisterInitializeSpy(this, &cookie_)); }
  InitializeCounter(const InitializeCounter&) = delete;
  InitializeCounter& operator=(const InitializeCounter&) = delete;
  ~InitializeCounter() {
    if (registered_) CoRevokeInitializeSpy(cookie_);
  }
  bool Registered() const { return registered_; }
  int initialized = 0;
  int uninitialized = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IInitializeSpy)) {
      *object = static_cast<IInitializeSpy*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE PreInitialize(DWORD, DWORD) override {
    ++initialized;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT result, DWORD, DWORD) override { return result; }
  HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD) override {
    ++uninitialized;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD) override { return S_OK; }

 private:
  ULARGE_INTEGER cookie_{};
  bool registered_ = false;
};

std::string ReportLine(const std::string& report, const std::string& start) {
  const std::size_t at = report.find("\r\n" + start);
  if (at == std::string::npos) return "(no line " + start + ")";
  const std::size_t end = report.find("\r\n", at + 2);
  return report.substr(at + 2, end - at - 2);
}

class ActiveProfiles : public testing::Test {
 protected:
  static void SetUpTestSuite() { registration_ = new FakeFirewallRegistration; }
  static void TearDownTestSuite() {
    delete registration_;
    registration_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(registration_->Registered());
    fake_.emplace();
    ASSERT_TRUE(fake_->Loaded());
    fake_->Reset();
    plugin_.emplace();
    ASSERT_NE(plugin_->Module(), nullptr);
    entry_ = plugin_->Run();
    ASSERT_NE(entry_, nullptr);
    netsh_.emplace("active-profiles");
    ASSERT_TRUE(netsh_->Installed());
    report_log_.emplace("profiles");
  }

  void TearDown() override {
    report_log_.reset();
    netsh_.reset();
    plugin_.reset();
    fake_.reset();
  }

  std::uint32_t Call(const char* settings) {
    report_log_->Clear();
    netsh_->ClearLog();
    std::uint32_t status = 99;
    entry_(0, "", settings, nullptr, &status, nullptr);
    return status;
  }

  FakeNetFwState State() const { return fake_->State(); }

  std::string Report() const { return report_log_->Read(); }

  static FakeFirewallRegistration* registration_;
  std::optional<corvane::test::FakeServerModule> fake_;
  std::optional<corvane::test::PluginModule> plugin_;
  CorvaneRunTimeExecuteFn entry_ = nullptr;
  std::optional<corvane::test::RecordingNetsh> netsh_;
  std::optional<corvane::test::ScopedReportLog> report_log_;
  ScopedEnvironmentVariable answer_{kFakeNetFwAnswerVariable, std::nullopt};
};

FakeFirewallRegistration* ActiveProfiles::registration_ = nullptr;

const char kAddForCurrentProfiles[] = "0,Web,1,,80,0,0,,0,1";

TEST_F(ActiveProfiles, EveryMaskGivesItsProfileListToTheAdd) {
  const char* lists[] = {"",       "domain",        "private",        "domain,private",
                         "public", "domain,public", "private,public", "domain,private,public"};
  for (int mask = 1; mask <= 7; ++mask) {
    SCOPED_TRACE(mask);
    answer_.Set("mask:" + std::to_string(mask));
    EXPECT_EQ(Call(kAddForCurrentProfiles), 0u);
    const std::string log = netsh_->Log();
    EXPECT_NE(log.find(" localport=80 enable=yes profile=" + std::string(lists[mask]) +
                       " remoteip=any\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReportLine(Report(), "Corvane: profiles: "),
              "Corvane: profiles: 0x" + std::to_string(mask) + " " + lists[mask]);
  }
  EXPECT_EQ(State().objects_created, 7);
  EXPECT_EQ(State().profile_reads, 7);
  EXPECT_EQ(State().objects_alive, 0) << "each call releases its object";
}

TEST_F(ActiveProfiles, NoneActiveOrAFailedReadRunsNothing) {
  struct Row {
    const char* answer;
    std::string report_line;
    const char* reason;
  };
  const Row rows[] = {
      {"mask:0", "Corvane: profiles: 0x0 none", "no-active-profile"},
      // Bits the advanced firewall does not name give no profile either.
      {"mask:8", "Corvane: profiles: 0x8 none", "no-active-profile"},
      {"hresult:0x80004001",
       "Corvane: profiles: get_CurrentProfileTypes failed: 0x80004001: ", "profiles-unreadable"},
      {"hresult:0x80070005",
       "Corvane: profiles: get_CurrentProfileTypes failed: 0x80070005: Access denied.",
       "access-denied"},
      {"hresult:0x800706BA",
       "Corvane: profiles: get_CurrentProfileTypes failed: 0x800706BA: ", "service-stopped"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    answer_.Set(std::string(row.answer));
    EXPECT_EQ(Call(kAddForCurrentProfiles), 4u);
    EXPECT_EQ(netsh_->Log(), "");
    const std::string line = ReportLine(Report(), "Corvane: profiles: ");
    EXPECT_EQ(line.substr(0, row.report_line.size()), row.report_line);
    const std::string stopped =
        std::string(row.reason) == "service-stopped"
            ? ": the firewall service, Windows Defender Firewall (mpssvc), is not running; "
              "nothing was changed; start the service (as an administrator: sc start mpssvc), "
              "then run the setup again"
            : "";
    EXPECT_NE(Report().find("\r\nCorvane: status 4: the firewall change failed" + stopped +
                            "\r\nCorvane: reason: " + row.reason + "\r\n"),
              std::string::npos)
        << Report();
  }
  EXPECT_EQ(State().objects_alive, 0);
}

// Read in whatever apartment the caller has, or in one of the plug-in's own
// that it ends again; the caller's apartment is as it was afterwards.
TEST_F(ActiveProfiles, AreReadInTheCallersApartmentWhichStaysAsItWas) {
  answer_.Set(std::string("mask:2"));
  struct Row {
    std::optional<DWORD> caller;  // nothing: no apartment
    int read_in;
    int after;
  };
  const Row rows[] = {
      {std::nullopt, APTTYPE_MAINSTA, -1},
      {COINIT_APARTMENTTHREADED, APTTYPE_MAINSTA, APTTYPE_MAINSTA},
      {COINIT_MULTITHREADED, APTTYPE_MTA, APTTYPE_MTA},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.read_in);
    if (row.caller) {
      ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, *row.caller)));
    }
    EXPECT_EQ(Call(kAddForCurrentProfiles), 0u);
    EXPECT_EQ(State().apartment_at_read, row.read_in);
    APTTYPE type = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    const HRESULT after = CoGetApartmentType(&type, &qualifier);
    EXPECT_EQ(SUCCEEDED(after) ? static_cast<int>(type) : -1, row.after);
    if (row.caller) CoUninitialize();
    EXPECT_EQ(State().objects_alive, 0);
  }
}

// An Interface 2 add for the active profiles reads them and changes the
// rules in one apartment: the thread is initialised once in the call (or
// asked once, where the caller has an apartment), and left as it was.
TEST_F(ActiveProfiles, ShareTheCallsOneApartmentWithTheRuleStore) {
  answer_.Set(std::string("mask:2"));
  corvane::test::TestFirewall firewall("active-profiles");
  const std::vector<corvane::test::FakeRule> others = corvane::test::OtherProgramsRules(20);
  struct Row {
    std::optional<DWORD> caller;  // nothing: no apartment
    int used_in;
    int uninitialized;  // by the call
  };
  const Row rows[] = {
      {std::nullopt, APTTYPE_MAINSTA, 1},
      {COINIT_APARTMENTTHREADED, APTTYPE_MAINSTA, 1},
      {COINIT_MULTITHREADED, APTTYPE_MTA, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.used_in);
    firewall.Seed(others);
    fake_->Reset();
    if (row.caller) {
      ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, *row.caller)));
    }
    const int before = CurrentApartment();
    {
      InitializeCounter counter;
      ASSERT_TRUE(counter.Registered());
      EXPECT_EQ(Call("0,Web,1,,80,0,0,,0,2"), 0u) << Report();
      EXPECT_EQ(counter.initialized, 1);
      EXPECT_EQ(counter.uninitialized, row.uninitialized);
    }
    EXPECT_EQ(State().profile_reads, 1);
    EXPECT_EQ(State().apartment_at_read, row.used_in);
    EXPECT_EQ(State().apartment_at_rules, row.used_in);
    EXPECT_EQ(CurrentApartment(), before);
    if (row.caller) CoUninitialize();
    const std::vector<corvane::test::FakeRule> rules = firewall.Rules();
    ASSERT_EQ(rules.size(), others.size() + 1);
    EXPECT_EQ(rules.back().name, "Web");
    EXPECT_EQ(rules.back().profiles, 2);
    EXPECT_EQ(State().objects_alive, 0);
    EXPECT_EQ(netsh_->Log(), "");
  }
}

TEST_F(ActiveProfiles, AreNotAskedForByDeletesOrTheOldContext) {
  answer_.Set(std::string("mask:7"));
  for (const char* settings :
       {"1,Web,1,,80,0,0,,0,1", "0,Web,1,,80,0,0,,0", "1,Web,1,,80,0,0,,0"}) {
    SCOPED_TRACE(settings);
    EXPECT_EQ(Call(settings), 0u);
    EXPECT_NE(netsh_->Log(), "");
    EXPECT_EQ(Report().find("Corvane: profiles: "), std::string::npos);
  }
  EXPECT_EQ(State().objects_created, 0);
  EXPECT_EQ(State().profile_reads, 0);
}

}  // namespace
