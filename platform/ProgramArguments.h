// Where a program's own arguments begin on the command line it was started
// with, as WinMain is handed them.
#pragma once

namespace sylv {

// The part of `commandLine` (the whole line, program name first, as
// GetCommandLineA gives it) after the program's name and the blanks after
// it: a pointer into the same text, never past its end; null for null.
//
// The name runs up to the first byte at or below ' ' (a blank, a tab, a
// control character) that stands outside quotes; each '"' in it opens or
// closes a quoted stretch, so a quoted name ("C:\My Sylv\setup.exe") or a
// quoted part of one (C:\My" "Sylv\setup.exe) may hold blanks. A quote left
// open takes the rest of the line into the name. Every byte from 0x80 up is
// a character of the name like any letter. The blanks that follow (every
// byte from 1 to ' ') are skipped.
const char* ArgumentsAfterProgramName(const char* commandLine);

}  // namespace sylv
