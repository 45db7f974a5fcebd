// The host's file calls that the DOS services are made of, on the host's
// names (UTF-8). Each failure returns -1 or false with errno set as POSIX
// sets it, which the DOS services turn into DOS error numbers alike on every
// host. POSIX's calls in host_files.cpp; Windows' in windows/host_files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::host_files {

// Makes a new file for writing; nothing that stands at the name already, a
// link included, is opened (EEXIST). The mode is what a plain create gives.
int CreateNew(const std::string& path);
// Whether a name that is a link leads to what it names (a file the program
// was pointed at by who started it) or is refused (ELOOP: a name in a folder
// anybody may have written).
enum class Links { kRefused, kFollowed };
// Opens the regular file at the name for reading; a pipe, device or folder
// is not read (EACCES).
int OpenRegular(const std::string& path, Links links = Links::kRefused);
// Reads up to `size` bytes; 0 at the end, -1 on a failure.
long long Read(int handle, char* buffer, std::size_t size);
// Writes all of `bytes`.
bool WriteAll(int handle, std::string_view bytes);
// Makes what was written durable.
bool Sync(int handle);
bool Close(int handle);
// Puts the file `from` at the name `to` in one step, replacing whatever
// stands there (a link itself, never what it leads to), and makes the change
// last: the name holds the old file or the new one, whatever happens.
bool Replace(const std::string& from, const std::string& to);
// Removes a file. Safe in a signal handler (and in the console's control
// handler on Windows, while the file may still be open).
void Remove(const char* path);
// Makes a folder (EEXIST where something stands at the name already).
bool MakeFolder(const std::string& path);
// Makes the folder the current one, where the program's relative names lead.
bool EnterFolder(const std::string& path);
// The identity of the folder, the same however it is named ("" when it
// cannot be told).
std::string FolderIdentity(const std::string& folder);
// 64 bits from the host's random number generator.
std::uint64_t RandomBits();

}  // namespace pc::host_files
