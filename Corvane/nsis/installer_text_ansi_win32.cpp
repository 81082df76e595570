#include "nsis/installer_text_win32.h"

namespace corvane::nsis {

static_assert(sizeof(TCHAR) == sizeof(char), "an ANSI installer's strings are in its code page");

TextEncoding InstallerEncoding() { return TextEncoding::kAnsi; }

// Already in the ANSI code page, as the engine's texts are.
NsisItem ItemFromInstaller(const TCHAR* text) { return NsisItem{text, std::nullopt}; }

InstallerString InstallerStringFrom(const std::string& text) { return text; }

}  // namespace corvane::nsis
