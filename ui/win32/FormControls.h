// The wizard's own window classes for what the common controls lack (a label
// that centres wrapped text, a panel, a group box that holds controls, a
// transparent picture) and the drawing of picture buttons.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"

namespace sylv::win {

inline constexpr const char* kLabelClass = "SylvLabel";
inline constexpr const char* kPanelClass = "SylvPanel";
inline constexpr const char* kGroupBoxClass = "SylvGroupBox";
inline constexpr const char* kImageClass = "SylvImage";

// Styles of a SylvLabel (the low word of its window style).
inline constexpr DWORD kLabelCenter = 0x0001;     // centred horizontally
inline constexpr DWORD kLabelVCenter = 0x0002;    // centred vertically
inline constexpr DWORD kLabelWordWrap = 0x0004;   // wrapped at word ends
// Style of a SylvPanel: an etched line along its top edge.
inline constexpr DWORD kPanelTopLine = 0x0001;

// SylvImage: sets the picture (an HBITMAP the caller keeps); its bottom-left
// pixel's colour is drawn transparent.
inline constexpr UINT kImageSetBitmap = WM_USER + 1;

// Registers the classes once per process.
void RegisterFormControlClasses(HINSTANCE instance);

struct ImageListTraits {
  using Type = HIMAGELIST;
  static Type Invalid() { return nullptr; }
  static bool Valid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::ImageList_Destroy(h); }
};
using UniqueImageList = Unique<ImageListTraits>;

// Loads a bitmap resource of `count` pictures side by side, each `width` x
// `height`, into an image list; the bottom-left pixel's colour is transparent.
UniqueImageList LoadGlyphs(HINSTANCE instance, const char* name, int width, int height, int count);

// Custom drawing of a push button with a picture: picture (index 0 normal,
// 1 disabled) and caption centred together, 4 pixels apart, the picture left
// or right of the caption. Answers the custom-draw result.
LRESULT DrawPictureButton(const NMCUSTOMDRAW& draw, HIMAGELIST glyphs, bool glyphRight);

// The width of a text in a font, in pixels.
int TextWidth(HFONT font, const Wide& text);

// The window's text as UTF-16 (as the system stored it from the ANSI text).
Wide WideText(HWND window);

}  // namespace sylv::win
