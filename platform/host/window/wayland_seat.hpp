#pragma once
// What the Wayland compositor in WAYLAND_DISPLAY offers, asked on a connection of our own
// before SDL opens one: SDL 2.26 crashes in its start-up on a compositor without a seat (no
// keyboard, no pointer: a headless one), so such a compositor is left alone.

namespace host::window {

enum class WaylandSeat {
  offered,        // the compositor has a wl_seat
  none,           // it answers, but has no seat
  no_compositor,  // nothing to connect to
};

WaylandSeat wayland_seat();

// Once SDL has a window on Wayland: whether the connection to the compositor has failed
// (the compositor went away). `connection` is SDL's wl_display*.
bool wayland_connection_lost(void* connection);

}  // namespace host::window
