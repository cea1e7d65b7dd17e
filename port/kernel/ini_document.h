// Internal to port/: an ini file held as its lines, so that a change touches one line and
// leaves every other line, comment and blank exactly as it was.
#pragma once

#include <string>
#include <vector>

namespace port::detail {

class IniDocument {
 public:
  // Reads "\n" or "\r\n" lines; the file's line ending is kept for new lines.
  static IniDocument Parse(const std::string& bytes);
  std::string Serialize() const;

  // The first matching section and key (ASCII case ignored); null when missing. The
  // value is trimmed of surrounding blanks, quotes kept.
  const std::string* FindValue(const std::string& section, const std::string& key) const;
  bool HasSection(const std::string& section) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeysOf(const std::string& section) const;
  // "key=value" of each entry of the section, as written.
  std::vector<std::string> EntriesOf(const std::string& section) const;

  // Replaces the value of an existing key (its spelling kept), or adds the key after the
  // section's last entry, or adds the section at the end of the file.
  void SetValue(const std::string& section, const std::string& key, const std::string& value);
  // Each returns whether something was removed.
  bool DeleteKey(const std::string& section, const std::string& key);
  bool DeleteSection(const std::string& section);

 private:
  enum class Kind { kOther, kSection, kEntry };
  struct Line {
    std::string text;
    Kind kind = Kind::kOther;
    std::string name;   // section name or key, trimmed
    std::string value;  // entries only, trimmed
  };

  static Line MakeLine(std::string text);
  // [first, end) of the section's body lines after its header; first == npos when absent.
  void FindSection(const std::string& section, size_t* header, size_t* end) const;
  size_t FindEntry(size_t begin, size_t end, const std::string& key) const;

  std::vector<Line> m_lines;
  std::string m_eol = "\r\n";
};

}  // namespace port::detail
