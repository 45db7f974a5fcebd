// MS-DOS services and the run time's text files.
//
// Every file operation checks its result. A failure ends the program at once
// with the run time's error report (operation, file, DOS error number) and
// that number as exit code, after the backend has put the host terminal or
// window back. Lines end in CR LF; bytes are written as they are (code page 437).
//
// A file's name only ever holds a whole state of it: Rewrite puts an empty
// file there, and each Close puts the file as it then stands, both by
// renaming a new file of the same folder over the name. Whatever stood at the
// name (a link, a pipe, a file of another program) is replaced, never opened
// for writing; a failure or an end before Close leaves the name as it was. A
// signal that ends the process removes the new file of a write in progress;
// only a kill -9 can leave it beside the name, named "." NAME "." and 16 hex digits.
// The machine keeps the bytes of every file it wrote, so that Append goes on
// from its own file even when another program has put one at the name since.
#pragma once

#include <string>
#include <string_view>

namespace pc::dos {

// DOS error numbers the run time reports.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kFileNotOpenForOutput = 105;
inline constexpr int kDiskWriteProtected = 150;

// DOS error number for a host errno value.
int ErrorFromErrno(int err);

struct TextFile {
  int handle = -1;       // the new file, renamed over the name at Close
  std::string name;
  std::string pending;   // bytes written since the last line end
  std::string path;      // the host's name for it, relative to the current folder
  std::string temporary; // the new file's path, in the same folder
  std::string contents;  // the file's bytes that have reached the new file
};

// Creates the file in the current directory (one of the same name is replaced
// by an empty file).
void Rewrite(TextFile& file, std::string_view name);
// Opens a file for writing at its end: the machine's own bytes for a file it
// wrote, else the bytes of the regular file at the name.
void Append(TextFile& file, std::string_view name);
// Writes bytes; they reach the disk at the next line end or at Close.
void Write(TextFile& file, std::string_view text);
void WriteChar(TextFile& file, char ch);
// Writes CR LF and flushes the line to the new file (a full disk shows here).
void WriteLn(TextFile& file);
// Writes what is left, makes the file durable and puts it at its name.
void Close(TextFile& file);

// Function 33h, subfunction 01h: Ctrl-Break checking. The host has no such
// check (the backends deliver Ctrl-C as the character 03h), so this does nothing.
void SetCtrlBreak(bool on);

// Ends the program with the run time's error report.
[[noreturn]] void RunTimeError(int code, std::string_view operation, std::string_view fileName);

}  // namespace pc::dos
