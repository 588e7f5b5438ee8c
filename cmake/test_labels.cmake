# Every test is added with the labels of what it needs, so that `ctest -L unit` finds the tests
# that need nothing but the build, and `ctest -L x11` those that start an X server:
#   unit     nothing but the build and the test packages' command-line tools
#   x11      an X server of the test's own (Xvfb), with openbox or XScreenSaver
#   tmux     a terminal of the test's own (tmux)
#   dosbox   DOSBox on an X server of its own, running the .COM programs
#   browser  node and a headless chromium or firefox-esr
#   video    the video module and Debian's ffmpeg and ffprobe
#   install  the pack built again (a fresh clone, the package preset): minutes, and git
#   retroarch Debian's RetroArch, headless or on an X server of the test's own
#   wine     Debian's wine and mingw-w64, with the Windows build of this tree
#   root     root (a mount namespace, a user to run as); without it the test says so and passes
set(ZENDOK_TEST_LABELS unit x11 tmux dosbox browser video install retroarch wine root)

function(zendok_check_labels what)
  if(NOT ARGN)
    message(FATAL_ERROR "${what}: a test needs at least one of the labels ${ZENDOK_TEST_LABELS}")
  endif()
  foreach(label ${ARGN})
    if(NOT label IN_LIST ZENDOK_TEST_LABELS)
      message(FATAL_ERROR "${what}: \"${label}\" is not one of the labels ${ZENDOK_TEST_LABELS}")
    endif()
  endforeach()
endfunction()

# zendok_add_test(NAME name COMMAND command... LABELS label... [PROPERTIES property value...])
function(zendok_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "COMMAND;LABELS;PROPERTIES")
  zendok_check_labels(${arg_NAME} ${arg_LABELS})
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
endfunction()

# zendok_add_gtests(target LABELS label... [ROOT regex] [PROPERTIES property value...]): each
# test of a GoogleTest program, found when CTest runs, with the labels of what the program
# needs, and root as well on the tests whose names match ROOT. gtest_discover_tests hands its
# properties on as a flat list, which a list of labels does not survive, so the labels are set
# by a file CTest reads after the discovered tests, from the list of their names.
function(zendok_add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT" "LABELS;PROPERTIES")
  zendok_check_labels(${target} ${arg_LABELS})
  if(arg_PROPERTIES)
    gtest_discover_tests(${target} PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${target})
  endif()
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  set(script "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS [==[${arg_LABELS}]==])\n")
  if(arg_ROOT)
    string(APPEND script "  set(root_tests)\n"
                         "  foreach(test IN LISTS ${target}_TESTS)\n"
                         "    if(test MATCHES [==[${arg_ROOT}]==])\n"
                         "      list(APPEND root_tests \${test})\n"
                         "    endif()\n"
                         "  endforeach()\n"
                         "  if(root_tests)\n"
                         "    set_tests_properties(\${root_tests} PROPERTIES LABELS [==[${arg_LABELS};root]==])\n"
                         "  endif()\n")
  endif()
  string(APPEND script "endif()\n")
  file(WRITE ${labels_file} "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
