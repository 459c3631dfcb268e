// Turns a form layout (ui/FormLayout) into windows: the layout's fonts, each
// component as a window of its kind in tab order (our own classes from
// FormControls for what the common controls lack), the label of a labelled
// edit, the pictures of picture buttons and images, the form's icons. It
// knows no form's rules: the form names the control ids and is told of each
// window made.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Handles.h"
#include "ui/FormLayout.h"
#include "ui/win32/FormControls.h"

namespace sylv::win {

class FormBuilder {
 public:
  struct Glyph {
    HIMAGELIST list;
    bool right;  // the picture right of the caption
  };
  using IdOf = int (*)(const std::string& name);
  // A component's window; `label` is the label of a labelled edit, else null.
  using OnMade = std::function<void(const LayoutComponent& c, HWND window, HWND label)>;

  explicit FormBuilder(HINSTANCE instance) : instance_(instance) {}

  // The layout's normal, bold and italic fonts.
  void MakeFonts(const FormLayout& layout);
  // The layout's icon, large and small, on the form's window.
  void SetIcons(const FormLayout& layout, HWND form);
  // Creates the components under `parent` and, for panels and group boxes,
  // their own, in tab order; false when a window cannot be made. `labelId` is
  // the control id of a labelled edit's label.
  bool Build(const FormLayout& layout, const std::string& parent, HWND parentWindow, IdOf idOf,
             int labelId, const OnMade& made);

  // The font a component's properties ask for (the normal one by default).
  HFONT FontFor(const LayoutProps& props) const;
  // The picture of a picture button; nullptr for any other window.
  const Glyph* GlyphOf(HWND button) const;
  // True for a component whose layout asks for the hand cursor.
  bool HandCursor(HWND control) const;

 private:
  HWND CreateComponent(const LayoutComponent& c, HWND parentWindow, int id, int labelId, HWND& label);

  HINSTANCE instance_;
  UniqueGdi font_, boldFont_, italicFont_;
  UniqueIcon bigIcon_, smallIcon_;
  UniqueGdi brand_;
  // A form has a few picture buttons and hand cursors: lists, looked through.
  std::vector<UniqueImageList> glyphLists_;
  std::vector<std::pair<HWND, Glyph>> glyphs_;
  std::vector<HWND> handCursor_;
};

}  // namespace sylv::win
