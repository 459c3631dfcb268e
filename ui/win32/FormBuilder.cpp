/*
 * Builds the windows of a form from its layout. MakeFonts and SetIcons prepare resources the
 * builder keeps; Build walks the layout's children in tab order, makes each through
 * CreateComponent, reports it to the caller's callback, and recurses into panels and group boxes
 * with the new window as parent. CreateComponent picks class and styles from the component's kind
 * and properties, and records picture buttons and hand-cursor controls in lists that GlyphOf and
 * HandCursor later search. Each window gets FontFor's handle when it is made, and those handles
 * stay null until MakeFonts has run.
 */
#include "ui/win32/FormBuilder.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace sylv::win {

namespace {

// A labelled edit's label is placed this many pixels above the edit's top.
constexpr int kLabelSpacing = 3;  // between a labelled edit and its label

// Maps a charset name from the layout to its byte; a string of digits only is taken as the number
// itself, so "238" gives 238, and anything else, the empty string included, falls to
// DEFAULT_CHARSET.
BYTE CharsetByName(const std::string& name) {
  if (name == "RUSSIAN_CHARSET") return RUSSIAN_CHARSET;
  if (name == "ANSI_CHARSET") return ANSI_CHARSET;
  if (name == "EASTEUROPE_CHARSET") return EASTEUROPE_CHARSET;
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
    return static_cast<BYTE>(std::atoi(name.c_str()));
  return DEFAULT_CHARSET;
}

}  // namespace

void FormBuilder::MakeFonts(const FormLayout& layout) {
  LOGFONTA face{};
  face.lfHeight = -layout.fontHeight;  // the character height, without internal leading
  face.lfWeight = FW_NORMAL;
  face.lfCharSet = CharsetByName(layout.fontCharset);
  face.lfOutPrecision = OUT_DEFAULT_PRECIS;
  face.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  face.lfQuality = DEFAULT_QUALITY;
  face.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // At most LF_FACESIZE - 1 characters are copied and the zeroed struct keeps the last byte zero,
  // so a longer face name is cut off but stays terminated.
  std::strncpy(face.lfFaceName, layout.fontFace.c_str(), LF_FACESIZE - 1);
  font_.reset(::CreateFontIndirectA(&face));
  // The same LOGFONT serves all three fonts; the weight is set back to normal before the italic
  // one, so that font is italic only, not bold italic.
  face.lfWeight = FW_BOLD;
  boldFont_.reset(::CreateFontIndirectA(&face));
  face.lfWeight = FW_NORMAL;
  face.lfItalic = TRUE;
  italicFont_.reset(::CreateFontIndirectA(&face));
}

// Loads the same icon resource at the system's large and small icon sizes and sets each on the
// form; the handles live in bigIcon_ and smallIcon_ so they last while the window shows them. A
// layout without "icon" leaves the form's icons untouched.
void FormBuilder::SetIcons(const FormLayout& layout, HWND form) {
  const std::string icon(layout.form.Get("icon"));
  if (icon.empty()) return;
  const struct {
    UniqueIcon& held;
    WPARAM which;
    int width, height;  // system metrics
  } sizes[] = {{bigIcon_, ICON_BIG, SM_CXICON, SM_CYICON}, {smallIcon_, ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
  for (const auto& size : sizes) {
    size.held.reset(static_cast<HICON>(::LoadImageA(instance_, icon.c_str(), IMAGE_ICON, ::GetSystemMetrics(size.width),
                                                    ::GetSystemMetrics(size.height), 0)));
    ::SendMessageA(form, WM_SETICON, size.which, reinterpret_cast<LPARAM>(size.held.get()));
  }
}

// Any other value, or no "font" property, gives the normal font.
HFONT FormBuilder::FontFor(const LayoutProps& props) const {
  const std::string_view style = props.Get("font");
  if (style == "bold") return static_cast<HFONT>(boldFont_.get());
  if (style == "italic") return static_cast<HFONT>(italicFont_.get());
  return static_cast<HFONT>(font_.get());
}

// A linear search; null also for a picture button whose glyph list failed to load, since only
// loaded lists are recorded.
const FormBuilder::Glyph* FormBuilder::GlyphOf(HWND button) const {
  for (const auto& [window, glyph] : glyphs_)
    if (window == button) return &glyph;
  return nullptr;
}

bool FormBuilder::HandCursor(HWND control) const {
  for (const HWND window : handCursor_)
    if (window == control) return true;
  return false;
}

bool FormBuilder::Build(const FormLayout& layout, const std::string& parent, HWND parentWindow, IdOf idOf,
                        int labelId, const OnMade& made) {
  // Stops at the first window that cannot be made; windows already made stay as they are.
  for (const LayoutComponent* c : layout.ChildrenInTabOrder(parent)) {
    HWND label = nullptr;
    HWND window = CreateComponent(*c, parentWindow, idOf(c->name), labelId, label);
    if (!window) return false;
    made(*c, window, label);
    // A container is filled right after it is made, using its name as the parent key, so its
    // children follow it in creation order and thus in tab order.
    if ((c->kind == "panel" || c->kind == "groupbox") && !Build(layout, c->name, window, idOf, labelId, made))
      return false;
  }
  return true;
}

HWND FormBuilder::CreateComponent(const LayoutComponent& c, HWND parentWindow, int id, int labelId,
                                  HWND& label) {
  const LayoutProps& p = c.props;
  // The kinds asked again once the window is there.
  const bool memo = c.kind == "memo", labeledEdit = c.kind == "labelededit", bitBtn = c.kind == "bitbtn",
             image = c.kind == "image";
  // The default class: checkboxes, push and picture buttons use it, and so does a kind not named
  // below, which gets only the common styles.
  const char* cls = "BUTTON";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  std::string caption(p.Get("caption"));
  // These three properties apply to every kind, the label of a labelled edit excepted.
  if (!p.Has("hidden")) style |= WS_VISIBLE;
  if (p.Has("disabled")) style |= WS_DISABLED;
  if (p.Has("tab")) style |= WS_TABSTOP;

  if (c.kind == "label") {
    cls = kLabelClass;
    if (p.Get("align") == "center") style |= kLabelCenter;
    if (p.Get("valign") == "center") style |= kLabelVCenter;
    if (p.Has("wordwrap")) style |= kLabelWordWrap;
  } else if (memo) {
    cls = "EDIT";
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
    if (p.Has("readonly")) style |= ES_READONLY;
    if (p.Has("vscroll")) style |= WS_VSCROLL;
    exStyle |= WS_EX_CLIENTEDGE;
  } else if (c.kind == "checkbox") {
    style |= BS_AUTOCHECKBOX;
  } else if (c.kind == "panel") {
    cls = kPanelClass;
    if (p.Get("bevel") == "top") style |= kPanelTopLine;
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation step into the container's children as if
    // they were the form's own.
    exStyle |= WS_EX_CONTROLPARENT;
  } else if (c.kind == "groupbox") {
    cls = kGroupBoxClass;
    exStyle |= WS_EX_CONTROLPARENT;
  } else if (labeledEdit) {
    cls = "EDIT";
    style |= ES_AUTOHSCROLL;
    exStyle |= WS_EX_CLIENTEDGE;
  } else if (c.kind == "button" || bitBtn) {
    // "default" picks the default push style; BS_NOTIFY lets the button also report focus changes
    // to its parent.
    style |= (p.Has("default") ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
  } else if (image) {
    cls = kImageClass;
  }

  HWND window = ::CreateWindowExA(exStyle, cls, caption.c_str(), style, c.left, c.top, c.width, c.height,
                                  parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  instance_, nullptr);
  if (!window) return nullptr;
  // Creation order is the tab order.
  ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(p)), FALSE);
  // Recorded for HandCursor, which the form asks when it sets the cursor.
  if (p.Has("handcursor")) handCursor_.push_back(window);
  if (p.Has("checked")) ::SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
  // Room for the overhang of italic letters at the ends of the lines.
  if (memo) ::SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 4));

  if (labeledEdit) {
    int labelWidth = 0, labelHeight = 0;
    // "label" gives the label's width and height. Example: an edit at top 100 with a label 13 high
    // puts the label at 100 - 13 - 3 = 84, left-aligned with the edit.
    p.GetPair("label", labelWidth, labelHeight);
    // The label copies the edit's visibility and disabled state but never WS_TABSTOP, so keyboard
    // focus passes it by; its text is empty here and is set by the form.
    label = ::CreateWindowExA(0, kLabelClass, "", (style & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD | WS_CLIPSIBLINGS,
                                      c.left, c.top - labelHeight - kLabelSpacing, labelWidth, labelHeight,
                                      parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(labelId)),
                                      instance_, nullptr);
    if (!label) return nullptr;
    ::SetWindowPos(label, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(p)), FALSE);
  }
  if (bitBtn) {
    const std::string name(p.Get("glyph"));
    int w = 0, h = 0;
    p.GetPair("glyphsize", w, h);
    // "glyphs" defaults to 1 picture in the strip.
    UniqueImageList list = LoadGlyphs(instance_, name.c_str(), w, h, p.GetInt("glyphs", 1));
    // Only a loaded list is recorded: glyphLists_ owns it, while glyphs_ holds the raw handle that
    // GlyphOf returns.
    if (list) {
      glyphs_.emplace_back(window, Glyph{list.get(), p.Get("layout") == "right"});
      glyphLists_.push_back(std::move(list));
    }
  }
  if (image) {
    const std::string name(p.Get("picture"));
    // brand_ owns the bitmap; the image window only keeps its handle.
    brand_.reset(::LoadImageA(instance_, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    // GetObjectA confirms the handle is a bitmap and gives its size; with "autosize" the window
    // takes the bitmap's width and height, its position unchanged.
    if (brand_ && ::GetObjectA(brand_.get(), sizeof info, &info)) {
      ::SendMessageA(window, kImageSetBitmap, 0, reinterpret_cast<LPARAM>(brand_.get()));
      if (p.Has("autosize"))
        ::SetWindowPos(window, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return window;
}

}  // namespace sylv::win
