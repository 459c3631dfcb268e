// The reader of the wizard's layout resource.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ui/FormLayout.h"

namespace sylv {
namespace {

// Reads the layout file from the source tree in binary mode, so line endings reach the parser as
// stored. SYLV_SOURCE_DIR is joined to the relative path by adjacent string literals.
TEST(FormLayout, ReadsTheShippedForm) {
  std::ifstream file(SYLV_SOURCE_DIR "/resources/form/SylvSetupForm.layout", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  FormLayout layout;
  std::string error;
  // On failure the parser's error text is streamed into the assertion message.
  ASSERT_TRUE(ParseFormLayout(text.str(), layout, error)) << error;

  EXPECT_EQ(layout.name, "SetupForm");
  EXPECT_EQ(layout.form.Get("class"), "TSetupForm");
  EXPECT_EQ(layout.fontFace, "Arial");
  EXPECT_EQ(layout.fontHeight, 13);
  EXPECT_EQ(layout.fontCharset, "RUSSIAN_CHARSET");
  // An ASSERT rather than an EXPECT, so front() and back() below never run on a list of the wrong
  // size.
  ASSERT_EQ(layout.components.size(), 13u);
  EXPECT_EQ(layout.components.front().name, "TitleLabel");
  EXPECT_EQ(layout.components.back().name, "PreLicenceLabel");

  // Find gives nullptr when no component has the name, and the ASSERT_NE stops the test before
  // path is dereferenced.
  const LayoutComponent* path = layout.Find("PathBitBtn");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->parent, "AdvancedGroupBox");
  EXPECT_EQ(path->props.Get("caption"), "...");
  EXPECT_EQ(path->left, 496);
  EXPECT_EQ(path->top, 136);
  EXPECT_EQ(path->width, 49);
  EXPECT_EQ(path->height, 24);

  std::vector<std::string> tabs;
  for (const LayoutComponent* c : layout.ChildrenInTabOrder("AdvancedGroupBox")) tabs.push_back(c->name);
  EXPECT_EQ(tabs, (std::vector<std::string>{"DesktopIconCheckBox", "RunCheckBox", "PathLabeledEdit", "PathBitBtn"}));
}

TEST(FormLayout, TabOrderKeepsDeclarationOrderOfEqualPlacesAndAKeysLastValue) {
  // After the form and font lines, each line is NAME KIND PARENT LEFT TOP WIDTH HEIGHT, followed
  // by key=value pairs. Tab0B names tab three times and Tab1 names caption twice, so that the last
  // value of a repeated key is tested.
  const std::string text =
      "form F\nfont Arial 13 RUSSIAN_CHARSET\n"
      "P panel form 0 0 9 9\n"
      "NoTabA label P 1 1 1 1\n"
      "Tab2 label P 1 1 1 1 tab=2\n"
      "Tab0A label P 1 1 1 1 tab=0\n"
      "NoTabB label P 1 1 1 1\n"
      "Tab0B label P 1 1 1 1 tab=0 tab=1 tab=0\n"
      "Tab1 label P 1 1 1 1 tab=1 caption=a caption=b\n"
      "Outside label form 1 1 1 1 tab=0\n";
  FormLayout layout;
  std::string error;
  ASSERT_TRUE(ParseFormLayout(text, layout, error)) << error;
  std::vector<std::string> tabs;
  for (const LayoutComponent* c : layout.ChildrenInTabOrder("P")) tabs.push_back(c->name);
  // Traced: Tab0A and Tab0B share tab 0 and keep their declaration order, then come Tab1 and Tab2.
  // The children without a tab follow in declaration order. Outside is left out because its parent
  // is the form, not P.
  EXPECT_EQ(tabs, (std::vector<std::string>{"Tab0A", "Tab0B", "Tab1", "Tab2", "NoTabA", "NoTabB"}));
  EXPECT_EQ(layout.Find("Tab1")->props.Get("caption"), "b");
  // Has matches the whole key, so the prefix "capt" is not found.
  EXPECT_TRUE(layout.Find("Tab1")->props.Has("caption"));
  EXPECT_FALSE(layout.Find("Tab1")->props.Has("capt"));
}

TEST(FormLayout, RefusesMalformedText) {
  const std::string head = "form F\nfont Arial 13 RUSSIAN_CHARSET\n";
  struct Case {
    std::string text, error;
  } cases[] = {
      {head + "A label form 1 2 3\n", "line 3: NAME KIND PARENT LEFT TOP WIDTH HEIGHT expected"},
      {head + "A label form 1 2 x 4\n", "line 3: bad position or size"},
      {head + "A slider form 1 2 3 4\n", "line 3: unknown kind slider"},
      {head + "A label form 1 2 3 4\nA label form 1 2 3 4\n", "line 4: duplicate name A"},
      {head + "A label form 1 2 3 4 caption=\"open\n", "line 3: unterminated quote"},
      {head + "A label B 1 2 3 4\nB label form 1 2 3 4\n", "line 3: B is no container"},
      {head + "A panel B 1 2 3 4\nB panel A 1 2 3 4\n", "line 3: A is not inside the form"},
      {"font Arial 13 RUSSIAN_CHARSET\n", "line 2: no form line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets a fresh layout and error string, so nothing carries over from an earlier
    // case.
    FormLayout layout;
    std::string error;
    EXPECT_FALSE(ParseFormLayout(c.text, layout, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace sylv
