# Debian's hardening flags for the host programs, modules and tools, as dpkg-buildflags gives
# them with every hardening feature on (bindnow too, which bookworm leaves off by default):
# stack protector, _FORTIFY_SOURCE, format checks, RELRO and BIND_NOW. Only those flags are
# taken: the build type keeps its own optimisation and debug settings. The DOS and web builds
# never come here.
#
# ZENDOK_HARDENING: on by default where dpkg-buildflags is installed, but in unoptimised
# builds (_FORTIFY_SOURCE needs the optimiser); the package preset asks for it, and then a
# missing dpkg-buildflags is an error.
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(DPKG_BUILDFLAGS_PROGRAM AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(ZENDOK_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ${hardening_default})
if(NOT ZENDOK_HARDENING)
  return()
endif()
if(NOT DPKG_BUILDFLAGS_PROGRAM)
  message(FATAL_ERROR "ZENDOK_HARDENING needs dpkg-buildflags (Debian's dpkg-dev)")
endif()

function(zendok_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS_PROGRAM} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(kept)
  foreach(flag ${flags})
    if(flag MATCHES "^-(fstack-|fcf-protection|D_FORTIFY_SOURCE|U_FORTIFY_SOURCE|Wformat|Werror=format|Wl,-z,)")
      list(APPEND kept ${flag})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

zendok_buildflags(CPPFLAGS hardening_cppflags)
zendok_buildflags(CXXFLAGS hardening_cxxflags)
zendok_buildflags(LDFLAGS hardening_ldflags)
add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
add_link_options(${hardening_ldflags})
message(STATUS "Hardening: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")
