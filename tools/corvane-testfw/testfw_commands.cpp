#include "testfw_commands.h"

#include <optional>

#include "fake_netfw/fake_netfw_store.h"
#include "rule_table.h"
#include "testfw_places.h"
#include "testfw_registration.h"

namespace corvane::testfw {
namespace {

using test::FakeRule;
using test::FakeStore;

CommandResult Failed(const std::string& why, int exit_code = kExitFailed) {
  return {exit_code, {}, "corvane-testfw: " + why + "\n"};
}

CommandResult Usage(const std::string& why) {
  return Failed(why + "\nTry 'corvane-testfw --help'.", kExitUsage);
}

// The path as Windows names it, and as the host does under Wine.
std::string Where(const std::string& path) {
  const std::optional<std::string> host = HostPath(path);
  return host ? path + " (" + *host + ")" : path;
}

// The store in use, read; or why there is none to read.
struct OpenStore {
  std::string path;
  FakeStore store;
  std::optional<CommandResult> failure;
};

OpenStore ReadCurrentStore() {
  OpenStore open;
  const std::optional<std::string> path = CurrentStorePath();
  if (!path) {
    open.failure = Failed(std::string("the test firewall is not installed for ") + OwnViewName() +
                          " programs in this prefix (run 'corvane-testfw install')");
    return open;
  }
  open.path = *path;
  std::string error;
  if (!test::ReadFakeStore(open.path, open.store, error)) {
    open.failure = Failed("the store " + Where(open.path) + ": " + error);
  }
  return open;
}

CommandResult WriteStore(const std::string& path, const FakeStore& store, const std::string& said) {
  if (!MakeParentFolder(path) || !test::WriteFakeStore(path, store)) {
    return Failed("cannot write the store " + Where(path));
  }
  return {0, said, {}};
}

CommandResult Install(const std::vector<std::string>& options) {
  std::string store = DefaultStorePath();
  for (std::size_t at = 0; at < options.size(); ++at) {
    if (options[at] == "--store" && at + 1 < options.size()) {
      store = FullPath(options[++at]);
    } else {
      return Usage("install takes --store PATH, not \"" + options[at] + "\"");
    }
  }
  const std::string server = ServerBesideProgram();
  if (!FileExists(server))
    return Failed("the test firewall's server is not beside the tool: " + server);
  CommandResult written = WriteStore(store, {}, "");
  if (written.exit_code != 0) return written;
  const RegistrationOutcome registered = Register(server, store);
  if (!registered.done) return Failed(registered.message);
  return {0,
          "corvane-testfw: the test firewall is " + registered.message +
              "\ncorvane-testfw: its store, empty: " + Where(store) + "\n",
          {}};
}

CommandResult Uninstall(const std::vector<std::string>& options) {
  if (!options.empty()) return Usage("uninstall takes no options");
  const RegistrationOutcome undone = Unregister();
  if (!undone.done) return Failed(undone.message);
  return {0, "corvane-testfw: " + undone.message + "\n", {}};
}

CommandResult List(const std::vector<std::string>& options) {
  bool tsv = false;
  for (const std::string& option : options) {
    if (option != "--tsv") return Usage("list takes --tsv, not \"" + option + "\"");
    tsv = true;
  }
  const OpenStore open = ReadCurrentStore();
  if (open.failure) return *open.failure;
  std::vector<FakeRule> rules;
  for (const test::StoredFakeRule& stored : open.store.rules) rules.push_back(stored.rule);
  if (tsv) {
    std::string out;
    for (const FakeRule& rule : rules) out += test::FakeRuleTsv(rule) + "\n";
    return {0, out, {}};
  }
  const std::string count = rules.size() == 1 ? "1 rule" : std::to_string(rules.size()) + " rules";
  return {0, RuleTable(rules) + count + " in " + Where(open.path) + "\n", {}};
}

CommandResult Clear(const std::vector<std::string>& options) {
  if (!options.empty()) return Usage("clear takes no options");
  const OpenStore open = ReadCurrentStore();
  if (open.failure && open.path.empty()) return *open.failure;
  return WriteStore(open.path, {},
                    "corvane-testfw: the store is empty: " + Where(open.path) + "\n");
}

CommandResult Seed(const std::vector<std::string>& options) {
  if (options.size() != 1) return Usage("seed takes one FILE (one rule a line, TSV)");
  std::string text;
  if (!ReadFileBytes(options[0], text)) return Failed("cannot read " + options[0]);
  std::vector<FakeRule> rules;
  std::string error;
  if (!test::ParseFakeRulesTsv(text, rules, error)) return Failed(options[0] + ": " + error);
  const OpenStore open = ReadCurrentStore();
  if (open.failure && open.path.empty()) return *open.failure;
  FakeStore store;
  for (FakeRule& rule : rules) store.rules.push_back({store.next_id++, std::move(rule)});
  const std::string count =
      store.rules.size() == 1 ? "1 rule" : std::to_string(store.rules.size()) + " rules";
  return WriteStore(open.path, store,
                    "corvane-testfw: the store holds " + count + " from " + options[0] + ": " +
                        Where(open.path) + "\n");
}

}  // namespace

std::string UsageText() {
  return "usage: corvane-testfw COMMAND\n"
         "The test firewall: NetFwPolicy2 and NetFwRule for the programs of a Wine\n"
         "prefix, with their rules in a file, so that an installer's firewall changes\n"
         "can be checked off Windows.\n"
         "  install [--store PATH]  register it for this program's width (32- or 64-bit\n"
         "                          programs) with an empty store, and say where that is\n"
         "  uninstall               put the prefix's own firewall objects back\n"
         "  list [--tsv]            the store's rules as a table, or one a line in the\n"
         "                          TSV form (docs/testing-installers.md names its columns)\n"
         "  clear                   empty the store\n"
         "  seed FILE               the store holds FILE's rules (the TSV form) and no others\n"
         "CORVANE_FAKE_NETFW_STORE names another store for every command and program.\n"
         "Exit codes: 0 done, 1 failed (what and why on standard error), 2 usage.\n";
}

CommandResult RunTestFirewallCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Usage("a command is needed");
  const std::string& command = arguments[0];
  const std::vector<std::string> options(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") return {0, UsageText(), {}};
  if (command == "install") return Install(options);
  if (command == "uninstall") return Uninstall(options);
  if (command == "list") return List(options);
  if (command == "clear") return Clear(options);
  if (command == "seed") return Seed(options);
  return Usage("no command \"" + command + "\"");
}

}  // namespace corvane::testfw
