// Each .COM file ends with 0x1A and a SAUCE00 record describing it, and stays within its
// size budget, trailer included.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "dosbox_session.hpp"

namespace {

struct Deliverable {
  const char* path;
  const char* title;
  const char* author;
  const char* date;
  // The largest size allowed for the whole file, in bytes.
  size_t most_bytes;
};

// GoogleTest finds this by the parameter's type and prints the path in place of the struct's raw
// bytes.
void PrintTo(const Deliverable& deliverable, std::ostream* out) { *out << deliverable.path; }

class ComTrailer : public testing::TestWithParam<Deliverable> {};

std::string field(const std::vector<uint8_t>& record, size_t offset, size_t length) {
  return std::string(record.begin() + offset, record.begin() + offset + length);
}

// The text must not be longer than the length, as the subtraction is unsigned.
std::string padded(const std::string& text, size_t length) { return text + std::string(length - text.size(), ' '); }

// Starts at the highest byte and shifts down to the lowest: the bytes 00 20 give 0x20, then 0x2000
// = 8192.
uint32_t little_endian(const std::vector<uint8_t>& bytes, size_t offset, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[offset + i];
  return value;
}

TEST_P(ComTrailer, EndsWithItsRecordAndFitsItsBudget) {
  const Deliverable& d = GetParam();
  std::ifstream in(dos_build_folder() / d.path, std::ios::binary);
  ASSERT_TRUE(in) << d.path << " is missing: build the dos preset first";
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The trailer is 129 bytes, the 0x1A and a record of 128. Stopping here keeps the subtraction
  // below from wrapping round and the offsets into the record within range.
  ASSERT_GT(file.size(), 129u);
  EXPECT_LE(file.size(), d.most_bytes);
  const size_t image = file.size() - 129;
  EXPECT_EQ(file[image], 0x1A);
  std::vector<uint8_t> record(file.begin() + image + 1, file.end());
  EXPECT_EQ(field(record, 0, 7), "SAUCE00");
  EXPECT_EQ(field(record, 7, 35), padded(d.title, 35));
  EXPECT_EQ(field(record, 42, 20), padded(d.author, 20));
  EXPECT_EQ(field(record, 62, 20), padded("Zendok", 20));
  EXPECT_EQ(field(record, 82, 8), d.date);
  // The size in the record counts the program alone, without the 0x1A or the record itself.
  EXPECT_EQ(little_endian(record, 90, 4), image);
  EXPECT_EQ(record[94], 1);                          // DataType: character
  EXPECT_EQ(record[95], 1);                          // FileType: ANSI
  EXPECT_EQ(little_endian(record, 96, 2), 80u);      // TInfo1
  EXPECT_EQ(little_endian(record, 98, 2), 25u);      // TInfo2
  EXPECT_EQ(little_endian(record, 100, 4), 0u);      // TInfo3, TInfo4
  EXPECT_EQ(record[104], 0);                         // no comment block
  EXPECT_EQ(record[105], 0);                         // flags
}

INSTANTIATE_TEST_SUITE_P(
    Dos, ComTrailer,
    testing::Values(Deliverable{"programs/dos/LUMORA.COM", "lumora", "Trumel", "19951114", 8192},
                    Deliverable{"programs/dos/VUSK.COM", "vusk", "Trumel", "19951113", 8192},
                    Deliverable{"programs/dos/ZENDOK.COM", "Zendok", "Vortalis", "19951127", 4096}),
    [](const testing::TestParamInfo<Deliverable>& info) {
      // The title becomes the last part of the test's name, so it must be unique among the values
      // and hold only letters, digits or underscores: "lumora" gives Lumora.
      std::string name = info.param.title;
      name[0] = static_cast<char>(std::toupper(name[0]));
      return name;
    });

}  // namespace
