#pragma once
// The fire's 256 colours, black through dark blue, violet, dark red, brown and orange to
// pale yellow and white: pixel byte i is heat i.

// Writes entries 0..255 to the DAC, in ascending order, one set_dac_entry each.
void load_fire_palette();
