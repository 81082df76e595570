# Writes the build's date and time in words for the DLL's version resource,
# e.g. "Tuesday, December 22, 2026, 14:55:09 UTC". string(TIMESTAMP) follows
# SOURCE_DATE_EPOCH when it is set, so builds can be reproduced.
string(TIMESTAMP compile_date "%A, %B %d, %Y, %H:%M:%S UTC" UTC)
file(CONFIGURE OUTPUT "${OUTPUT}"
  CONTENT "#define CORVANE_COMPILE_DATE \"${compile_date}\"\n" @ONLY)
