#pragma once

// The installer's strings and the executing call's texts, one way for each
// kind of NSIS build: a Unicode installer (x86-unicode, amd64-unicode) calls
// in UTF-8, an ANSI one (x86-ansi) in its ANSI code page. Each plug-in links
// the one file of its kind.

#include <windows.h>

#include <string>

#include "lists/text_encoding.h"
#include "nsis/nsis_item.h"

namespace corvane::nsis {

using InstallerString = std::basic_string<TCHAR>;

// The encoding of the executing call.
TextEncoding InstallerEncoding();

// A stack string in the call's encoding.
NsisItem ItemFromInstaller(const TCHAR* text);

// A text of the call (a report line) as the installer's string.
InstallerString InstallerStringFrom(const std::string& text);

}  // namespace corvane::nsis
