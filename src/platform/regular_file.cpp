/*
 * Opens files by descriptor and accepts only regular ones. The flags stop the open from following
 * a final symlink or waiting on a pipe, then fstat judges the file actually opened, not its name.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace dig {

const char* absolutePathFromEnv(const char* name) {
  const char* x = std::getenv(name);
  return x && x[0] == '/' ? x : nullptr;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symlink";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

int openRegularFile(const std::string& file, int flags, std::string& odd, mode_t mode) {
  odd.clear();
  int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  struct stat st {};
  if (fd < 0) {
    // A symlink, a socket, a folder opened for writing or a pipe with no reader: say which.
    int err = errno;
    // A missing file, or a regular one that was refused, leaves `odd` empty.
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) odd = kindOf(st.st_mode);
    // lstat may have changed errno; the caller needs the open's own.
    errno = err;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    odd = kindOf(st.st_mode);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace dig
