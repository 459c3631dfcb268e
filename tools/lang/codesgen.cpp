// Dumps what Windows knows about its locales and font character sets, as the
// raw material of the language code list "!codes.lng".
//
//   codesgen.exe OUTFILE
//
// Writes UTF-8 lines separated by TABs:
//   L  lcid  abbreviation  english-language  english-country  locale-name  ansi-code-page  english-display-name
//   C  constant-name  value
// The locales come from EnumSystemLocalesA in the order the system lists them;
// the character sets are the constants of <wingdi.h> as this program was
// compiled with them. make_modules.py picks and formats the lines.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* g_out = nullptr;

// One locale field, converted from UTF-16 to UTF-8; "" when the locale has none.
std::string Field(LCID id, LCTYPE type) {
  wchar_t wide[256];
  const int n = GetLocaleInfoW(id, type, wide, 256);
  if (n <= 0) return std::string();
  char utf8[1024];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
  return m > 0 ? std::string(utf8) : std::string();
}

BOOL CALLBACK OneLocale(LPSTR text) {
  const LCID id = static_cast<LCID>(std::strtoul(text, nullptr, 16));
  std::fprintf(g_out, "L\t%lu\t%s\t%s\t%s\t%s\t%s\t%s\n", static_cast<unsigned long>(id),
               Field(id, LOCALE_SABBREVLANGNAME).c_str(), Field(id, LOCALE_SENGLANGUAGE).c_str(),
               Field(id, LOCALE_SENGCOUNTRY).c_str(), Field(id, LOCALE_SNAME).c_str(),
               Field(id, LOCALE_IDEFAULTANSICODEPAGE).c_str(),
               Field(id, LOCALE_SENGLISHDISPLAYNAME).c_str());
  return TRUE;
}

#define SYLV_CHARSET(name) std::fprintf(g_out, "C\t%s\t%d\n", #name, static_cast<int>(name))

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: codesgen OUTFILE\n");
    return 2;
  }
  g_out = std::fopen(argv[1], "wb");
  if (!g_out) {
    std::fprintf(stderr, "codesgen: cannot write %s\n", argv[1]);
    return 1;
  }
  if (!EnumSystemLocalesA(OneLocale, LCID_SUPPORTED)) {
    std::fprintf(stderr, "codesgen: EnumSystemLocalesA failed (%lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    std::fclose(g_out);
    return 1;
  }
  SYLV_CHARSET(ANSI_CHARSET);
  SYLV_CHARSET(DEFAULT_CHARSET);
  SYLV_CHARSET(SYMBOL_CHARSET);
  SYLV_CHARSET(MAC_CHARSET);
  SYLV_CHARSET(SHIFTJIS_CHARSET);
  SYLV_CHARSET(HANGEUL_CHARSET);
  SYLV_CHARSET(HANGUL_CHARSET);
  SYLV_CHARSET(JOHAB_CHARSET);
  SYLV_CHARSET(GB2312_CHARSET);
  SYLV_CHARSET(CHINESEBIG5_CHARSET);
  SYLV_CHARSET(GREEK_CHARSET);
  SYLV_CHARSET(TURKISH_CHARSET);
  SYLV_CHARSET(VIETNAMESE_CHARSET);
  SYLV_CHARSET(HEBREW_CHARSET);
  SYLV_CHARSET(ARABIC_CHARSET);
  SYLV_CHARSET(BALTIC_CHARSET);
  SYLV_CHARSET(RUSSIAN_CHARSET);
  SYLV_CHARSET(THAI_CHARSET);
  SYLV_CHARSET(EASTEUROPE_CHARSET);
  SYLV_CHARSET(OEM_CHARSET);
  const bool ok = std::fclose(g_out) == 0;
  return ok ? 0 : 1;
}
