# zendok_install_needs(TARGET...): the install step first checks that every TARGET is built,
# and stops before it writes anything when one is not, naming the command that builds what is
# missing and installs; without it a build made for one intro would leave a half install.
# Called before the folders that install anything, so that this check runs first.
function(zendok_install_needs)
  set(files)
  foreach(target ${ARGN})
    list(APPEND files "$<TARGET_FILE:${target}>")
  endforeach()
  install(CODE "
    set(needed [[${files}]])
    foreach(file IN LISTS needed)
      if(NOT EXISTS \"\${file}\")
        get_filename_component(name \"\${file}\" NAME)
        message(FATAL_ERROR \"\${name} is not built, so nothing was installed: ./intro install PREFIX builds what is missing and installs\")
      endif()
    endforeach()")
endfunction()
