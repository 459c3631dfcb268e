// The administrator's log file against Wine's real file system: which paths
// it is written to and which it refuses, and that a refused one is left as
// it was. Links are made as Wine has them (Unix symbolic links in the
// prefix, which Windows programs see through as Windows sees through a
// junction or a symbolic link).
#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/Handles.h"

#include "platform/win32/Win32LogFile.h"
#include "state/RunLog.h"
#include "tests/win/WinTestSupport.h"

namespace sylv {
namespace {

using namespace wintest;

// Reads at most 1 << 20 bytes (1 MiB), which is plenty for the small files compared here. Only the
// text comes back, so whether a file exists is asked of Exists, not of this.
std::string Read(const std::string& path) {
  std::string data;
  win::Win32Files files;
  files.ReadFile(path, data, 1 << 20);
  return data;
}

// An ASSERT inside a void helper ends only this helper on failure; the calling test goes on, and
// its later expectations report what followed.
void Write(const std::string& path, const std::string& data) {
  win::Win32Files files;
  ASSERT_TRUE(files.WriteFile(path, data.data(), data.size(), false));
}

// Whether the folder lists the name: a device name such as "NUL" answers
// for itself in every folder, a link to nowhere has no attributes.
bool Exists(const std::string& path) {
  // Splits at the last backslash, so "C:\t\x.log" lists "C:\t\*" and looks for "x.log". Every path
  // the test passes here holds a backslash.
  const size_t slash = path.rfind('\\');
  WIN32_FIND_DATAA found;
  // A folder that cannot be listed, such as a missing one, counts as not holding the name.
  win::UniqueFind find(::FindFirstFileA((path.substr(0, slash) + "\\*").c_str(), &found));
  if (!find) return false;
  do {
    // Names are compared without regard to case, as Windows matches file names.
    if (::lstrcmpiA(found.cFileName, path.substr(slash + 1).c_str()) == 0) return true;
  } while (::FindNextFileA(find.get(), &found));
  return false;
}

// The file's text with the time at the start of each line as "@".
std::string WithoutTimes(const std::string& text) {
  std::string out;
  // Walks the text line by line, each line keeping its own "\n". A last line without one runs to
  // the end of the text.
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(from, end - from);
    // Only a line that begins with a log time is rewritten. "2026-12-01T08:00:00.000 setup: X\r\n"
    // becomes "@ setup: X\r\n", keeping the space after the time, while a line without a time
    // passes as it is.
    out += StartsWithLogTime(line) ? "@" + line.substr(kLogTimeLength) : line;
    from = end;
  }
  return out;
}

// A symbolic link at `link` (a Windows path) to `target` (relative to the
// link's folder, with "/").
void MakeLink(const std::string& target, const std::string& link) {
  // A failed assertion prints the link's path and ends only this helper.
  ASSERT_TRUE(MakeUnixLink(target, link)) << link;
}

TEST(Win32LogFile, WritesOnlyANewFileOrALogOfItsOwnOutsideTheWindowsFolder) {
  const std::string dir = ScratchFolder("log");
  char windowsFolder[MAX_PATH] = {};
  ::GetSystemWindowsDirectoryA(windowsFolder, MAX_PATH);
  // Kept with its final backslash, so file names are appended directly, as they are to dir.
  const std::string windows = std::string(windowsFolder) + "\\";
  // win.ini as it was before any case runs, so the cases that aim at it can show it left
  // unchanged.
  const std::string winIni = Read(windows + "win.ini");
  Write(dir + "victim.txt", "victim\r\n");
  const std::string earlier = "2026-12-01T08:00:00.000 setup: Sylv 2.6.9a.119, unattended (/S)\r\n";
  const std::string cfg = "[settings]\r\nvolume=7\r\n";
  // From here on, the cases' relative names ("relative.log", "other.cfg:log", "NUL") are resolved
  // against the scratch folder.
  ASSERT_TRUE(::SetCurrentDirectoryA(dir.c_str()));

  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string path;
    bool opened;
    std::string file;      // afterwards: this file...
    std::string contents;  // ...holds this ("-": does not exist)
  };
  // The cases run in order and build on one another. other.cfg and old.log, written by earlier
  // cases, are the targets of the stream cases, and old.log by then also holds the line its own
  // case appended. The folder link "linked", made by one case, is used by the next.
  const Case cases[] = {
      {"a new file", [] {}, dir + "new.log", true, dir + "new.log", "@ line\r\n"},
      {"an earlier log of ours", [&] { Write(dir + "old.log", earlier); }, dir + "old.log", true, dir + "old.log",
       "@ setup: Sylv 2.6.9a.119, unattended (/S)\r\n@ line\r\n"},
      {"an earlier log of the uninstaller's",
       [&] { Write(dir + "removal.log", "2026-12-01T08:00:00.000 uninstall: Sylv from C:\\Sylv\\\r\n"); },
       dir + "removal.log", true, dir + "removal.log", "@ uninstall: Sylv from C:\\Sylv\\\r\n@ line\r\n"},
      {"a relative name", [] {}, "relative.log", true, dir + "relative.log", "@ line\r\n"},
      {"another program's file", [&] { Write(dir + "other.cfg", cfg); }, dir + "other.cfg", false, dir + "other.cfg",
       cfg},
      {"an empty file", [&] { Write(dir + "empty.log", ""); }, dir + "empty.log", false, dir + "empty.log", ""},
      {"a log without times in front", [&] { Write(dir + "plain.log", "setup: Sylv 2.6.9a.119\r\n"); },
       dir + "plain.log", false, dir + "plain.log", "setup: Sylv 2.6.9a.119\r\n"},
      {"another product's log with times", [&] { Write(dir + "else.log", "2026-12-01T08:00:00.000 setup: Else 1\r\n"); },
       dir + "else.log", false, dir + "else.log", "@ setup: Else 1\r\n"},
      {"a stream of another program's file", [] {}, dir + "other.cfg:log", false, dir + "other.cfg", cfg},
      {"a stream of a log of ours", [] {}, dir + "old.log:log", false, dir + "old.log",
       "@ setup: Sylv 2.6.9a.119, unattended (/S)\r\n@ line\r\n"},
      {"a stream of a new file", [] {}, dir + "fresh.log:log", false, dir + "fresh.log", "-"},
      {"a stream by a relative name", [] {}, "other.cfg:log", false, dir + "other.cfg", cfg},
      {"a file of the Windows folder", [] {}, windows + "win.ini", false, windows + "win.ini", winIni},
      {"the Windows folder in other letters", [] {}, "c:\\WINDOWS\\win.ini", false, windows + "win.ini", winIni},
      {"a new file below the Windows folder", [] {}, windows + "Temp\\sylv.log", false,
       windows + "Temp\\sylv.log", "-"},
      {"the Windows folder reached by \"..\"", [] {}, dir + "..\\..\\windows\\win.ini", false, windows + "win.ini",
       winIni},
      {"a folder", [] {}, dir, false, dir + "victim.txt", "victim\r\n"},
      {"a folder without its final backslash", [] {}, dir.substr(0, dir.size() - 1), false,
       dir + "victim.txt", "victim\r\n"},
      {"a missing folder", [] {}, dir + "missing\\x.log", false, dir + "missing", "-"},
      {"a device", [] {}, "NUL", false, dir + "NUL", "-"},
      {"a device by its full name", [] {}, "\\\\.\\NUL", false, dir + "NUL", "-"},
      {"a device in a folder", [] {}, dir + "con.log", false, dir + "con.log", "-"},
      {"a second name of another file",
       [&] { ASSERT_TRUE(::CreateHardLinkA((dir + "hard.log").c_str(), (dir + "victim.txt").c_str(), nullptr)); },
       dir + "hard.log", false, dir + "victim.txt", "victim\r\n"},
      {"a link to a file of the Windows folder", [&] { MakeLink("../../windows/win.ini", dir + "link.log"); },
       dir + "link.log", false, windows + "win.ini", winIni},
      {"a link to another file", [&] { MakeLink("victim.txt", dir + "victim.log"); }, dir + "victim.log", false,
       dir + "victim.txt", "victim\r\n"},
      {"a link to nowhere",
       [&] {
         // Makes a link and then deletes its target. The case expects gone.txt still absent
         // afterwards, so opening the dangling link must not create the target.
         Write(dir + "gone.txt", "gone");
         MakeLink("gone.txt", dir + "dangling.log");
         ASSERT_TRUE(::DeleteFileA((dir + "gone.txt").c_str()));
       },
       dir + "dangling.log", false, dir + "gone.txt", "-"},
      {"a new file in a linked folder", [&] { MakeLink("../../windows", dir + "linked"); },
       dir + "linked\\sylv.log", false, windows + "sylv.log", "-"},
      {"a file in a linked folder", [] {}, dir + "linked\\win.ini", false, windows + "win.ini", winIni},
      {"a new file in a linked folder outside Windows", [&] { MakeLink("..", dir + "up"); }, dir + "up\\up.log",
       false, "C:\\sylvtest\\up.log", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Arranging before opening lets each case place what its path will meet.
    c.arrange();
    {
      // The log lives only in this block, so it is closed before the file is read below.
      win::Win32LogFile log;
      EXPECT_EQ(log.Open(c.path, IsRunLogStart), c.opened) << c.path;
      EXPECT_EQ(log.IsOpen(), c.opened);
      // Appended whether or not Open succeeded, so a refused path also shows that no line reaches
      // it.
      log.Append("line");
    }
    // "-" expects the file to be absent afterwards. Any other value is compared with the file's
    // text, with the times replaced by "@".
    if (c.contents == "-")
      EXPECT_FALSE(Exists(c.file)) << c.file;
    else
      EXPECT_EQ(WithoutTimes(Read(c.file)), c.contents) << c.file;
  }
}

}  // namespace
}  // namespace sylv
