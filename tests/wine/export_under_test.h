#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lists/text_encoding.h"

// The DLL's two exports, for tests that run their cases through both.
namespace corvane::test {

// An export, by name, and the encoding of its texts.
struct ExportUnderTest {
  const char* name;
  TextEncoding encoding;
};
// ctest names each case by its export.
inline void PrintTo(const ExportUnderTest& under_test, std::ostream* out) {
  *out << under_test.name;
}
inline std::string ExportName(const testing::TestParamInfo<ExportUnderTest>& param_info) {
  return param_info.param.name;
}

inline constexpr ExportUnderTest kAnsiExport = {"RunTimeExecute", TextEncoding::kAnsi};
inline constexpr ExportUnderTest kUtf8Export = {"RunTimeExecuteUtf8", TextEncoding::kUtf8};

}  // namespace corvane::test
