#include "commands/advfirewall_commands.h"

#include <string>

#include "settings/quoted.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"

namespace corvane {
namespace {

std::string ProfileList(const StringList& settings, std::string_view active_profiles) {
  const std::string fixed = AdvancedProfileValue(settings[kProfile]);
  return fixed.empty() ? std::string(active_profiles) : fixed;
}

std::string RemoteClause(const StringList& settings, const std::string& addresses) {
  switch (ScopeOf(settings)) {
    case ScopeClause::kAll: return " remoteip=any";
    case ScopeClause::kSubnet: return " remoteip=localsubnet";
    case ScopeClause::kCustom: return " remoteip=" + Quoted(addresses);
    case ScopeClause::kCustomWithoutAddresses: break;
  }
  return {};
}

// The checks let only documented codes through: kBoth gives a rule each.
std::vector<std::string_view> Protocols(const StringList& settings) {
  const std::string& code = settings[kProtocol];
  if (code == protocol_code::kTcp || code == protocol_code::kUdp) return {ProtocolKeyword(code)};
  // The advanced firewall takes a port only with one protocol.
  return {ProtocolKeyword(protocol_code::kTcp), ProtocolKeyword(protocol_code::kUdp)};
}

// The protocol clause, and the ports after it when the rule has them.
std::string ProtocolMatch(std::string_view protocol, const std::string& ports) {
  std::string match = " protocol=" + std::string(protocol);
  if (!ports.empty()) match += " localport=" + ports;
  return match;
}

}  // namespace

std::vector<FirewallCommand> AdvancedFirewallCommands(const StringList& settings,
                                                      const CheckedFields& fields,
                                                      std::string_view active_profiles) {
  const std::string& name = fields.value[kRuleName];
  const std::string& action = fields.Option(OptionKey::kAction);
  const std::string& enable = fields.Option(OptionKey::kEnable);
  std::string add_tail = " enable=" + (enable.empty() ? std::string(enable_word::kYes) : enable);
  add_tail += " profile=";
  add_tail += ProfileList(settings, active_profiles);
  add_tail += RemoteClause(settings, fields.value[kAddresses]);
  if (const std::string& ports = fields.Option(OptionKey::kRemotePort); !ports.empty()) {
    add_tail += " remoteport=" + ports;
  }
  if (const std::string& service = fields.Option(OptionKey::kService); !service.empty()) {
    add_tail += " service=" + Quoted(service);
  }
  if (const std::string& text = fields.Option(OptionKey::kDescription); !text.empty()) {
    add_tail += " description=" + Quoted(text);
  }
  if (const std::string& addresses = fields.Option(OptionKey::kLocalIp); !addresses.empty()) {
    add_tail += " localip=" + Quoted(addresses);
  }
  if (const std::string& type = fields.Option(OptionKey::kInterfaceType); !type.empty()) {
    add_tail += " interfacetype=" + type;
  }
  if (const std::string& edge = fields.Option(OptionKey::kEdge); !edge.empty()) {
    add_tail += " edge=" + edge;
  }
  const std::string direction = fields.outbound ? " dir=out" : " dir=in";
  const std::string verdict =
      " action=" + (action.empty() ? std::string(action_word::kAllow) : action);

  // What picks the rule out: one ICMP protocol, the program (perhaps with a
  // protocol and ports), or one protocol and the ports.
  std::vector<std::string> matches;
  if (const std::string& icmp = fields.Option(OptionKey::kIcmp); !icmp.empty()) {
    matches.push_back(" protocol=" + icmp);
  } else if (IsProgramException(settings)) {
    // A program rule is the program's alone, or the program's on a protocol
    // and perhaps ports: one rule per protocol, as for ports.
    const std::string program = " program=" + Quoted(fields.value[kProgramPath]);
    if (settings[kProtocol].empty()) {
      matches.push_back(program);
    } else {
      for (const std::string_view protocol : Protocols(settings)) {
        matches.push_back(program + ProtocolMatch(protocol, fields.value[kPort]));
      }
    }
  } else {
    for (const std::string_view protocol : Protocols(settings)) {
      matches.push_back(ProtocolMatch(protocol, fields.value[kPort]));
    }
  }

  std::vector<FirewallCommand> commands;
  for (const std::string& match : matches) {
    commands.push_back(
        {"netsh.exe advfirewall firewall delete rule name=" + Quoted(name) + direction + match,
         false});
    if (IsAdd(settings)) {
      commands.push_back({"netsh.exe advfirewall firewall add rule name=" + Quoted(name) +
                              direction + verdict + match + add_tail,
                          true});
    }
  }
  return commands;
}

}  // namespace corvane
