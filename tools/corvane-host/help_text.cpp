#include "help_text.h"

#include <string_view>

#include "settings/setting_table.h"

namespace corvane::host {
namespace {

constexpr std::string_view kBeforeFields =
    R"(corvane-host: try the Corvane firewall plug-in outside a setup.

Usage:
  corvane-host [--utf8] [--variables TEXT] [--dll PATH] SETTINGS
  corvane-host --preview [--utf8] [--variables TEXT] SETTINGS
  corvane-host --state [--utf8]
  corvane-host --help

Run mode (the default) loads the plug-in (Corvane.dll, or libCorvane.so,
beside this tool unless --dll names another) and calls RunTimeExecute as the
setup engine does: the executing call, then the copy-out call. It prints each
progress notification, the status and the variables handed back; its exit
code is the status, so 0 only when the commands ran and every add succeeded.
  On Windows this really changes the Windows Firewall: run it as an
  administrator, and only when you mean it. Under Wine nothing outside Wine
  is touched: the command goes to Wine's own netsh.exe.

--preview runs nothing and loads no plug-in: from the plug-in's own code it
shows how the settings were read and expanded, what each code means, and
every command line that would run, in order, with whose exit codes count, or
why the settings would be refused; the reason words such a call may end
for ("Reasons it may end for:"); then, under "Warnings:", settings that are
accepted but probably not what was meant (an unknown code, an unknown $NAME$,
...), as the call's report gives them in "Corvane: warning:" lines. Exit code
0 when commands would run, 1 when refused.

--state asks the firewall, in this tool's own process through its API
(INetFwPolicy2), as the NSIS plug-in's Corvane::State does, and changes
nothing: it prints "Firewall on:" with the profiles whose firewall is on,
"Active profiles:" with the active ones (domain, private, public, in that
order, or none), and "Group policy overrides local rules:" 1 or 0; then the
status, and the reading's report. Exit code 0, or 4 when the firewall cannot
say (as Wine's cannot), the report naming the step and its HRESULT.

--utf8 makes every text UTF-8, whatever the system's code page, as a
Unicode installer has it: on Windows the arguments are read from the wide
command line and turned into UTF-8 (without --utf8 they are in the ANSI code
page, where a character outside it is lost), run mode calls the plug-in's
RunTimeExecuteUtf8 instead of RunTimeExecute, --preview reads the texts as
UTF-8 as that export does, and everything the tool prints, the report
included, is UTF-8 bytes. A text that is not UTF-8 (on Windows, half of a
surrogate pair) is refused as that export refuses it: status 1, the reason
naming the text and the byte offset. A plug-in without RunTimeExecuteUtf8
(one from before it) exits with 66 and one line that says so.

SETTINGS is one comma-separated text of nine or ten fields (with Interface 1
or 2, options may follow), as the setup engine passes it. Blanks around fields are
dropped and also separate fields, so put a field holding blanks or commas in
double quotes ("My App"); "" inside quotes is one double quote. Codes are
compared exactly: "0" is not " 0". In netsh's firewall context any other
code is taken as the field's last meaning below, with a warning; with
Interface 1 or 2 it is refused (status 1, nothing run), as is every other text
that is not one of a field's documented forms.

)";

constexpr std::string_view kBetween = R"(
With Interface 1 each add first deletes the rule of the same name and
program, ports or ICMP protocol, then adds it; Protocol 2 gives a rule for
TCP and one for UDP; a program rule may name a Protocol, and then a Port,
for one rule that matches both (program="..." protocol=TCP localport=8080);
Profile 0 is the profiles active when the call runs, 1 domain, 2 private,
3 any (Domain, Private and Public), and a list of the words domain, private
and public (any letter case, no blanks, none twice) is those profiles in
that order, so "public" alone is the Public profile; the name is needed by
every command, deletes included. Scope 2 needs Addresses, and Scope 0 or 1
takes none. The netsh firewall context's ALL is Domain and Private only: it
does not reach Public networks.

Interface 2 makes the same rules from the same settings, options and checks
through the firewall's own API (INetFwPolicy2), in the calling process: no
netsh.exe starts, so each change takes milliseconds, not netsh's tenths of
a second or more; a rule may be given a group (group=NAME, which netsh
cannot set); and a replace adds the new rule before it removes the old one,
so the program is never without its rule and a failed add leaves the
firewall as it was. The same rules as netsh's delete are replaced or
deleted (name in any letter case, direction, program, protocol, ports,
ICMP type), never a same-named rule of another program. Choose it for a
setup that runs on Windows; choose Interface 1 for a setup that must
also run under Wine, whose firewall object cannot list its rules, so there
every Interface 2 call ends with status 4 and changes nothing, unless it
gives fallback=netsh: then, when the rules cannot be read before any
change, the call's Interface 1 commands run through netsh instead (not
with group=, which netsh cannot set).

Interface 2 also does what netsh cannot: Action 2 asks whether the rule a
delete of the same fields would remove exists (status 0 when one does, 5
when none does; nothing changes); an empty RuleName with group=NAME (and no
ProgramPath, Port or Protocol) makes Action 1 remove every rule of the
group and Action 2 count them; Action 3 and 4 enable and disable a group,
named as Windows stores it (File and Printer Sharing is
"@FirewallAPI.dll,-28502", Remote Desktop "@FirewallAPI.dll,-28752"), on
the profiles of Profile, status 5 when it has no rule there. A removal
refuses Windows' own "@..." groups. A delete says how many rules it removed,
and warns when there were none (the status stays 0).

Options (Interface 1 and 2): each field after the tenth is empty (ignored) or
KEY=VALUE, the key in any letter case, nothing trimmed; anything else, or a
key given twice, refuses the settings. Words in any letter case are written
in lower case. Without Interface 1, a field from the tenth on that holds "="
refuses the settings (options need Interface 1; a forgotten tenth field
would otherwise turn the rule into another); other extra fields are not
read.
)";

constexpr std::string_view kAfterOptions =
    R"(A delete carries dir and icmp alone and ignores the others (only their keys
are checked), so the same settings with Action 1 remove what Action 0 added.
A list, or an ICMP type and code, needs quotes in the settings because of
its commas: "80,443", "icmp=v4:8,any". Port any with an inbound rule opens
every port of its protocol. No "|" in the name, a description, a service or
an address list: the firewall does not take it.

--variables TEXT gives the setup's variables as comma-separated name/value
pairs: INSTALLDIR,"C:\Program Files\Acme". In an expanded field, $NAME$ is
replaced by that variable's value (names match regardless of case; values may
refer to other variables; an unknown $NAME$ stays as it is). In the whole
command two backslashes become one, so $INSTALLDIR$\app.exe works whether or
not the folder ends in a backslash; a network path keeps its two.

Settings are refused (status 1, nothing run) when a name, path or address
list holds a double quote or a control character or ends in a backslash,
when the port is not a number from 1 to 65535, when fewer than nine fields
are given, when an expansion does not settle, or when a field from the
tenth on holds "=" without Interface 1; with Interface 1 also when a code is
not a documented one (a port rule's Protocol included), a custom scope has
no addresses or another scope has some, a profile list is malformed, the
name is empty or "all", the addresses expand to nothing, a name,
description, service or address list holds "|", a port list is malformed, a
field after the tenth is no option, or an option's value would change what
the command does or is one netsh does not take.

Status: 0 done; 1 settings refused, nothing run; 2 the network shell could
not be started; 3 internal failure; 4 the firewall change failed (an add
exited non-zero, and nothing further ran, or the active profiles could not
be read); a delete's exit code is not read. With Interface 2: 2 the
firewall's API could not be reached, nothing changed; 4 a step failed, and
its "api:" lines say what was undone and what remains; 5 no such rule (an
Action 2 found none, or a group to switch has no rule there). The tool's own errors exit with
64 (bad command line), 65 (plug-in not loaded), 66 (--utf8, but the plug-in
has no RunTimeExecuteUtf8) or 70 (a failure inside the tool itself, its
message on standard error).

The report: after its own lines, run mode prints what the call did and why,
each line starting with "Corvane: ": the call and its time, a refusal's
reason, the active profiles read (or the step that failed and its HRESULT),
each command run with netsh's own output ("Corvane:   | ..."), its exit code
and time, a command that could not start and why, the status (with what to
do when the firewall service is not running), and last the reason, a word a
script can compare (done, refused, netsh-failed, service-stopped, ...):
  Corvane: call firewall at 2026-12-23T07:05:09.042Z
  Corvane: run: netsh.exe firewall add portopening protocol = TCP port = 80 name = "Web" scope = ALL profile = ALL
  Corvane:   | The requested operation requires elevation.
  Corvane: exit 1 after 41 ms
  Corvane: status 4: the firewall change failed
  Corvane: reason: netsh-failed
The plug-in writes the same lines for any setup: to the debugger's output,
and appended to the file that the environment variable CORVANE_LOG names
(an absolute path with a drive letter, C:\..., never a \\ path). This tool
reads the report through the plug-in's CorvaneReport export and leaves
CORVANE_LOG alone, so a log that you name gets each line once, from the
plug-in. A plug-in without that export (an older Corvane.dll given to --dll)
prints one line saying so instead; the exit code is the same. Variables that
no field uses never appear in the report. --preview reports nothing.

Examples:
  A program exception in the installation folder, for the local subnet:
    corvane-host --preview --variables 'INSTALLDIR,"C:\Program Files\Acme\"' \
      '0,"Acme Server",0,$INSTALLDIR$\server.exe,,,1,,3'
  gives
    netsh.exe firewall add allowedprogram program = "C:\Program Files\Acme\server.exe" name = "Acme Server" scope = SUBNET profile = ALL

  A TCP port exception open to two addresses only, in the domain profile:
    corvane-host --preview --variables 'PORT,8443' \
      '0,"Acme Web",1,,$PORT$,0,2,"10.0.0.5,10.0.0.6",1'
  gives
    netsh.exe firewall add portopening protocol = TCP port = 8443 name = "Acme Web" scope = CUSTOM addresses = "10.0.0.5,10.0.0.6" profile = DOMAIN

  The same program exception in the advanced firewall, on every profile
  but open to the local subnet only:
    corvane-host --preview --variables 'INSTALLDIR,"C:\Program Files\Acme\"' \
      '0,"Acme Server",0,$INSTALLDIR$\server.exe,,,1,,3,1'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme Server" dir=in program="C:\Program Files\Acme\server.exe"
    netsh.exe advfirewall firewall add rule name="Acme Server" dir=in action=allow program="C:\Program Files\Acme\server.exe" enable=yes profile=any remoteip=localsubnet

  An updater allowed to reach port 443 on any server:
    corvane-host --preview '0,"Acme Update",1,,any,0,0,,3,1,dir=out,remoteport=443'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme Update" dir=out protocol=TCP localport=any
    netsh.exe advfirewall firewall add rule name="Acme Update" dir=out action=allow protocol=TCP localport=any enable=yes profile=any remoteip=any remoteport=443

  A program that may not reach the network at all:
    corvane-host --preview '0,"Acme Tool",0,C:\Acme\tool.exe,,,0,,3,1,dir=out,action=block'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme Tool" dir=out program="C:\Acme\tool.exe"
    netsh.exe advfirewall firewall add rule name="Acme Tool" dir=out action=block program="C:\Acme\tool.exe" enable=yes profile=any remoteip=any

  Echo requests (ping) answered for the local subnet:
    corvane-host --preview '0,"Acme Ping",1,,,,1,,3,1,"icmp=v4:8,any"'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme Ping" dir=in protocol=icmpv4:8,any
    netsh.exe advfirewall firewall add rule name="Acme Ping" dir=in action=allow protocol=icmpv4:8,any enable=yes profile=any remoteip=localsubnet

  A peer-to-peer port range reachable through NAT (edge traversal):
    corvane-host --preview '0,"Acme P2P",1,,6881-6889,0,0,,3,1,edge=yes'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme P2P" dir=in protocol=TCP localport=6881-6889
    netsh.exe advfirewall firewall add rule name="Acme P2P" dir=in action=allow protocol=TCP localport=6881-6889 enable=yes profile=any remoteip=any edge=yes

  A server's own port only, on private and public networks:
    corvane-host --preview '0,"Acme Server",0,C:\Acme\server.exe,8080,0,0,,"private,public",1'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme Server" dir=in program="C:\Acme\server.exe" protocol=TCP localport=8080
    netsh.exe advfirewall firewall add rule name="Acme Server" dir=in action=allow program="C:\Acme\server.exe" protocol=TCP localport=8080 enable=yes profile=private,public remoteip=any

  The server's rule through the firewall's API, in the group "Acme":
    corvane-host --preview '0,"Acme Server",0,C:\Acme\server.exe,,,1,,3,2,group=Acme'
  gives
    api: delete rule name="Acme Server" dir=in program="C:\Acme\server.exe"
    api: add rule name="Acme Server" dir=in action=allow program="C:\Acme\server.exe" enable=yes profile=any remoteip=localsubnet group="Acme"

  Every rule of the group "Acme" removed, through the firewall's API:
    corvane-host --preview '1,,0,,,,,,,2,group=Acme'
  gives
    api: delete group="Acme"

  Windows' File and Printer Sharing enabled for private networks:
    corvane-host --preview '3,,0,,,,,,2,2,"group=@FirewallAPI.dll,-28502"'
  gives
    api: enable group="@FirewallAPI.dll,-28502" profile=private

  A rule added disabled, for the user to turn on:
    corvane-host --preview '0,"Acme Remote",1,,5900,0,1,,2,1,enable=no'
  gives
    netsh.exe advfirewall firewall delete rule name="Acme Remote" dir=in protocol=TCP localport=5900
    netsh.exe advfirewall firewall add rule name="Acme Remote" dir=in action=allow protocol=TCP localport=5900 enable=no profile=private remoteip=localsubnet
)";

// Each line of `text` after the first, indented to `indent` columns.
void AppendLines(std::string_view text, std::size_t indent, std::string& out) {
  std::size_t from = 0;
  while (true) {
    const std::size_t end = text.find('\n', from);
    if (from > 0) out.append(indent, ' ');
    out += text.substr(from, end - from);
    out += '\n';
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

// "  0  Action       0 add; 1 delete", continued lines under the meaning.
void AppendFieldTable(std::string& out) {
  constexpr std::size_t kMeaningColumn = 18;
  out += "  #  Field        Meaning\n";
  for (const FieldRow& field : Fields()) {
    std::string line = "  " + std::to_string(field.index) + "  " + std::string(field.name);
    line.resize(kMeaningColumn, ' ');
    out += line;
    AppendLines(field.help, kMeaningColumn, out);
  }
}

// "  dir=in|out          ...", a usage too long for its column on a line of
// its own.
void AppendOptionTable(std::string& out) {
  constexpr std::size_t kTextColumn = 22;
  for (const OptionRow& option : Options()) {
    std::string line = "  " + std::string(option.usage);
    if (line.size() + 2 > kTextColumn) {
      out += line + "\n";
      line.clear();
    }
    line.resize(kTextColumn, ' ');
    out += line;
    AppendLines(option.help, kTextColumn, out);
  }
}

}  // namespace

std::string HelpText() {
  std::string text(kBeforeFields);
  AppendFieldTable(text);
  text += kBetween;
  AppendOptionTable(text);
  text += kAfterOptions;
  return text;
}

}  // namespace corvane::host
