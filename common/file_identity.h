// Which file a path names, whatever name it is reached by: the same file through a hard link,
// a symbolic link, a bind mount, /dev/stdout or "-" (standard output) has the same identity.
#pragma once
#include <cstdint>
#include <string>

namespace pw {

struct FileIdentity {
  bool known = false;      // false when not even the folder can be found
  std::uint64_t device = 0, inode = 0;  // the file's own, or its folder's when it does not exist yet
  std::string name;        // "" for an existing file; else the name it would get in that folder
  bool operator==(const FileIdentity&) const = default;
};

// For an output "-" means standard output; for a ROM it is a file of that name.
FileIdentity IdentityOf(const std::string& path, bool dashIsStandardOutput);
// /dev/null, which any number of outputs may share.
bool IsNullDevice(const FileIdentity& id);
FileIdentity StandardOutputIdentity();

}  // namespace pw
