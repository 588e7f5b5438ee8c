/*
 * Turns an operation kind into its trace word, using the kind's numeric value as the index into
 * one table.
 */
#include "host/machine/operation.hpp"

namespace host {

namespace {

// In the order of OperationKind.
constexpr const char* names[] = {"mode", "dac", "retrace_start", "retrace_end", "cursor_shape", "text_copy", "graphics_copy", "port60", "font", "bell", "break", "color", "cursor", "write", "write_char", "write_line", "clear", "text_mode", "key_pending", "read_key", "delay", "seed", "random", "runtime_error", "memory", "exit"};

}  // namespace

// Unchecked: a new kind needs its name at the same position.
const char* operation_name(OperationKind kind) { return names[static_cast<unsigned>(kind)]; }

}  // namespace host
