# Turns a 4000-byte picture (character, attribute, row by row) into a header holding it as a
# constant ScreenImage, so the program carries the picture in its own image.
#   cmake -DINPUT=picture.bin -DOUTPUT=picture.hpp -DNAME=picture_name -P embed_picture.cmake

file(SIZE "${INPUT}" size)
if(NOT size EQUAL 4000)
  message(FATAL_ERROR "${INPUT}: a picture is 4000 bytes, this one is ${size}")
endif()

file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
# 32 bytes a line, 16 cells.
string(REGEX REPLACE "((0x..,){32})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.new"
  "// Made at build time from ${NAME}'s picture file; edit the picture, not this.\n"
  "#pragma once\n\n#include \"vga.hpp\"\n\n"
  "inline constexpr ScreenImage ${NAME} = {{\n    ${bytes}\n}};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
