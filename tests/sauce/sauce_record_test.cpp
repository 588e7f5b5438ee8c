// The record's bytes, the checks on its fields, and replacing a trailer.

#include <gtest/gtest.h>

#include <string.h>

#include "sauce_record.hpp"

namespace {

// A valid record that the tests alter one field at a time. file_size and the numeric fields are
// left at the defaults of sauce::Record.
sauce::Record lumora_fields() {
  sauce::Record record;
  record.title = "lumora";
  record.author = "Trumel";
  record.group = "Zendok";
  record.date = "19951114";
  return record;
}

// Cuts out a field at its full width, so padding is compared as well.
std::string field(const std::array<uint8_t, sauce::record_size>& bytes, size_t at, size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), width);
}

// The text must fit in width: the unsigned difference would wrap for a longer one.
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

TEST(SauceRecord, EncodeLaysOutEveryField) {
  sauce::Record record = lumora_fields();
  // Four different bytes, so a wrong byte order cannot go unnoticed.
  record.file_size = 0x01020304;
  std::array<uint8_t, sauce::record_size> bytes = sauce::encode(record);
  EXPECT_EQ(field(bytes, 0, 7), "SAUCE00");
  EXPECT_EQ(field(bytes, 7, 35), padded("lumora", 35));
  EXPECT_EQ(field(bytes, 42, 20), padded("Trumel", 20));
  EXPECT_EQ(field(bytes, 62, 20), padded("Zendok", 20));
  EXPECT_EQ(field(bytes, 82, 8), "19951114");
  // Sixteen bytes, offsets 90 to 105; the loop for the zero bytes takes over at 106. The types and
  // the 80 and 25 were not set by this test, so they check the defaults too.
  const uint8_t tail[] = {0x04, 0x03, 0x02, 0x01,  // FileSize, little-endian
                          1,    1,                 // DataType, FileType
                          80,   0,    25,   0,    0, 0, 0, 0,  // TInfo1..4
                          0,    0};                // Comments, TFlags
  for (size_t i = 0; i < sizeof tail; ++i) EXPECT_EQ(bytes[90 + i], tail[i]) << "byte " << 90 + i;
  for (size_t i = 106; i < 128; ++i) EXPECT_EQ(bytes[i], 0) << "TInfoS byte " << i;
}

// Whatever goes through encode() must come back the same, and bytes that are one short or carry
// another version must give no record at all.
TEST(SauceRecord, DecodeReadsBackWhatEncodeWroteAndRejectsOtherBytes) {
  sauce::Record record = lumora_fields();
  record.file_size = 123456;
  std::array<uint8_t, sauce::record_size> bytes = sauce::encode(record);
  std::optional<sauce::Record> back = sauce::decode(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title, "lumora");
  EXPECT_EQ(back->author, "Trumel");
  EXPECT_EQ(back->group, "Zendok");
  EXPECT_EQ(back->date, "19951114");
  EXPECT_EQ(back->file_size, 123456u);
  EXPECT_EQ(back->tinfo1, 80);
  EXPECT_EQ(back->tinfo2, 25);

  EXPECT_FALSE(sauce::decode(bytes.data(), bytes.size() - 1));
  // The name takes bytes 0 to 4 and the version 5 and 6, so only the last version digit changes.
  bytes[6] = '1';  // "SAUCE01"
  EXPECT_FALSE(sauce::decode(bytes.data(), bytes.size()));
}

// Each failing case spoils a single field, so the message must name that one. The dates try both
// sides of the calendar: 29 February exists in 2000 but not in 1995, November has no 31st, and
// months 13 and day 0 are refused.
TEST(SauceRecord, FieldChecks) {
  struct Case {
    const char* title;
    const char* author;
    const char* date;
    const char* problem;  // empty: the fields are fine
  };
  // Named variables, because the cases keep only pointers into these strings. 35 is the longest
  // title allowed and 36 the first refused.
  const std::string longest_title(35, 't');
  const std::string too_long_title(36, 't');
  const Case cases[] = {
      {"lumora", "Trumel", "19951114", ""},
      {longest_title.c_str(), "Trumel", "19951114", ""},
      {"lumora", "Trumel", "20000229", ""},
      {too_long_title.c_str(), "Trumel", "19951114", "the title is longer than 35"},
      {"lumora", "TrumelTrumelTrumelTru", "19951114", "the author is longer than 20"},
      {"lum\tora", "Trumel", "19951114", "the title must be printable ASCII"},
      {"lumora", "Tr\xC3\xBCmel", "19951114", "the author must be printable ASCII"},
      {"lumora", "Trumel", "19950229", "not a date"},
      {"lumora", "Trumel", "19951131", "not a date"},
      {"lumora", "Trumel", "19951300", "not a date"},
      {"lumora", "Trumel", "19951100", "not a date"},
      {"lumora", "Trumel", "1995111", "not a date"},
      {"lumora", "Trumel", "1995111x", "not a date"},
  };
  for (const Case& c : cases) {
    sauce::Record record = lumora_fields();
    record.title = c.title;
    record.author = c.author;
    record.date = c.date;
    std::string problem = sauce::check_fields(record);
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.title << " / " << c.author << " / " << c.date;
    } else {
      // Looks for a part of the message, so the words around it are free to change.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.date << ": " << problem;
    }
  }
  // The cases have no column for the group, so its limit of 20 is tried here with 21.
  sauce::Record group = lumora_fields();
  group.group = std::string(21, 'g');
  EXPECT_NE(sauce::check_fields(group).find("the group is longer than 20"), std::string::npos);
}

// Fills the image with a pattern in which neighbouring bytes differ, so shifted or lost bytes show
// when images are compared. The last byte is chosen by the caller, since that is where a trailer
// begins; size must be at least 1 for back().
std::vector<uint8_t> image(size_t size, uint8_t last) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  bytes.back() = last;
  return bytes;
}

// The image comes first and unchanged, then 0x1A at offset 1000, then the record, whose file_size
// counts the image alone.
TEST(SauceRecord, StampAppendsEndOfFileAndARecordOfTheImageSize) {
  std::vector<uint8_t> original = image(1000, 0x55);
  std::vector<uint8_t> stamped = sauce::stamp(original, lumora_fields());
  ASSERT_EQ(stamped.size(), 1000u + 1 + sauce::record_size);
  EXPECT_TRUE(std::equal(original.begin(), original.end(), stamped.begin()));
  EXPECT_EQ(stamped[1000], 0x1A);
  std::optional<sauce::Record> record = sauce::find_trailer(stamped);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->file_size, 1000u);
}

TEST(SauceRecord, RestampingReplacesTheTrailerInsteadOfStackingOne) {
  // An image that itself ends in 0x1A keeps that byte.
  std::vector<uint8_t> original = image(500, 0x1A);
  std::vector<uint8_t> once = sauce::stamp(original, lumora_fields());
  // Stamping with the same fields is expected to give the same bytes, so a build may repeat it
  // freely.
  EXPECT_EQ(sauce::stamp(once, lumora_fields()), once);

  sauce::Record other = lumora_fields();
  other.title = "vusk";
  std::vector<uint8_t> changed = sauce::stamp(once, other);
  ASSERT_EQ(changed.size(), once.size());
  EXPECT_EQ(sauce::find_trailer(changed)->title, "vusk");
  // The image's own 0x1A at 499 sits right before the trailer's at 500. Stripping must take just
  // one of them, or the image would come back a byte short.
  EXPECT_EQ(sauce::strip_trailer(changed), original);
}

// Builds by hand a trailer with comments: image, 0x1A, comment block, record. Nothing else in
// these tests writes such a block.
TEST(SauceRecord, StripRemovesACommentBlockWithTheRecord) {
  std::vector<uint8_t> original = image(300, 0x20);
  sauce::Record with_comments = lumora_fields();
  // Tells the reader how far back the block reaches: 5 bytes of name and 2 lines of 64, 133 bytes
  // before the record.
  with_comments.comments = 2;
  with_comments.file_size = 300;
  std::vector<uint8_t> contents = original;
  contents.push_back(0x1A);
  const char* comment_id = "COMNT";
  contents.insert(contents.end(), comment_id, comment_id + 5);
  contents.insert(contents.end(), 2 * 64, 'c');
  std::array<uint8_t, sauce::record_size> record = sauce::encode(with_comments);
  contents.insert(contents.end(), record.begin(), record.end());

  EXPECT_EQ(sauce::strip_trailer(contents), original);
  // Stamping drops the old block as well, so the size is that of a plain trailer and the new
  // record counts no comments.
  std::vector<uint8_t> restamped = sauce::stamp(contents, lumora_fields());
  EXPECT_EQ(restamped.size(), 300u + 1 + sauce::record_size);
  EXPECT_EQ(sauce::find_trailer(restamped)->comments, 0);
}

// Covers contents shorter than a record though ending in 0x1A, contents longer than a record but
// without its name, and none at all. In each the missing record is an ordinary answer and nothing
// is cut off.
TEST(SauceRecord, ContentsWithoutARecordAreLeftWhole) {
  for (const std::vector<uint8_t>& contents : {image(10, 0x1A), image(200, 0x00), std::vector<uint8_t>{}}) {
    EXPECT_FALSE(sauce::find_trailer(contents));
    EXPECT_EQ(sauce::strip_trailer(contents), contents);
  }
}

}  // namespace
