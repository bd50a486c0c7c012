#pragma once

#include <sys/types.h>

#include <string>

namespace dig {

// Opens a regular file without following a symlink at its name and without waiting on a pipe or
// device, so that nothing planted beside the game's own files freezes it or is written through.
// On anything but a regular file returns -1 with `odd` naming what is there ("a named pipe");
// on any other failure -1 with `odd` empty and errno set. The file is then open for blocking use.
int openRegularFile(const std::string& file, int flags, std::string& odd, mode_t mode = 0644);

// A base folder from the environment (XDG_DATA_HOME, XDG_CACHE_HOME, HOME), or null when unset or
// relative: the XDG rules say a relative one is to be ignored.
const char* absolutePathFromEnv(const char* name);

// What a file's mode says it is, for messages: "a folder", "a named pipe", "a socket", ...
const char* kindOf(mode_t mode);

}  // namespace dig
