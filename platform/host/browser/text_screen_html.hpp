#pragma once
// The text page as the page leaves it when a program ends in text mode: real characters
// that can be selected and copied, each cell in the colours the adapter shows it in.

#include <string>

#include "host/pc/adapter.hpp"

namespace host::browser {

// The 25 rows of 80 cells as HTML for a <pre>: rows end in "\n", each run of cells in the
// same colours is one <span style="color:#rrggbb;background:#rrggbb">, characters are code
// page 437 in Unicode with &, < and > escaped. Colours come through the attribute palette
// and the DAC as the scan-out takes them; a blinking cell shows its foreground and the
// background of bits 4-6.
std::string text_screen_html(const Adapter& adapter);

}  // namespace host::browser
