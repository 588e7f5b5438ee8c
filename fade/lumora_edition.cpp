#include "editions.hpp"
#include "lumora_picture.hpp"

// Made for one person: the messages run along the top row over a white line-art logo
// that melts into the backdrop whenever it fades up to white.
constinit const FadeEdition lumora_edition = {
    lumora_picture,
    {{
        "nOW yOU sEE mE!",
        "nOW yOU dONT!  ",
        "tHIS wAS dONE iN a jIPPY!   ",
        "bY tRUMEL oF zENDOK aND rUK!",
        "",
        "",
    }},
    1,
    1,
    "tHIS bE dONE fOR kESTROVAN oF zENDOK!",
};
