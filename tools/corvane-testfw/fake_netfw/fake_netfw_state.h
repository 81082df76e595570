#pragma once

// What the tests' own firewall server has seen, for the test host that
// loads it beside COM.
struct FakeNetFwState {
  long objects_created;
  long objects_alive;
  long profile_reads;
  // The reading thread's apartment (APTTYPE), or -1 when it had none.
  int apartment_at_read;
  // The rule collections, enumerators and rule objects alive.
  long firewall_objects_alive;
  // The apartment of the thread that last asked for the rules.
  int apartment_at_rules;
};

using FakeNetFwStateFn = void(__stdcall*)(FakeNetFwState*);
using FakeNetFwResetFn = void(__stdcall*)();
// The calls made in this process on the firewall's methods of the server's
// objects (IUnknown's, which never leave a process, are not counted) since
// it was loaded or reset: of the step named ("get_Name", "Next", ...), or
// of every step when it is null.
using FakeNetFwCallsFn = long(__stdcall*)(const char* step);

// get_CurrentProfileTypes answers what this variable says: "mask:5" gives
// the profile bits 5, "hresult:0x80070005" fails with that HRESULT.
inline constexpr char kFakeNetFwAnswerVariable[] = "CORVANE_FAKE_NETFW_ANSWER";
