/*
 * Builds, reads, removes and replaces the 128-byte SAUCE record at the end of a file's contents,
 * all in memory. Stamping first strips an old trailer, which means decoding the last 128 bytes and
 * stepping back over what belongs to them, then records the remaining size and appends 0x1A and
 * the encoded record. The encoder copies text without checking its length, so check_fields must
 * have passed before encode or stamp is called.
 */
#include "sauce_record.hpp"

#include <string.h>

namespace sauce {

namespace {

// Offsets in the record.
constexpr size_t id_at = 0;           // "SAUCE"
constexpr size_t version_at = 5;      // "00"
constexpr size_t title_at = 7;
constexpr size_t author_at = 42;
constexpr size_t group_at = 62;
constexpr size_t date_at = 82;        // 8 characters
constexpr size_t file_size_at = 90;   // 32 bits, little-endian
constexpr size_t data_type_at = 94;
constexpr size_t file_type_at = 95;
constexpr size_t tinfo1_at = 96;      // four 16-bit values
constexpr size_t comments_at = 104;
constexpr size_t tflags_at = 105;
constexpr size_t tinfos_at = 106;     // 22 bytes

constexpr size_t date_length = 8;
// A comment block: "COMNT" and 64 characters per line.
constexpr size_t comment_id_length = 5;
constexpr size_t comment_line_length = 64;

// `text` must be no longer than `width`, or the copy runs into the next field. The blanks go in
// first, so a shorter text ends up padded.
void put_text(std::array<uint8_t, record_size>& bytes, size_t at, size_t width, const std::string& text) {
  memset(bytes.data() + at, ' ', width);
  memcpy(bytes.data() + at, text.data(), text.size());
}

// Low byte first: 80 is stored as 50 00 in hex.
void put_16(std::array<uint8_t, record_size>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get_16(const uint8_t* bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

// Padding is blanks, though some writers leave zero bytes.
std::string get_text(const uint8_t* bytes, size_t at, size_t width) {
  std::string text(reinterpret_cast<const char*>(bytes + at), width);
  // The length 2 is given because the string holds a zero byte, where a plain literal would end.
  // Only trailing padding is cut; blanks inside the text stay.
  size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool printable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string check_text(const char* name, const std::string& text, size_t width) {
  if (text.size() > width) return std::string(name) + " is longer than " + std::to_string(width) + " characters";
  if (!printable(text)) return std::string(name) + " must be printable ASCII";
  return {};
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Length and digits are checked first, so the stoi calls below cannot throw.
bool valid_date(const std::string& date) {
  if (date.size() != date_length) return false;
  for (char c : date)
    if (c < '0' || c > '9') return false;
  int year = std::stoi(date.substr(0, 4));
  int month = std::stoi(date.substr(4, 2));
  int day = std::stoi(date.substr(6, 2));
  static constexpr int days_in[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // 20240229 passes, as 2024 is a leap year; 19000229 fails, as 1900 is not.
  int last = days_in[month - 1] + (month == 2 && leap(year) ? 1 : 0);
  return day <= last;
}

// Where the trailer of `contents` begins (its 0x1A if there is one), or contents.size().
size_t trailer_start(const std::vector<uint8_t>& contents) {
  // Walks backwards from the end. In 1000 bytes with 2 comment lines the record starts at 872, the
  // comment block of 5 + 128 bytes at 739, and the 0x1A before it is at 738.
  std::optional<Record> record = find_trailer(contents);
  if (!record) return contents.size();
  size_t start = contents.size() - record_size;
  size_t comment_block = comment_id_length + comment_line_length * record->comments;
  // The size test comes first because the subtraction would wrap below zero. A count without a
  // "COMNT" block at that place is ignored, and just the record is cut.
  if (record->comments > 0 && start >= comment_block &&
      memcmp(contents.data() + start - comment_block, "COMNT", comment_id_length) == 0)
    start -= comment_block;
  // One 0x1A at most is taken, matching the one that stamp adds; an earlier one counts as
  // contents.
  if (start > 0 && contents[start - 1] == end_of_file) --start;
  return start;
}

}  // namespace

std::string check_fields(const Record& record) {
  for (std::string problem : {check_text("the title", record.title, title_length),
                              check_text("the author", record.author, author_length),
                              check_text("the group", record.group, group_length)})
    if (!problem.empty()) return problem;
  if (!valid_date(record.date)) return "the date \"" + record.date + "\" is not a date written CCYYMMDD";
  return {};
}

std::array<uint8_t, record_size> encode(const Record& record) {
  std::array<uint8_t, record_size> bytes{};
  memcpy(bytes.data() + id_at, "SAUCE", 5);
  memcpy(bytes.data() + version_at, "00", 2);
  put_text(bytes, title_at, title_length, record.title);
  put_text(bytes, author_at, author_length, record.author);
  put_text(bytes, group_at, group_length, record.group);
  put_text(bytes, date_at, date_length, record.date);
  // Least significant byte first: 4000 is 0xFA0 and is stored as A0 0F 00 00.
  for (int i = 0; i < 4; ++i) bytes[file_size_at + i] = static_cast<uint8_t>(record.file_size >> (8 * i));
  bytes[data_type_at] = record.data_type;
  bytes[file_type_at] = record.file_type;
  put_16(bytes, tinfo1_at, record.tinfo1);
  put_16(bytes, tinfo1_at + 2, record.tinfo2);
  put_16(bytes, tinfo1_at + 4, record.tinfo3);
  put_16(bytes, tinfo1_at + 6, record.tinfo4);
  bytes[comments_at] = record.comments;
  bytes[tflags_at] = record.tflags;
  memcpy(bytes.data() + tinfos_at, record.tinfos.data(), record.tinfos.size());
  return bytes;
}

std::optional<Record> decode(const uint8_t* bytes, size_t count) {
  // The count is tested before the compare, so a shorter buffer is not read. The 7 characters
  // cover the id and the version together.
  if (count != record_size || memcmp(bytes, "SAUCE00", 7) != 0) return std::nullopt;
  Record record;
  record.title = get_text(bytes, title_at, title_length);
  record.author = get_text(bytes, author_at, author_length);
  record.group = get_text(bytes, group_at, group_length);
  record.date = get_text(bytes, date_at, date_length);
  record.file_size = 0;
  // Widened before the shift, since a byte promoted to int could overflow when moved up by 24
  // bits.
  for (int i = 0; i < 4; ++i) record.file_size |= static_cast<uint32_t>(bytes[file_size_at + i]) << (8 * i);
  record.data_type = bytes[data_type_at];
  record.file_type = bytes[file_type_at];
  record.tinfo1 = get_16(bytes, tinfo1_at);
  record.tinfo2 = get_16(bytes, tinfo1_at + 2);
  record.tinfo3 = get_16(bytes, tinfo1_at + 4);
  record.tinfo4 = get_16(bytes, tinfo1_at + 6);
  record.comments = bytes[comments_at];
  record.tflags = bytes[tflags_at];
  memcpy(record.tinfos.data(), bytes + tinfos_at, record.tinfos.size());
  return record;
}

std::optional<Record> find_trailer(const std::vector<uint8_t>& contents) {
  // Without this the start offset in the next line would wrap for a short file.
  if (contents.size() < record_size) return std::nullopt;
  return decode(contents.data() + contents.size() - record_size, record_size);
}

std::vector<uint8_t> strip_trailer(const std::vector<uint8_t>& contents) {
  return std::vector<uint8_t>(contents.begin(), contents.begin() + static_cast<std::ptrdiff_t>(trailer_start(contents)));
}

std::vector<uint8_t> stamp(const std::vector<uint8_t>& contents, Record fields) {
  std::vector<uint8_t> stamped = strip_trailer(contents);
  // Taken after the old trailer is gone and before the 0x1A is added, so stamping again with the
  // same fields gives the same bytes.
  fields.file_size = static_cast<uint32_t>(stamped.size());
  std::array<uint8_t, record_size> record = encode(fields);
  stamped.push_back(end_of_file);
  stamped.insert(stamped.end(), record.begin(), record.end());
  return stamped;
}

}  // namespace sauce
