# The module-definition file that a Windows target links, for the build's
# width. The .def files in the tree are written for i686, where a stdcall
# symbol is decorated ("Name = Name@N"). x86-64 has one calling convention
# and no decoration, so there each "Name = Name@N" becomes "Name" and
# everything else (ordinals, PRIVATE, comments) stays as written: both DLLs
# export the same names at the same ordinals. The x86-64 file is written into
# the build folder when the build is configured, and only when it changes, so
# that a new configure relinks nothing.
#   corvane_module_definition(<variable> <source .def>)
function(corvane_module_definition variable source)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(${variable} ${source} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${source} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}-x86_64.def)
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
  set(${variable} ${output} PARENT_SCOPE)
endfunction()
