# A module the programs load only for a run that records (zendok-capture.so, zendok-video.so),
# so that its libraries load with it and not before. It carries its own C++ library (hidden,
# as the programs carry theirs) and the interface version of this build, but the process's
# notes of its temporaries are the program's, which exports them (programs/CMakeLists.txt):
# a signal then removes every temporary whoever made it. ZENDOK_PROCESS_FROM_PROGRAM tells
# the libraries it links to leave host_process out.
#
# zendok_recorder_module(TARGET SOURCES file... LIBRARIES library... [COMPONENT name]): the
# module TARGET, beside the programs in the build tree and in ZENDOK_MODULE_DIR once
# installed (lib/zendok/ beside bin/), in the install component given (the default one
# without).
function(zendok_recorder_module target)
  cmake_parse_arguments(PARSE_ARGV 1 module "" "COMPONENT" "SOURCES;LIBRARIES")
  add_library(${target} MODULE ${module_SOURCES})
  target_link_libraries(${target} PRIVATE host_machine_module_interface ${module_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    ZENDOK_PROCESS_FROM_PROGRAM ON
    POSITION_INDEPENDENT_CODE ON
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/programs)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL)
  if(module_COMPONENT)
    install(TARGETS ${target} LIBRARY DESTINATION ${ZENDOK_MODULE_DIR} COMPONENT ${module_COMPONENT})
  else()
    install(TARGETS ${target} LIBRARY DESTINATION ${ZENDOK_MODULE_DIR})
  endif()
endfunction()
