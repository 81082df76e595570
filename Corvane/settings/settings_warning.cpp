#include "settings/settings_warning.h"

namespace corvane {

SettingsWarning& AddWarning(std::vector<SettingsWarning>& warnings, WarningKind kind,
                            std::size_t field, std::string_view value, std::string_view part) {
  SettingsWarning& warning = warnings.emplace_back();
  warning.kind = kind;
  warning.field = field;
  warning.value = value;
  warning.part = part;
  return warning;
}

}  // namespace corvane
