/*
 * Finds, loads and saves the player's settings on a POSIX system. Loading hands the text to
 * parse_settings, and a file that cannot be read comes back as the defaults with one error line.
 * Saving fills a uniquely named temporary beside the target, flushes it to disk and only then
 * renames it over the old file; a failure after the temporary exists removes it.
 */
#include "settings/settings_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vx {
namespace {

std::string reason() {
  return std::strerror(errno);
}

// A folder and those above it; the ones made are the user's own (0700, as the XDG folders are).
bool make_folders(const std::string& folder) {
  // The search starts at 1 to pass over a leading slash. For "/a/b" the parts are "/a", then
  // "/a/b", where slash is npos and substr takes the whole path. EEXIST is no failure, since the
  // upper folders are usually there already.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal may interrupt the call before anything is written, and a write may take only part
    // of the text; the loop goes on from done in both cases.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string settings_path() {
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/velixor/settings.toml";
  const char* home = std::getenv("HOME");
  // Without HOME, the password database gives the home folder; an account with no entry there ends
  // in the empty path.
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.config/velixor/settings.toml";
}

ReadSettings read_settings_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return {};
  std::ifstream file(path, std::ios::binary);
  // On some systems a folder opens as a stream without complaint, so the mode is checked too.
  if (!file || S_ISDIR(info.st_mode)) {
    ReadSettings read;
    read.errors.push_back(path + ": cannot be read; playing with the default settings");
    return read;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    ReadSettings read;
    read.errors.push_back(path + ": cannot be read; playing with the default settings");
    return read;
  }
  return parse_settings(text, path);
}

bool write_settings_file(const std::string& path, const Settings& settings, std::string& error) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (slash != std::string::npos && slash > 0 && !make_folders(folder)) {
    error = "cannot make the folder " + folder + " (" + reason() + ")";
    return false;
  }
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write in " + folder + " (" + reason() + ")";
    return false;
  }
  // The file keeps the mode it had; a new one is readable by all, as settings usually are.
  struct stat before {};
  const mode_t mode = ::stat(path.c_str(), &before) == 0 ? before.st_mode & 07777 : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, format_settings(settings)) && ::fsync(fd) == 0;
  // Copied at once, because the close and unlink below may change errno.
  int failure = ok ? 0 : errno;
  // close can report a late write error; it counts only when nothing failed earlier, so the first
  // cause is the one told.
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    error = "cannot write " + path + " (" + std::strerror(failure) + ")";
    return false;
  }
  return true;
}

}  // namespace vx
