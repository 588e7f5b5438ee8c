// The settings table is the one list of the ZENDOK_* settings: the manual page and the
// settings page of the documentation must name the same ones, in its order, with its forms
// of their values, and --help and the error lines are made from it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/settings/display_table.hpp"
#include "host/settings/setting_table.hpp"

namespace host {
namespace {

std::string read_source(const char* path) {
  std::ifstream in(std::string(ZENDOK_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << path;
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value forms of a row: "a, b or c" is a, b and c.
std::vector<std::string> forms_of(std::string_view values) {
  std::vector<std::string> forms;
  while (!values.empty()) {
    size_t end = std::min(values.find(", "), values.find(" or "));
    forms.emplace_back(values.substr(0, end));
    if (end == std::string_view::npos) break;
    values.remove_prefix(end + (values.substr(end, 2) == ", " ? 2 : 4));
  }
  return forms;
}

// A line of roff as the reader sees it: font macros and escapes dropped, a macro's words
// run together where it alternates fonts.
std::string plain_roff(const std::string& line) {
  std::string text = line;
  if (!line.empty() && line[0] == '.') {
    const std::string macro = line.substr(1, line.find(' ') - 1);
    const bool alternates = macro.size() == 2 && macro != "SH" && macro != "TP" && macro != "PP" && macro != "RS" &&
                            macro != "RE";
    text.clear();
    bool quoted = false;
    for (size_t i = macro.size() + 1; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ' ' && !quoted) {
        if (!alternates && !text.empty()) text += ' ';
      } else {
        text += c;
      }
    }
  }
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'f') {
      i += 2;  // \fB, \fI, \fR, \fP
    } else if (text[i] == '\\' && i + 1 < text.size()) {
      plain += text[++i];  // \- and \\ stand for the character itself
    } else {
      plain += text[i];
    }
  }
  return plain;
}

struct Listed {
  std::string name;
  std::string text;
};

// The entries of the manual page's ENVIRONMENT section: .TP, .B NAME, then its words.
std::vector<Listed> manual_entries(const std::string& page) {
  std::vector<Listed> entries;
  bool inside = false, named = false;
  for (const std::string& line : lines_of(page)) {
    if (line.starts_with(".SH")) {
      inside = line == ".SH ENVIRONMENT";
    } else if (inside && line == ".TP") {
      entries.emplace_back();
      named = false;
    } else if (inside && !entries.empty() && !named) {
      entries.back().name = plain_roff(line);
      named = true;
    } else if (inside && !entries.empty()) {
      entries.back().text += plain_roff(line) + " ";
    }
  }
  return entries;
}

// The rows of the documentation's table of settings: | `NAME` | values | meaning |, a '|'
// inside a cell written \|.
std::vector<Listed> documented_rows(const std::string& page) {
  std::vector<Listed> rows;
  for (const std::string& line : lines_of(page)) {
    if (!line.starts_with("| `ZENDOK_")) continue;
    std::vector<std::string> cells(1);
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
        cells.back() += line[++i];
      } else if (line[i] == '|') {
        cells.emplace_back();
      } else if (line[i] != '`') {
        cells.back() += line[i];
      }
    }
    for (std::string& cell : cells) {
      while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    }
    if (cells.size() < 3) {
      ADD_FAILURE() << "a row of settings without its values: " << line;
      continue;
    }
    rows.push_back({cells[0], cells[1]});
  }
  return rows;
}

TEST(SettingListings, TheManualPageAndTheSettingsPageListTheTable) {
  const std::vector<Listed> manual = manual_entries(read_source("packaging/zendok.6.in"));
  const std::vector<Listed> documented = documented_rows(read_source("docs/environment.md"));
  ASSERT_EQ(manual.size(), std::size(setting_table));
  ASSERT_EQ(documented.size(), std::size(setting_table));
  for (size_t i = 0; i < std::size(setting_table); ++i) {
    const SettingRow& setting = setting_table[i];
    EXPECT_EQ(manual[i].name, setting.name);
    for (const std::string& form : forms_of(setting.values))
      EXPECT_NE(manual[i].text.find(form), std::string::npos)
          << "the manual page's " << setting.name << " lacks " << form << ": " << manual[i].text;
    EXPECT_EQ(documented[i].name, setting.name);
    EXPECT_EQ(documented[i].text, setting.values) << setting.name;
  }
}

TEST(SettingListings, EveryDisplayIsAValueOfZendokDisplay) {
  ASSERT_EQ(setting_table[0].name, "ZENDOK_DISPLAY");
  const std::vector<std::string> forms = forms_of(setting_table[0].values);
  ASSERT_EQ(forms.size(), std::size(display_table));
  for (size_t i = 0; i < forms.size(); ++i) {
    EXPECT_EQ(forms[i], display_table[i].name);
    EXPECT_EQ(choice_name(display_table[i].choice), display_table[i].name);
  }
  EXPECT_EQ(choice_name(DisplayChoice::automatic), "");
}

}  // namespace
}  // namespace host
