// The wizard's form layout: a small text format carried as a resource, one
// line per component (see resources/form/SylvSetupForm.layout).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sylv {

// Flags and key=value pairs of one line; a flag has an empty value. A key
// given twice keeps its last value. (Keys are asked as C strings: the callers
// name them as literals, and neither a string nor a view is made for each
// question.)
class LayoutProps {
 public:
  bool Has(const char* key) const { return Find(key) != nullptr; }
  // The value (valid as long as the properties); empty when absent.
  std::string_view Get(const char* key) const;
  // The value as an integer; `fallback` when absent or not a number.
  int GetInt(const char* key, int fallback) const;
  // A "W,H" pair; false when absent or malformed.
  bool GetPair(const char* key, int& first, int& second) const;
  void Set(const std::string& key, const std::string& value);

 private:
  // A line has a handful of pairs: a list, looked through, is all they need.
  const std::string* Find(const char* key) const;
  std::vector<std::pair<std::string, std::string>> values_;
};

struct LayoutComponent {
  std::string name;
  std::string kind;    // label, memo, checkbox, panel, groupbox, labelededit, button, bitbtn, image
  std::string parent;  // "form" or a container component
  int left = 0, top = 0, width = 0, height = 0;
  LayoutProps props;
  int line = 0;
};

struct FormLayout {
  std::string name;
  LayoutProps form;
  std::string fontFace;
  int fontHeight = 0;
  std::string fontCharset;
  LayoutProps font;
  std::vector<LayoutComponent> components;  // in declaration order

  const LayoutComponent* Find(const std::string& name) const;
  // The components whose parent is `parent`, in tab order (components
  // without a tab place come after, in declaration order).
  std::vector<const LayoutComponent*> ChildrenInTabOrder(const std::string& parent) const;
};

// Parses a layout text. False with a message naming the line when the text
// is malformed: an unknown line, a bad number, an unknown kind, a parent that
// is not a container, a duplicate name.
bool ParseFormLayout(const std::string& text, FormLayout& layout, std::string& error);

}  // namespace sylv
