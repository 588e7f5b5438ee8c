/*
 * Lists the compositor's globals over a short-lived connection, closed before the answer is
 * returned; apart from that, reads the error state of a connection the caller keeps open.
 */
#include "host/window/wayland_seat.hpp"

#include <string.h>
#include <wayland-client.h>

namespace host::window {

namespace {

void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

// Empty but required: libwayland aborts when an event arrives for a null listener entry.
void global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener listener = {global, global_remove};

}  // namespace

WaylandSeat wayland_seat() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return WaylandSeat::no_compositor;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  // One round trip brings every global the compositor has.
  const bool answered = registry != nullptr && wl_registry_add_listener(registry, &listener, &seat) == 0 &&
                        wl_display_roundtrip(display) >= 0;
  if (registry != nullptr) wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // A failed round trip counts as no compositor, even if a seat was announced before it failed.
  if (!answered) return WaylandSeat::no_compositor;
  return seat ? WaylandSeat::offered : WaylandSeat::none;
}

bool wayland_connection_lost(void* connection) {
  return wl_display_get_error(static_cast<wl_display*>(connection)) != 0;
}

}  // namespace host::window
