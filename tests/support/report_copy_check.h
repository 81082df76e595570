#pragma once

// CorvaneReport's copy checked at every buffer size that matters, for the
// function itself and for the export as hosts find it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace corvane::test {

// `copy` is called as CorvaneReport(buffer, size) and must hold `expected`.
// Each size gets a buffer with guard bytes after it: size 0 writes nothing,
// any other size writes min(L, size - 1) bytes and a zero byte, nothing past
// them, and every call returns L.
template <typename Copy>
void ExpectReportCopies(Copy copy, const std::string& expected) {
  constexpr char kUnwritten = '\x55';
  constexpr std::size_t kGuard = 8;
  const std::size_t length = expected.size();
  ASSERT_EQ(copy(nullptr, 0), length);
  ASSERT_EQ(copy(nullptr, 100), length);
  const std::size_t sizes[] = {0,      1,          2,         length > 0 ? length - 1 : 0,
                               length, length + 1, length + 2};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE("buffer size " + std::to_string(size) + ", report length " +
                 std::to_string(length));
    std::string buffer(size + kGuard, kUnwritten);
    EXPECT_EQ(copy(buffer.data(), static_cast<std::uint32_t>(size)), length);
    std::string written;
    if (size > 0) {
      const std::size_t copied = std::min(length, size - 1);
      written = expected.substr(0, copied) + '\0';
    }
    EXPECT_EQ(buffer.substr(0, written.size()), written);
    EXPECT_EQ(buffer.substr(written.size()),
              std::string(size + kGuard - written.size(), kUnwritten));
  }
}

}  // namespace corvane::test
