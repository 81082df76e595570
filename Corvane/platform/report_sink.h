#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "corvane_plugin.h"
#include "lists/text_encoding.h"

namespace corvane {

// The environment variable that names the report's log file, as hosts read
// it from the C header.
inline constexpr char kReportLogVariable[] = CORVANE_LOG_VARIABLE;

// The lines as one block, each ending in CRLF, as the CORVANE_LOG file and
// CorvaneReport give them.
std::string ReportBlock(const std::vector<std::string>& lines);

// Appends `block` in one write to the file that CORVANE_LOG names now, when
// it names one that may be used: on Windows an absolute path with a drive
// letter ("C:\..."), never a "\\" path (a share, a device or a pipe), that
// opens as a disk file; natively an absolute path that opens as a regular
// file. The file is created when missing. False when nothing was written.
bool AppendToReportLog(std::string_view block) noexcept;

// Sends the report's lines (and `block`, their ReportBlock), in the call's
// encoding, where reports go: the
// debugger's output (Windows only, one call per line: OutputDebugStringA for
// an ANSI call, OutputDebugStringW with the lines converted for a UTF-8 one)
// and the CORVANE_LOG file, each line ending in CRLF there. The file gets the
// bytes as they are, so each call's block is in that call's encoding. Best
// effort: a failure of either is ignored.
void PublishReport(const std::vector<std::string>& lines, std::string_view block,
                   TextEncoding encoding) noexcept;

}  // namespace corvane
