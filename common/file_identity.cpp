#include "common/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace pw {
namespace {

FileIdentity Of(const struct stat& st) {
  FileIdentity id;
  id.known = true;
  id.device = std::uint64_t(st.st_dev);
  id.inode = std::uint64_t(st.st_ino);
  return id;
}

}  // namespace

FileIdentity StandardOutputIdentity() {
  struct stat st {};
  return ::fstat(STDOUT_FILENO, &st) == 0 ? Of(st) : FileIdentity{};
}

FileIdentity IdentityOf(const std::string& path, bool dashIsStandardOutput) {
  if (dashIsStandardOutput && path == "-") return StandardOutputIdentity();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return Of(st);
  // Not there yet: the folder it would be made in, as named (the system resolves a ".." only
  // after a folder that exists), and its name there.
  const std::filesystem::path p(path);
  const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  if (::stat(folder.c_str(), &st) != 0) return {};
  FileIdentity id = Of(st);
  id.name = p.filename().string();
  return id;
}

bool IsNullDevice(const FileIdentity& id) {
  static const FileIdentity null = IdentityOf("/dev/null", false);
  return null.known && id == null;
}

}  // namespace pw
