#pragma once

namespace corvane {

// A moment in UTC, to the millisecond.
struct UtcTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

UtcTime CurrentUtcTime() noexcept;

}  // namespace corvane
