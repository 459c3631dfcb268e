// The small rules of text and paths that every layer shares, each in one
// place. Texts are single-byte strings in any code page: only the ASCII
// letters have a case here, every other byte stands for itself.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sylv {

// ---------------------------------------------------------------- ASCII case

// 'A'-'Z' to 'a'-'z'; every other byte unchanged.
char LowerAscii(char c);
std::string LowerAscii(std::string text);
// Same length and the same bytes once A-Z are lowered.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
// True when `text` holds `word`, A-Z compared without case.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word);

// The parts put together in one string, as they come: a chain of `+` makes a
// string for each part it adds, this one for all of them.
std::string Joined(std::initializer_list<std::string_view> parts);

// A drive letter: A-Z or a-z, the first character of "C:\...".
bool IsDriveLetter(char c);

// ---------------------------------------------------------------- folder paths
//
// The run keeps every folder path it builds on with one final "\"
// (DestFolder, the shell folders), so that a file name can follow it directly.
// Each way of taking backslashes off has its own name and meaning below.

// Appends "\" to a path that does not end in one; an empty path stays empty.
void EnsureTrailingBackslash(std::string& folder);

// The folder named without its final separator, as the shell takes a folder:
// exactly one "\" at the end is taken off ("C:\x\" -> "C:\x", "C:\x\\" ->
// "C:\x\"), so a path that ends in an empty name stays visibly faulty.
std::string FolderWithoutBackslash(const std::string& folder);

// A registry key path: "a\b\" and "a\b\\" name the key "a\b"; every trailing
// "\" is taken off.
std::string RegistryKeyPath(const std::string& path);

// A path for the file system's own functions: every trailing "\" is taken
// off except a lone "\" (the root of the current drive).
std::string FileSystemPath(const std::string& path);

}  // namespace sylv
