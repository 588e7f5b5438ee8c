// A module where the programs must not take one from (the current folder), or beside the
// program but carrying no interface version: its constructor leaves a line in the file
// PLANTED_MODULE_MARK names, so that a test sees whether it was loaded at all, and its entries
// open nothing.
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void leave_mark() {
  const char* mark = getenv("PLANTED_MODULE_MARK");
  if (mark == nullptr) return;
  if (FILE* file = fopen(mark, "ae")) {
    fputs("loaded\n", file);
    fclose(file);
  }
}

extern "C" __attribute__((visibility("default"))) void* zendok_open_window_display(char* error, size_t size) {
  snprintf(error, size, "the planted window module");
  return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* zendok_open_recorder(const char*, char* error, size_t size) {
  snprintf(error, size, "the planted capture module");
  return nullptr;
}
