/*
 * Turns ini text into a list of classified lines, answers lookups from their parsed names and
 * values, and joins the raw texts again for output. MakeLine builds the lines for both parsing and
 * editing, which keeps text, kind, name and value in step. Lookups and edits by section first get
 * its bounds from FindSection and then work inside them. The first section of a given name wins,
 * so entries under a later duplicate header are not reached.
 */
#include "port/kernel/ini_document.h"

#include "port/kernel/ansi_text.h"

namespace port::detail {

namespace {

// Marks "not found"; it must be tested before adding 1 to a header index, since the sum would wrap
// to 0 and the search would start at the top of the file.
constexpr size_t kNone = static_cast<size_t>(-1);

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The comparison works on C strings and so stops at a NUL; the length test covers what lies behind
// one.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareAnsiNoCase(a.c_str(), b.c_str()) == 0;
}

}  // namespace

IniDocument::Line IniDocument::MakeLine(std::string text) {
  Line line;
  std::string trimmed = Trim(text);
  line.text = std::move(text);
  // Blank lines and comments stay kOther: lookups skip them, while their text is still written
  // back.
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return line;
  if (trimmed[0] == '[') {
    size_t close = trimmed.find(']');
    // A header without "]" stays kOther, so it neither opens a section nor ends the one before it.
    if (close != std::string::npos) {
      line.kind = Kind::kSection;
      line.name = Trim(trimmed.substr(1, close - 1));
    }
    return line;
  }
  line.kind = Kind::kEntry;
  size_t equals = trimmed.find('=');
  if (equals == std::string::npos) {
    line.name = trimmed;  // a key without a value
  } else {
    // The first "=" splits the line, so "path = a=b" gives the key "path" and the value "a=b".
    line.name = Trim(trimmed.substr(0, equals));
    line.value = Trim(trimmed.substr(equals + 1));
  }
  return line;
}

IniDocument IniDocument::Parse(const std::string& bytes) {
  IniDocument document;
  // Bare "\n" is chosen only when the text has line breaks and none is "\r\n"; an empty or
  // single-line text keeps the default.
  if (bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos) document.m_eol = "\n";
  size_t start = 0;
  // A final line break adds no empty line: "a\nb\n" gives two lines.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    document.m_lines.push_back(MakeLine(std::move(text)));
    start = end + 1;
  }
  return document;
}

std::string IniDocument::Serialize() const {
  std::string bytes;
  // The last line is ended too, so a text that lacked a final line break gains one.
  for (const Line& line : m_lines) {
    bytes += line.text;
    bytes += m_eol;
  }
  return bytes;
}

void IniDocument::FindSection(const std::string& section, size_t* header, size_t* end) const {
  *header = kNone;
  *end = kNone;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].kind == Kind::kSection && SameName(m_lines[i].name, section)) {
      *header = i;
      size_t j = i + 1;
      while (j < m_lines.size() && m_lines[j].kind != Kind::kSection) ++j;
      *end = j;
      return;
    }
  }
}

size_t IniDocument::FindEntry(size_t begin, size_t end, const std::string& key) const {
  for (size_t i = begin; i < end; ++i) {
    if (m_lines[i].kind == Kind::kEntry && SameName(m_lines[i].name, key)) return i;
  }
  return kNone;
}

// The pointer leads into m_lines, so it must not be used after SetValue, DeleteKey or
// DeleteSection has changed the document.
const std::string* IniDocument::FindValue(const std::string& section, const std::string& key) const {
  size_t header, end;
  FindSection(section, &header, &end);
  if (header == kNone) return nullptr;
  size_t at = FindEntry(header + 1, end, key);
  return at == kNone ? nullptr : &m_lines[at].value;
}

bool IniDocument::HasSection(const std::string& section) const {
  size_t header, end;
  FindSection(section, &header, &end);
  return header != kNone;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : m_lines) {
    if (line.kind == Kind::kSection) names.push_back(line.name);
  }
  return names;
}

// An absent section and one without entries both give an empty list; HasSection tells them apart.
std::vector<std::string> IniDocument::KeysOf(const std::string& section) const {
  std::vector<std::string> keys;
  size_t header, end;
  FindSection(section, &header, &end);
  if (header == kNone) return keys;
  for (size_t i = header + 1; i < end; ++i) {
    if (m_lines[i].kind == Kind::kEntry) keys.push_back(m_lines[i].name);
  }
  return keys;
}

std::vector<std::string> IniDocument::EntriesOf(const std::string& section) const {
  std::vector<std::string> entries;
  size_t header, end;
  FindSection(section, &header, &end);
  if (header == kNone) return entries;
  for (size_t i = header + 1; i < end; ++i) {
    if (m_lines[i].kind == Kind::kEntry) entries.push_back(Trim(m_lines[i].text));
  }
  return entries;
}

void IniDocument::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  size_t header, end;
  FindSection(section, &header, &end);
  if (header == kNone) {
    m_lines.push_back(MakeLine("[" + section + "]"));
    m_lines.push_back(MakeLine(key + "=" + value));
    return;
  }
  size_t at = FindEntry(header + 1, end, key);
  if (at != kNone) {
    // The line is rebuilt without blanks around "=": setting "Key = 1" to 2 writes "Key=2".
    m_lines[at] = MakeLine(m_lines[at].name + "=" + value);
    return;
  }
  // After the last entry, so blank lines and comments before the next section stay there.
  size_t insertAt = header + 1;
  // With the header at 3, an entry at 4, a blank at 5 and the next header at 6, the new line goes
  // in at 5.
  for (size_t i = header + 1; i < end; ++i) {
    if (m_lines[i].kind == Kind::kEntry) insertAt = i + 1;
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeLine(key + "=" + value));
}

bool IniDocument::DeleteKey(const std::string& section, const std::string& key) {
  size_t header, end;
  FindSection(section, &header, &end);
  if (header == kNone) return false;
  size_t at = FindEntry(header + 1, end, key);
  if (at == kNone) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool IniDocument::DeleteSection(const std::string& section) {
  size_t header, end;
  FindSection(section, &header, &end);
  if (header == kNone) return false;
  // Everything up to the next header goes, including comments and blank lines.
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header), m_lines.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

}  // namespace port::detail
