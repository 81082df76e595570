#include "settings/advanced_options.h"

#include <array>

#include "settings/ascii_case.h"
#include "settings/firewall_settings.h"

namespace corvane {
namespace {

constexpr std::array<std::string_view, kOptionKeyCount> kKeyNames = {"dir", "description",
                                                                     "service", "remoteport"};

std::optional<OptionKey> KeyNamed(std::string_view key) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (EqualsIgnoringAsciiCase(key, kKeyNames[i])) return static_cast<OptionKey>(i);
  }
  return std::nullopt;
}

std::string FieldText(std::size_t field, const std::string& text) {
  return "field " + std::to_string(field) + " \"" + text + "\"";
}

}  // namespace

std::string_view OptionKeyName(OptionKey key) { return kKeyNames[static_cast<std::size_t>(key)]; }

std::string ReadAdvancedOptions(const StringList& settings, AdvancedOptions& options) {
  bool seen[kOptionKeyCount] = {};
  for (std::size_t field = kKnownFieldCount; field < settings.size(); ++field) {
    const std::string& text = settings[field];
    if (text.empty()) continue;  // a placeholder, or a trailing comma
    const std::size_t equals = text.find('=');
    const std::optional<OptionKey> key = equals == std::string::npos
                                             ? std::nullopt
                                             : KeyNamed(std::string_view(text).substr(0, equals));
    if (!key) {
      return FieldText(field, text) +
             " is not an option Corvane knows (dir=, description=, service=, remoteport=)";
    }
    const std::size_t index = static_cast<std::size_t>(*key);
    if (seen[index]) {
      return FieldText(field, text) + " gives " + std::string(kKeyNames[index]) + " a second time";
    }
    seen[index] = true;
    const std::string value = text.substr(equals + 1);
    if (*key == OptionKey::kDir) {
      const bool in = EqualsIgnoringAsciiCase(value, "in");
      if (!in && !EqualsIgnoringAsciiCase(value, "out")) {
        return FieldText(field, text) + ": dir takes in or out";
      }
      options.outbound = !in;
      continue;
    }
    options.given[index] = GivenOption{field, value};
  }
  return {};
}

}  // namespace corvane
