// The trailer each built program carries, read back byte by byte and through ansilove.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "child_process.hpp"
#include "sauce_record.hpp"

namespace {

// What one built program's record is expected to say; the group is the same for all and stands in
// the tests.
struct Deliverable {
  const char* path;
  const char* title;
  const char* author;
  const char* date;
};

const Deliverable deliverables[] = {
    {LUMORA_PROGRAM, "lumora", "Trumel", "19951114"},
    {VUSK_PROGRAM, "vusk", "Trumel", "19951113"},
    {ZENDOK_PROGRAM, "Zendok", "Vortalis", "19951127"},
};

std::vector<uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the width in full, padding included, since record fields have no terminator.
std::string text_at(const uint8_t* record, size_t at, size_t width) { return std::string(reinterpret_cast<const char*>(record + at), width); }

// Text fields are filled up with spaces. The text must not be longer than width, as the
// subtraction is unsigned.
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// Starts at the last, most significant byte and shifts it up as the lower ones follow: 50 00 in
// hex gives 0, then 0x50, which is 80.
unsigned little_endian(const uint8_t* bytes, int count) {
  unsigned value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Finds the record by counting back from the end of the file and checks it at fixed offsets,
// without sauce::decode(), so an error shared by encoder and decoder would still show.
TEST(ProgramTrailer, EveryProgramEndsInEndOfFileAndItsRecord) {
  for (const Deliverable& d : deliverables) {
    SCOPED_TRACE(d.path);
    std::vector<uint8_t> contents = read_file(d.path);
    // Stops here for a short file, because the unsigned subtraction below would wrap around.
    ASSERT_GT(contents.size(), 1 + sauce::record_size);
    // Both the length of the program proper and the offset of the 0x1A byte: a file of 1000 + 1 +
    // record_size bytes gives 1000. The record's FileSize must say the same, so it leaves out the
    // trailer.
    const size_t image_size = contents.size() - 1 - sauce::record_size;
    const uint8_t* record = contents.data() + image_size + 1;
    EXPECT_EQ(contents[image_size], 0x1A);
    EXPECT_EQ(text_at(record, 0, 5), "SAUCE");
    EXPECT_EQ(text_at(record, 5, 2), "00");
    EXPECT_EQ(text_at(record, 7, 35), padded(d.title, 35));
    EXPECT_EQ(text_at(record, 42, 20), padded(d.author, 20));
    EXPECT_EQ(text_at(record, 62, 20), padded("Zendok", 20));
    EXPECT_EQ(text_at(record, 82, 8), d.date);
    EXPECT_EQ(little_endian(record + 90, 4), image_size) << "FileSize";
    EXPECT_EQ(record[94], 1) << "DataType";
    EXPECT_EQ(record[95], 1) << "FileType";
    EXPECT_EQ(little_endian(record + 96, 2), 80u) << "TInfo1";
    EXPECT_EQ(little_endian(record + 98, 2), 25u) << "TInfo2";
    EXPECT_EQ(little_endian(record + 100, 2), 0u) << "TInfo3";
    EXPECT_EQ(little_endian(record + 102, 2), 0u) << "TInfo4";
    EXPECT_EQ(record[104], 0) << "Comments";
    EXPECT_EQ(record[105], 0) << "TFlags";
    // The rest of the record, after TFlags at 105, is zero and not padded with spaces.
    for (size_t i = 106; i < sauce::record_size; ++i) EXPECT_EQ(record[i], 0) << "TInfoS byte " << i;
    // One trailer only: what precedes it carries none of its own.
    EXPECT_FALSE(sauce::find_trailer(sauce::strip_trailer(contents)));
  }
}

// "Name: value" lines as ansilove -s prints them, values without their padding.
std::map<std::string, std::string> printed_fields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    size_t colon = line.find(": ");
    // Lines that are no field are passed over. Splitting at the first ": " leaves any later one in
    // the value.
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 2);
    // For "lumora  " the last other character is at 5, so erasing starts at 6. A value of spaces
    // alone gives npos, and npos + 1 is 0, which empties it.
    value.erase(value.find_last_not_of(' ') + 1);
    fields[line.substr(0, colon)] = value;
  }
  return fields;
}

// A reader that shares no code with the encoder has to find the same fields.
TEST(ProgramTrailer, AnsiloveReadsTheRecordOfEveryProgram) {
  if (std::string(ANSILOVE).empty()) GTEST_SKIP() << "ansilove is not installed";
  for (const Deliverable& d : deliverables) {
    SCOPED_TRACE(d.path);
    test_support::Finished finished = test_support::run({.arguments = {ANSILOVE, "-s", d.path}});
    ASSERT_EQ(finished.exit_code, 0) << finished.errors;
    // ansilove exits 0 without a record too, so only its output tells.
    std::map<std::string, std::string> fields = printed_fields(finished.output);
    // Indexing the map yields an empty string for a field that was not printed, so a missing
    // record shows up as a mismatch here, with the whole output beside it.
    EXPECT_EQ(fields["Id"], "SAUCE v00") << finished.output;
    EXPECT_EQ(fields["Title"], d.title);
    EXPECT_EQ(fields["Author"], d.author);
    EXPECT_EQ(fields["Group"], "Zendok");
    EXPECT_EQ(fields["Date"], d.date);
    EXPECT_EQ(fields["Datatype"], "1");
    EXPECT_EQ(fields["Filetype"], "1");
    EXPECT_EQ(fields["Tinfo1"], "80");
    EXPECT_EQ(fields["Tinfo2"], "25");
  }
}

}  // namespace
