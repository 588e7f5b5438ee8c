# The logic (fade/, fire/, programs/) sees the two boundary headers and its backend's
# program_memory.hpp, and nothing else: they are linked into one folder of the build, and
# that folder is the logic's only include path, so logic that reaches into a backend fails
# to build on the host exactly as it does for DOS.
#
# zendok_logic_boundary(TARGET header...): an interface library TARGET whose include path
# is that folder, holding vga.hpp, console.hpp and the given backend headers.
function(zendok_logic_boundary target)
  set(folder ${CMAKE_BINARY_DIR}/logic_boundary)
  file(MAKE_DIRECTORY ${folder})
  foreach(header ${PROJECT_SOURCE_DIR}/platform/vga.hpp ${PROJECT_SOURCE_DIR}/platform/console.hpp ${ARGN})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${folder}/${name} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${folder})
endfunction()
