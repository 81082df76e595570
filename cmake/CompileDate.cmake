# The DLL's CompileDate, in words: "Tuesday, December 22, 2026, 14:55:09 UTC".
# Stamped when the build is configured, not on every build, so a build with
# nothing to do links nothing. The time is SOURCE_DATE_EPOCH's when it is set,
# else the last commit's (when the sources are a git work tree), so two builds
# of one commit are the same byte for byte; else the time of configuring.
function(corvane_write_compile_date output)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
      if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        set(epoch "")
      endif()
    endif()
  endif()
  # string(TIMESTAMP) follows SOURCE_DATE_EPOCH; it is set for this call only.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
  string(TIMESTAMP compile_date "%A, %B %d, %Y, %H:%M:%S UTC" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  file(CONFIGURE OUTPUT "${output}"
    CONTENT "#define CORVANE_COMPILE_DATE \"${compile_date}\"\n" @ONLY)
endfunction()
