# A release build's binaries depend on the commit alone: where the tree and
# the build folder are, and when the build ran, leave no trace in them. The
# date in the version resource comes from SOURCE_DATE_EPOCH (CompileDate.cmake).
# The folders are named by fixed words wherever the compiler would write them
# (__FILE__, debug and symbol file names).
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=corvane
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=corvane-build)
if(WIN32)
  # The PE header's link time would differ on every build; 0 says "none".
  add_link_options(-Wl,--no-insert-timestamp)
endif()
