# The icons: which sizes, and what of each intro's picture they show (one crop for each of
# ZENDOK_INTROS, cmake/intros.cmake). The build makes them from these (CMakeLists.txt) and
# the tests check them against the same (tests/desktop/).
# Sizes of the icons, all sharp: every block of the picture becomes a whole number of pixels.
set(ZENDOK_ICON_SIZES 16 24 32 48 64 128 256)
# The one the window sets as its own (platform/host/window/window_icon.hpp).
set(ZENDOK_WINDOW_ICON_SIZE 64)
# Per intro, the square of its picture the icons show: centre, largest side and block side
# (tools/icons/intro_icons.cpp). zendok: the burning Z; lumora: the L of its logo; vusk: a
# hole of its cheese.
set(ZENDOK_ICON_CROP_zendok 88 20 32 4)
set(ZENDOK_ICON_CROP_lumora 48 80 64 1)
set(ZENDOK_ICON_CROP_vusk 150 190 64 1)

