# The icons: which sizes, and what of each intro's picture they show at each size (for each
# of ZENDOK_INTROS, cmake/intros.cmake). The build makes them from these (CMakeLists.txt) and
# the tests check them against the same (tests/desktop/).
# Sizes of the icons, all sharp: every block of the picture becomes a whole number of pixels,
# or every pixel stands for a whole number of blocks.
set(ZENDOK_ICON_SIZES 16 24 32 48 64 128 256)
# The one the window sets as its own (platform/host/window/window_icon.hpp).
set(ZENDOK_WINDOW_ICON_SIZE 64)
# Per intro (tools/icons/intro_icons.cpp): the side of its picture's blocks; which pixel of
# its square an icon pixel takes (centre, or brightest:R, the brightest of it widened by R
# picture pixels: line art one pixel thin stays whole strokes when shrunk); and for each size SIZE:CX:CY:SIDE, the square of the picture it shows. Chosen
# by looking at them: at the menu's sizes each shows the whole of its shape.
# zendok: the burning Z, at every size.
set(ZENDOK_ICON_UNIT_zendok 4)
set(ZENDOK_ICON_PICK_zendok centre)
set(ZENDOK_ICON_CROPS_zendok)
foreach(size ${ZENDOK_ICON_SIZES})
  list(APPEND ZENDOK_ICON_CROPS_zendok ${size}:88:20:32)
endforeach()
# lumora: the L of its logo, an outline of slashes and underscores, whole at every size.
set(ZENDOK_ICON_UNIT_lumora 1)
set(ZENDOK_ICON_PICK_lumora brightest)
set(ZENDOK_ICON_CROPS_lumora 16:56:92:112:1 24:60:92:120:2 32:64:92:128:2 48:72:92:144:2 64:64:92:128:2
    128:64:92:128:2 256:64:92:128:2)
# vusk: the largest hole of its cheese, black in the yellow around it.
set(ZENDOK_ICON_UNIT_vusk 1)
set(ZENDOK_ICON_PICK_vusk centre)
set(ZENDOK_ICON_CROPS_vusk 16:77:223:64 24:77:220:72 32:77:223:64 48:84:210:96 64:77:223:64 128:77:192:128
    256:77:192:128)
