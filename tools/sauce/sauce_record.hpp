#pragma once
// The file trailer every deliverable carries: one 0x1A byte (end of file for DOS's TYPE)
// and a 128-byte SAUCE00 record describing the file as an 80 x 25 character picture.

#include <stdint.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sauce {

inline constexpr size_t record_size = 128;
inline constexpr uint8_t end_of_file = 0x1A;

// The fields of a record, as text with the padding removed.
struct Record {
  std::string title;   // up to 35 characters
  std::string author;  // up to 20
  std::string group;   // up to 20
  std::string date;    // CCYYMMDD
  uint32_t file_size = 0;
  uint8_t data_type = 1;  // character
  uint8_t file_type = 1;  // ANSI
  uint16_t tinfo1 = 80;   // columns
  uint16_t tinfo2 = 25;   // rows
  uint16_t tinfo3 = 0;
  uint16_t tinfo4 = 0;
  uint8_t comments = 0;
  uint8_t tflags = 0;
  std::array<uint8_t, 22> tinfos{};
};

inline constexpr size_t title_length = 35;
inline constexpr size_t author_length = 20;
inline constexpr size_t group_length = 20;

// Why the fields cannot go into a record, or an empty string when they can.
std::string check_fields(const Record& record);

// The 128 bytes of a record (fields already checked).
std::array<uint8_t, record_size> encode(const Record& record);

// A record read back from 128 bytes; nothing if they do not start with "SAUCE00".
std::optional<Record> decode(const uint8_t* bytes, size_t count);

// The record at the end of a file's contents, if there is one.
std::optional<Record> find_trailer(const std::vector<uint8_t>& contents);

// The contents without their trailer (record, any comment block, the 0x1A before them);
// unchanged when they carry none.
std::vector<uint8_t> strip_trailer(const std::vector<uint8_t>& contents);

// The contents with their old trailer replaced by 0x1A and a record for `fields`, whose
// file_size becomes the size of what precedes the 0x1A.
std::vector<uint8_t> stamp(const std::vector<uint8_t>& contents, Record fields);

}  // namespace sauce
