# A module-definition file for x86-64 from one written for i686. x86-64 has
# one calling convention and no stdcall decoration, so each
# "Name = Name@N" becomes "Name", and everything else (ordinals, PRIVATE,
# comments) stays as written: the two DLLs export the same names at the same
# ordinals. Written when the build is configured, and only when it changes,
# so that a new configure relinks nothing.
function(corvane_undecorated_def source output)
  file(READ ${source} text)
  string(REGEX REPLACE "([A-Za-z_][A-Za-z0-9_]*) *= *[A-Za-z_][A-Za-z0-9_]*@[0-9]+" "\\1"
         text "${text}")
  get_filename_component(source_name ${source} NAME)
  string(PREPEND text "; Written by the build from ${source_name}, for x86-64.\n")
  set(written "")
  if(EXISTS ${output})
    file(READ ${output} written)
  endif()
  if(NOT written STREQUAL text)
    file(WRITE ${output} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
