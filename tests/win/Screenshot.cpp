/*
 * Captures a rectangle of the screen through GDI into a 24-bit top-down DIB section, turns its
 * pixels into unfiltered RGB scanlines and writes them as a PNG built by hand. Every chunk carries
 * a big-endian length and a CRC-32, and the image data is a zlib stream of stored, uncompressed
 * deflate blocks closed by an Adler-32 of the rows. SaveWindowPng only measures the window and
 * hands its rectangle on.
 */
#include "tests/win/Screenshot.h"

#include <cstdint>
#include <vector>

#include "platform/win32/Win32Files.h"
#include "platform/win32/Handles.h"

namespace sylv::wintest {

namespace {

// The CRC-32 each PNG chunk ends with, driven by a 256-entry table that is filled on the first
// call and reused after.
uint32_t Crc32(const std::string& data) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Appends v most significant byte first, as PNG stores integers: 0x01020304 gives bytes 01 02 03
// 04.
void Big32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data only, while the CRC covers the four type letters and the data; type
// must point at four characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Big32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  Big32(png, Crc32(body));
}

// A PNG of RGB rows, deflated with stored blocks only.
std::string EncodePng(int width, int height, const std::string& rows) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Big32(header, static_cast<uint32_t>(width));
  Big32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(png, "IHDR", header);

  std::string z("\x78\x01", 2);
  // Adler-32 of the uncompressed rows, which a zlib stream ends with, written big-endian after the
  // last block.
  uint32_t a = 1, b = 0;
  for (unsigned char c : rows) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // Stored blocks hold at most 65535 bytes, so 70000 bytes of rows become a 65535-byte block and a
  // final 4465-byte one; the pos == 0 test still makes one empty final block when rows is empty.
  for (size_t pos = 0; pos < rows.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, rows.size() - pos);
    const bool last = pos + n >= rows.size();
    // Each block starts with a final-block flag, then its length and that length's ones'
    // complement, both low byte first.
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(rows, pos, n);
    pos += n;
    if (last) break;
  }
  Big32(z, (b << 16) | a);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", std::string());
  return png;
}

}  // namespace

bool SaveScreenPng(const RECT& area, const std::string& path) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  win::UniqueGdi bitmap(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  bool captured = false;
  if (memory && bitmap) {
    // With the DIB section selected into a memory DC, BitBlt writes straight into bits; GdiFlush
    // lets the copy finish before bits is read.
    HGDIOBJ old = ::SelectObject(memory, bitmap.get());
    captured = ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    ::GdiFlush();
    ::SelectObject(memory, old);
  }
  std::string rows;
  if (captured) {
    // DIB rows are padded to four bytes: width 5 gives 15 pixel bytes in a 16-byte stride.
    const int stride = (width * 3 + 3) & ~3;
    const auto* data = static_cast<const unsigned char*>(bits);
    rows.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
      rows += '\0';  // no filter
      const unsigned char* row = data + static_cast<size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        // The DIB holds each pixel as blue, green, red, so the bytes are taken in reverse.
        rows += static_cast<char>(row[x * 3 + 2]);
        rows += static_cast<char>(row[x * 3 + 1]);
        rows += static_cast<char>(row[x * 3]);
      }
    }
  }
  if (memory) ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  if (!captured) return false;

  const std::string png = EncodePng(width, height, rows);
  win::Win32Files files;
  const size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos) files.ForceDirectories(path.substr(0, slash));
  return files.WriteFile(path, png.data(), png.size()).ok();
}

bool SaveWindowPng(HWND window, const std::string& path) {
  RECT rect;
  return ::GetWindowRect(window, &rect) && SaveScreenPng(rect, path);
}

}  // namespace sylv::wintest
