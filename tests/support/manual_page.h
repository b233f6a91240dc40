// A manual page's OPTIONS and a program's --help, each read as the set of option spellings with
// their value names, so that a test can hold the two lists together.
#pragma once

#include <istream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vx {

// The arguments of a roff request line (".BI \-\-scale " N""): words, or quoted strings with
// their spaces; "\-" is a hyphen.
inline std::vector<std::string> roff_arguments(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = line.find(' ');
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) break;
    const bool quoted = line[i] == '"';
    std::string arg;
    for (i += quoted; i < line.size() && (quoted ? line[i] != '"' : line[i] != ' '); ++i) {
      if (line.compare(i, 2, "\\-") == 0) ++i;
      arg += line[i];
    }
    i += quoted;
    args.push_back(arg);
  }
  return args;
}

// The tags of the OPTIONS section, as a reader sees them: ".BR \-h ", " \-\-help" is
// "-h, --help". .B sets its words apart with spaces; .BR and .BI run theirs together.
inline std::set<std::string> manual_options(std::istream& page) {
  std::set<std::string> tags;
  bool in_options = false;
  bool tag_next = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH ")) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (tag_next) {
      const std::vector<std::string> args = roff_arguments(line);
      const std::string separator = line.starts_with(".B ") ? " " : "";
      std::string tag;
      for (const std::string& arg : args) tag += (tag.empty() ? "" : separator) + arg;
      tags.insert(tag);
    }
    tag_next = line == ".TP";
  }
  return tags;
}

// The left column of --help's option lines ("  -h, --help    show this text..." is "-h, --help").
inline std::set<std::string> help_options(const std::string& usage) {
  std::set<std::string> options;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  -")) options.insert(line.substr(2, line.find("  ", 2) - 2));
  return options;
}

}  // namespace vx
