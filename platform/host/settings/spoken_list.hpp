#pragma once
// Names joined as a sentence lists them, "a, b or c", made when the build compiles, so that
// a table's list can stand in another table.

#include <stddef.h>

#include <array>
#include <string_view>

namespace host {

// The text of a list of `N` names, fitting in `Capacity` characters.
template <size_t Capacity>
struct SpokenList {
  std::array<char, Capacity> text{};
  size_t size = 0;
  constexpr std::string_view view() const { return {text.data(), size}; }
};

// How long the list of `names` is; a field picks the names out of a table's rows.
template <typename Row, size_t N, typename Field>
constexpr size_t spoken_list_size(const Row (&rows)[N], Field field) {
  size_t size = 0;
  for (size_t i = 0; i < N; ++i) size += (rows[i].*field).size() + (i == 0 ? 0 : i + 1 < N ? 2 : 4);
  return size;
}

template <size_t Capacity, typename Row, size_t N, typename Field>
constexpr SpokenList<Capacity> spoken_list(const Row (&rows)[N], Field field) {
  SpokenList<Capacity> list;
  const auto append = [&](std::string_view part) {
    for (char c : part) list.text[list.size++] = c;
  };
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) append(i + 1 < N ? ", " : " or ");
    append(rows[i].*field);
  }
  return list;
}

}  // namespace host
