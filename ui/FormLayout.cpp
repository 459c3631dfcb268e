/*
 * Parses the wizard's line-based layout text into a FormLayout and answers property questions
 * about it. ParseFormLayout splits each line into words with SplitWords, where quotes keep blanks,
 * and reads three kinds of line. A "form" line and a "font" line hold form-wide settings. Every
 * other line is a component: a name, a kind, a parent and four integers, with the remaining words
 * read into a LayoutProps. Parents are checked only after all lines are read, so a component may
 * name a container declared further down. LayoutProps keeps its pairs in a vector that is searched
 * in order, and ChildrenInTabOrder orders one parent's children by their "tab" property.
 */
#include "ui/FormLayout.h"

#include <cstdlib>

#include "platform/Text.h"

namespace sylv {

namespace {

// Accepts an optional leading '-' followed by digits only, so "", "-" and "+5" fail. It stops once
// the magnitude exceeds 1000000, so "1000001" fails and the long never overflows an int. value is
// left untouched on failure.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 1000000) return false;
  }
  value = static_cast<int>(text[0] == '-' ? -v : v);
  return true;
}

// Splits a line into words; "..." keeps blanks, also after "key=".
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    // A quote toggles quoting and is dropped, and it may open in the middle of a word: text="a b"
    // gives the single word text=a b, and "" gives an empty word.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else {
        word += line[i];
      }
      ++i;
    }
    // An odd number of quotes makes the whole line fail.
    if (quoted) return false;
    words.push_back(word);
  }
  return true;
}

void ReadProps(const std::vector<std::string>& words, size_t from, LayoutProps& props) {
  for (size_t i = from; i < words.size(); ++i) {
    // Splits at the first '=', so "a=b=c" gives key a with value "b=c". A word without '=' becomes
    // a flag with an empty value.
    const size_t eq = words[i].find('=');
    if (eq == std::string::npos)
      props.Set(words[i], std::string());
    else
      props.Set(words[i].substr(0, eq), words[i].substr(eq + 1));
  }
}

bool IsKnownKind(const std::string& kind) {
  // Each slot is 12 chars, enough for "labelededit" plus its terminating NUL.
  static const char kKinds[][12] = {"label",       "memo",   "checkbox", "panel", "groupbox",
                                    "labelededit", "button", "bitbtn",   "image"};
  for (const char* known : kKinds)
    if (kind == known) return true;
  return false;
}

// Only panels and group boxes may be named as parents.
bool IsContainer(const std::string& kind) { return kind == "panel" || kind == "groupbox"; }

}  // namespace

const std::string* LayoutProps::Find(const char* key) const {
  for (const auto& [name, value] : values_)
    if (name == key) return &value;
  return nullptr;
}

void LayoutProps::Set(const std::string& key, const std::string& value) {
  // A key already present keeps its position and only its value changes, so a repeated key ends
  // with its last value.
  for (auto& [name, old] : values_)
    if (name == key) {
      old = value;
      return;
    }
  values_.emplace_back(key, value);
}

std::string_view LayoutProps::Get(const char* key) const {
  const std::string* value = Find(key);
  return value ? std::string_view(*value) : std::string_view();
}

int LayoutProps::GetInt(const char* key, int fallback) const {
  int v = 0;
  // An absent key gives an empty view, which ParseInt rejects, so the fallback is returned.
  return ParseInt(Get(key), v) ? v : fallback;
}

bool LayoutProps::GetPair(const char* key, int& first, int& second) const {
  const std::string_view v = Get(key);
  // Splits at the first comma: "120,30" gives 120 and 30, while "120," fails on the empty second
  // part. first may already be written when second fails.
  const size_t comma = v.find(',');
  return comma != std::string::npos && ParseInt(v.substr(0, comma), first) &&
         ParseInt(v.substr(comma + 1), second);
}

const LayoutComponent* FormLayout::Find(const std::string& name) const {
  for (const auto& c : components)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<const LayoutComponent*> FormLayout::ChildrenInTabOrder(const std::string& parent) const {
  // Sorted by insertion as they come, which keeps the declaration order of
  // equal places: a container has a few children.
  std::vector<std::pair<int, const LayoutComponent*>> placed;
  for (const auto& c : components) {
    if (c.parent != parent) continue;
    // 1 << 20 is 1048576, larger than any tab ParseInt accepts (at most 1000000), so children
    // without a tab sort after all numbered ones.
    const int tab = c.props.GetInt("tab", 1 << 20);
    auto at = placed.end();
    while (at != placed.begin() && (at - 1)->first > tab) --at;
    placed.insert(at, {tab, &c});
  }
  std::vector<const LayoutComponent*> children;
  for (const auto& entry : placed) children.push_back(entry.second);
  return children;
}

bool ParseFormLayout(const std::string& text, FormLayout& layout, std::string& error) {
  // Resets the layout, so nothing from an earlier parse remains; on failure it holds what was read
  // before the bad line.
  layout = FormLayout();
  int number = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& what) {
    error = Joined({"line ", std::to_string(number), ": ", what});
    return false;
  };
  // The <= lets a last line without '\n' be read. After a trailing '\n' it yields one more empty
  // line, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Drops the CR of CRLF line ends so it does not end up in the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    if (!SplitWords(line, words)) return fail("unterminated quote");
    // A line whose first word starts with '#' is a comment. For an empty first word ("") this
    // reads the string's terminating NUL.
    if (words.empty() || words[0][0] == '#') continue;

    if (words[0] == "form") {
      if (words.size() < 2) return fail("the form has no name");
      layout.name = words[1];
      ReadProps(words, 2, layout.form);
    } else if (words[0] == "font") {
      // Expects FACE, HEIGHT and CHARSET; later words are font properties.
      if (words.size() < 4 || !ParseInt(words[2], layout.fontHeight)) return fail("font FACE HEIGHT CHARSET");
      layout.fontFace = words[1];
      layout.fontCharset = words[3];
      ReadProps(words, 4, layout.font);
    } else {
      LayoutComponent c;
      if (words.size() < 7) return fail("NAME KIND PARENT LEFT TOP WIDTH HEIGHT expected");
      c.name = words[0];
      c.kind = words[1];
      c.parent = words[2];
      c.line = number;
      if (!IsKnownKind(c.kind)) return fail("unknown kind " + c.kind);
      if (!ParseInt(words[3], c.left) || !ParseInt(words[4], c.top) || !ParseInt(words[5], c.width) ||
          !ParseInt(words[6], c.height) || c.width < 0 || c.height < 0)
        return fail("bad position or size");
      // "form" is reserved because it names the top-level parent. Duplicates are checked only
      // against components already read.
      if (c.name == "form" || layout.Find(c.name)) return fail("duplicate name " + c.name);
      ReadProps(words, 7, c.props);
      layout.components.push_back(std::move(c));
    }
  }
  // Checked after all lines, so the error names the line count reached at the end of the text.
  if (layout.name.empty()) return fail("no form line");
  if (layout.fontFace.empty()) return fail("no font line");
  for (const auto& c : layout.components) {
    // number is set to each component's own line, so errors from this pass name the line that
    // declared it.
    number = c.line;
    if (c.parent == "form") continue;
    const LayoutComponent* parent = layout.Find(c.parent);
    if (!parent || !IsContainer(parent->kind)) return fail(c.parent + " is no container");
    // Every chain of parents ends at the form.
    size_t steps = 0;
    // The steps bound makes a cycle fail instead of looping. With panels a (parent b) and b
    // (parent a), the walk takes three steps, exceeds the two components and fails. Every link in
    // the chain is checked as a container when its own component is visited.
    for (const LayoutComponent* p = parent; p->parent != "form";) {
      p = layout.Find(p->parent);
      if (!p || ++steps > layout.components.size()) return fail(c.name + " is not inside the form");
    }
  }
  return true;
}

}  // namespace sylv
