#pragma once

#include <string>

#include "settings/refusal.h"
#include "settings/settings_warning.h"

// How the host that made the executing call words its records: the setup
// engine's authors (and corvane-host's) write fields, "field 10", the NSIS
// plug-in's write switches, "/ICMP". The call is handed its host's words,
// so that each host's DLL carries its own alone.
namespace corvane {

struct HostWords {
  std::string (*refusal)(const Refusal&);
  std::string (*warning)(const SettingsWarning&);
};

// The engine's words (report/refusal_words.h, report/warning_words.h).
const HostWords& EngineWords();

// The NSIS plug-in's (report/nsis_words.h).
const HostWords& NsisWords();

}  // namespace corvane
