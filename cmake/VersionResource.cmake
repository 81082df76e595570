# The version resource of every DLL and EXE, from one template
# (Corvane/version.rc.in): the project's version, what the file is for, its
# file name and the licence. Every file also carries the CompileDate of
# CompileDate.cmake, written once per build folder.
include(${CMAKE_CURRENT_LIST_DIR}/CompileDate.cmake)

# Named in each file's copyright entry; LICENSE at the root holds its text.
set(CORVANE_LEGAL_COPYRIGHT "Copyright (c) 2027 the Corvane developers. zlib licence.")

set(corvane_compile_date_dir ${CMAKE_BINARY_DIR}/version-resource)
corvane_write_compile_date(${corvane_compile_date_dir}/compile_date.h)

# corvane_version_resource(TARGET DESCRIPTION text FILE_NAME name
#                          INTERNAL_NAME name TYPE DLL|APP)
function(corvane_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;FILE_NAME;INTERNAL_NAME;TYPE" "")
  set(CORVANE_VERSION_DESCRIPTION "${arg_DESCRIPTION}")
  set(CORVANE_VERSION_FILE_NAME "${arg_FILE_NAME}")
  set(CORVANE_VERSION_INTERNAL_NAME "${arg_INTERNAL_NAME}")
  set(CORVANE_VERSION_FILE_TYPE "VFT_${arg_TYPE}")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/Corvane/version.rc.in ${resource} @ONLY)
  set_source_files_properties(${resource} PROPERTIES
    OBJECT_DEPENDS ${corvane_compile_date_dir}/compile_date.h)
  target_sources(${target} PRIVATE ${resource})
  # windres takes the target's include folders: compile_date.h's among them.
  target_include_directories(${target} PRIVATE ${corvane_compile_date_dir})
endfunction()
