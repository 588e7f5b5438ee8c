#include "editions.hpp"
#include "vusk_picture.hpp"

// A board intro: every message slot is empty, so the palette alone moves over the
// coloured block-art picture.
constinit const FadeEdition vusk_edition = {
    vusk_picture,
    {{"", "", "", "", "", ""}},
    20,
    24,
    "tHIS cHEEZY iNTRO fOR mY bORD wAS bROT tO yOU bY \"zENDOK\" pRODUKTSHUNS",
};
