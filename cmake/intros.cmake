# The three intros, one row each, for every build's functions (programs/ for the host,
# programs/dos/, programs/web/): the name of the program, the title and author its trailer
# names, the trailer's date, and the logic libraries it links.
set(ZENDOK_INTROS "")

macro(zendok_intro name title author date)
  list(APPEND ZENDOK_INTROS ${name})
  set(ZENDOK_INTRO_${name}_TITLE ${title})
  set(ZENDOK_INTRO_${name}_AUTHOR ${author})
  set(ZENDOK_INTRO_${name}_DATE ${date})
  set(ZENDOK_INTRO_${name}_LIBRARIES ${ARGN})
endmacro()

#            name    title   author    date      libraries
zendok_intro(lumora  lumora  Trumel    19951114  fade_engine fade_lumora)
zendok_intro(vusk    vusk    Trumel    19951113  fade_engine fade_vusk)
zendok_intro(zendok  Zendok  Vortalis  19951127  fire)

# zendok_trailer_arguments(VARIABLE NAME): sauce_stamp's arguments for the intro NAME.
function(zendok_trailer_arguments variable name)
  set(${variable} --title ${ZENDOK_INTRO_${name}_TITLE} --author ${ZENDOK_INTRO_${name}_AUTHOR}
      --group Zendok --date ${ZENDOK_INTRO_${name}_DATE} PARENT_SCOPE)
endfunction()
