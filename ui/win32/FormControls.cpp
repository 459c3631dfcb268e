/*
 * Window procedures for the custom label, panel, group box and image classes, plus drawing for
 * picture buttons and text helpers. Each class keeps one handle in its window extra bytes, the
 * font for the text classes and the bitmap for images, stored by WM_SETFONT or kImageSetBitmap and
 * read back when painting. Every class fills its background with the button-face colour itself and
 * draws text as UTF-16 from WideText. Panels and group boxes pass their controls' notifications up
 * to their parent, so the form hears them wherever the controls are nested.
 * RegisterFormControlClasses has to run before any of these windows is made.
 */
#include "ui/win32/FormControls.h"

#include <algorithm>

namespace sylv::win {

namespace {

// Window extra bytes of the classes: the font (labels, panels, group boxes)
// or the picture (images).
constexpr int kExtraHandle = 0;

// Zero until a WM_SETFONT arrives; Selected then selects nothing, and the DC's current font is
// used.
HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::GetWindowLongPtrA(window, kExtraHandle)); }

// Selects a GDI object for the life of the object.
class Selected {
 public:
  // With a null object nothing is selected and old_ stays null, so the destructor has nothing to
  // restore.
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) ::SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class Painting {
 public:
  // EndPaint in the destructor pairs with this BeginPaint on every return path of a WM_PAINT
  // handler.
  explicit Painting(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &ps_); }
  ~Painting() { ::EndPaint(window_, &ps_); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

class MemoryDc {
 public:
  // A memory DC like the given one, into which a bitmap is selected to be read or copied from.
  explicit MemoryDc(HDC like) : dc_(::CreateCompatibleDC(like)) {}
  ~MemoryDc() {
    if (dc_) ::DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

class WindowDc {
 public:
  // With a null window this is the screen's DC, used for measuring and for reading bitmap pixels.
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Messages that a container passes on to the window above it, so that the
// form sees every notification of its controls.
bool ForwardToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The parent's answer becomes the container's answer, so for the WM_CTLCOLOR messages the brush
  // the form returns also reaches controls inside panels and group boxes.
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      result = ::SendMessageA(::GetParent(window), message, wParam, lParam);
      return true;
    default:
      return false;
  }
}

// Callers route only WM_SETFONT and WM_GETFONT here: the first stores wParam and redraws when
// lParam's low word asks for it, and anything else is answered as WM_GETFONT with the stored
// handle.
LRESULT FontMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFONT) {
    ::SetWindowLongPtrA(window, kExtraHandle, static_cast<LONG_PTR>(wParam));
    if (LOWORD(lParam)) ::InvalidateRect(window, nullptr, TRUE);
    return 0;
  }
  return reinterpret_cast<LRESULT>(FontOf(window));  // WM_GETFONT
}

void FillFace(HDC dc, const RECT& rect) { ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE)); }

// Redraws when the text or the enabled state changes.
LRESULT TextChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Default processing runs first, so the new text or enabled state is stored before the repaint
  // it queues reads it.
  const LRESULT result = ::DefWindowProcA(window, message, wParam, lParam);
  ::InvalidateRect(window, nullptr, TRUE);
  return result;
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessages(window, message, wParam, lParam);
    case WM_SETTEXT:
    case WM_ENABLE:
      return TextChange(window, message, wParam, lParam);
    // Erasing is skipped because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND:
      return 1;
    // HTTRANSPARENT lets mouse input go to the window beneath, so a label lying over a control
    // takes no clicks.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_PAINT: {
      Painting paint(window);
      RECT rect;
      ::GetClientRect(window, &rect);
      FillFace(paint.dc(), rect);
      const Wide text = WideText(window);
      const DWORD style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
      Selected font(paint.dc(), FontOf(window));
      ::SetBkMode(paint.dc(), TRANSPARENT);
      ::SetTextColor(paint.dc(), ::GetSysColor(::IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      // DT_NOPREFIX shows "&" as it is; without the wrap style the text stays on one line.
      UINT format = DT_NOPREFIX | ((style & kLabelWordWrap) ? DT_WORDBREAK : DT_SINGLELINE);
      if (style & kLabelCenter) format |= DT_CENTER;
      // Vertical centring measures the text on a copy of the rect first. Example: a client 40 high
      // and text 16 high moves the top down by (40 - 16) / 2 = 12; text as tall as the label or
      // taller is drawn from the top.
      if (style & kLabelVCenter) {
        RECT needed = rect;
        ::DrawTextW(paint.dc(), text.c_str(), static_cast<int>(text.size()), &needed, format | DT_CALCRECT);
        const int height = needed.bottom - needed.top;
        if (height < rect.bottom - rect.top) {
          rect.top += (rect.bottom - rect.top - height) / 2;
          rect.bottom = rect.top + height;
        }
      }
      ::DrawTextW(paint.dc(), text.c_str(), static_cast<int>(text.size()), &rect, format);
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT forwarded = 0;
  // Forwarding comes before the panel's own handling, so these messages never reach DefWindowProcA
  // here.
  if (ForwardToParent(window, message, wParam, lParam, forwarded)) return forwarded;
  switch (message) {
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessages(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      Painting paint(window);
      RECT rect;
      ::GetClientRect(window, &rect);
      FillFace(paint.dc(), rect);
      if (::GetWindowLongA(window, GWL_STYLE) & kPanelTopLine) ::DrawEdge(paint.dc(), &rect, EDGE_ETCHED, BF_TOP);
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT forwarded = 0;
  if (ForwardToParent(window, message, wParam, lParam, forwarded)) return forwarded;
  switch (message) {
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessages(window, message, wParam, lParam);
    case WM_SETTEXT:
    case WM_ENABLE:
      return TextChange(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      Painting paint(window);
      RECT rect;
      ::GetClientRect(window, &rect);
      FillFace(paint.dc(), rect);
      Selected font(paint.dc(), FontOf(window));
      // The frame's top is moved down by half the font height so the line runs through the
      // caption's middle: a 14-pixel font starts it at y 7.
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(paint.dc(), &metrics);
      RECT frame = rect;
      frame.top += metrics.tmHeight / 2;
      ::DrawEdge(paint.dc(), &frame, EDGE_ETCHED, BF_RECT);
      const Wide text = WideText(window);
      if (!text.empty()) {
        // The caption is measured from 8 pixels in, then widened by 4 and kept 8 pixels from the
        // right edge; filling that rect erases the frame line behind it, and the 2-pixel shift
        // below leaves a gap on each side of the text.
        RECT caption{8, 0, rect.right - 8, metrics.tmHeight};
        ::DrawTextW(paint.dc(), text.c_str(), static_cast<int>(text.size()), &caption,
                    DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        caption.right = std::min(caption.right + 4, rect.right - 8);
        FillFace(paint.dc(), caption);
        caption.left += 2;
        ::SetBkMode(paint.dc(), TRANSPARENT);
        ::SetTextColor(paint.dc(), ::GetSysColor(::IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        ::DrawTextW(paint.dc(), text.c_str(), static_cast<int>(text.size()), &caption,
                    DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Stores the caller's bitmap without taking ownership and repaints.
    case kImageSetBitmap:
      ::SetWindowLongPtrA(window, kExtraHandle, static_cast<LONG_PTR>(lParam));
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_PAINT: {
      Painting paint(window);
      RECT rect;
      ::GetClientRect(window, &rect);
      FillFace(paint.dc(), rect);
      const auto bitmap = reinterpret_cast<HBITMAP>(::GetWindowLongPtrA(window, kExtraHandle));
      BITMAP info{};
      if (bitmap && ::GetObjectA(bitmap, sizeof info, &info)) {
        MemoryDc source(paint.dc());
        Selected picture(source.get(), bitmap);
        // The bottom-left pixel's colour becomes transparent; the bitmap is drawn at its own size
        // from the top-left corner, neither stretched nor centred.
        const COLORREF key = ::GetPixel(source.get(), 0, info.bmHeight - 1);
        ::GdiTransparentBlt(paint.dc(), 0, 0, info.bmWidth, info.bmHeight, source.get(), 0, 0, info.bmWidth,
                         info.bmHeight, key);
      }
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

// A class already registered in this instance is left as it is, so repeated calls register each
// class once; cbWndExtra makes room for the one LONG_PTR at kExtraHandle, and no background brush
// is set since every class fills its own.
void Register(HINSTANCE instance, const char* name, WNDPROC proc, UINT style) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExA(instance, name, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  ::RegisterClassExA(&wc);
}

}  // namespace

void RegisterFormControlClasses(HINSTANCE instance) {
  // The text classes and the panel repaint fully on resizing because centring, wrapping and the
  // frame depend on the size; the image draws at a fixed origin and needs no such redraw.
  Register(instance, kLabelClass, LabelProc, CS_HREDRAW | CS_VREDRAW);
  Register(instance, kPanelClass, PanelProc, CS_HREDRAW | CS_VREDRAW);
  Register(instance, kGroupBoxClass, GroupBoxProc, CS_HREDRAW | CS_VREDRAW);
  Register(instance, kImageClass, ImageProc, 0);
}

// The key is the bottom-left pixel of the first picture in the strip, at (0, height - 1).
UniqueImageList LoadGlyphs(HINSTANCE instance, const char* name, int width, int height, int count) {
  UniqueGdi bitmap(::LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) return UniqueImageList();
  COLORREF key = RGB(255, 0, 255);
  {
    // The scope ends before ImageList_AddMasked, so by then the bitmap is no longer selected into
    // the memory DC.
    WindowDc screen(nullptr);
    MemoryDc source(screen.get());
    Selected picture(source.get(), bitmap.get());
    key = ::GetPixel(source.get(), 0, height - 1);
  }
  // AddMasked cuts the strip into width-wide pictures: a 32 x 16 strip with width 16 gives picture
  // 0, the normal one, and picture 1, the disabled one. If it fails, an empty list is returned.
  UniqueImageList list(::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, count, 0));
  if (list && ::ImageList_AddMasked(list.get(), static_cast<HBITMAP>(bitmap.get()), key) < 0)
    return UniqueImageList();
  return list;
}

LRESULT DrawPictureButton(const NMCUSTOMDRAW& draw, HIMAGELIST glyphs, bool glyphRight) {
  // Only the pre-paint stage is drawn here; every other stage keeps the default drawing.
  if (draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
  HWND button = draw.hdr.hwndFrom;
  HDC dc = draw.hdc;
  const bool enabled = ::IsWindowEnabled(button) != FALSE;
  const bool pushed = (draw.uItemState & CDIS_SELECTED) != 0;
  RECT rect = draw.rc;

  const Wide text = WideText(button);
  Selected font(dc, reinterpret_cast<HFONT>(::SendMessageA(button, WM_GETFONT, 0, 0)));
  RECT textRect{0, 0, 0, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_CALCRECT);
  const int textWidth = textRect.right - textRect.left;
  const int textHeight = textRect.bottom - textRect.top;
  int glyphWidth = 0, glyphHeight = 0;
  if (glyphs) ::ImageList_GetIconSize(glyphs, &glyphWidth, &glyphHeight);
  // The 4-pixel gap is used only when there is both a picture and a caption.
  const int spacing = (glyphWidth && textWidth) ? 4 : 0;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Picture, gap and caption are centred as one block. Example: width 100, picture 16, gap 4, text
  // 40 gives x = (100 - 60) / 2 = 20, so the picture is at 20 and the text at 40; with the picture
  // on the right, the text is at 20 and the picture at 64.
  int x = rect.left + (width - glyphWidth - spacing - textWidth) / 2;
  // A pushed button shifts picture and text one pixel right and down.
  const int shift = pushed ? 1 : 0;

  int glyphX = glyphRight ? x + textWidth + spacing : x;
  int textX = glyphRight ? x : x + glyphWidth + spacing;
  if (glyphs)
    ::ImageList_Draw(glyphs, enabled ? 0 : 1, dc, glyphX + shift, rect.top + (height - glyphHeight) / 2 + shift,
                     ILD_NORMAL);
  RECT place{textX + shift, rect.top + (height - textHeight) / 2 + shift, 0, 0};
  place.right = place.left + textWidth;
  place.bottom = place.top + textHeight;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE);

  // The focus rectangle, inset 4 pixels, is drawn only when the button has focus and keyboard cues
  // are not hidden.
  const LRESULT cues = ::SendMessageA(button, WM_QUERYUISTATE, 0, 0);
  if ((draw.uItemState & CDIS_FOCUS) && !(cues & UISF_HIDEFOCUS)) {
    RECT focus = rect;
    ::InflateRect(&focus, -4, -4);
    ::DrawFocusRect(dc, &focus);
  }
  // CDRF_SKIPDEFAULT keeps the button from drawing its own caption over this one.
  return CDRF_SKIPDEFAULT;
}

// Measures on the screen's DC with the font selected; a null font measures in the DC's current
// font.
int TextWidth(HFONT font, const Wide& text) {
  WindowDc dc(nullptr);
  Selected selected(dc.get(), font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

Wide WideText(HWND window) { return Wide::OfWindow(window); }

}  // namespace sylv::win
