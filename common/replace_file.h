// Writing a whole file the careful way: a regular file (or a name not there yet) is written to a
// temporary file beside it that is renamed over it only once every byte is on the disk, so that a
// failed write leaves the file as it was; what is not a regular file (a terminal, a pipe, a device)
// is written directly, and the file standard output already is gets the bytes through it.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pw {

// A new temporary file beside `target`, named after it (".NAME.XXXXXX"), or ".pixelwren.XXXXXX"
// when that name would be too long; noted for removal on a signal (temporary_files.h), with the
// signals held between the two. The descriptor and its name, or -1 with errno set.
int MakeTemporaryBeside(const std::filesystem::path& target, std::string& name, int& slot);

// False with the reason ("cannot write 'PATH': No space left on device") when the bytes could not
// all be written; the target is then as it was (a temporary file is removed again).
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

// The same in two steps, for files that belong together: Write puts the bytes in the temporary
// file (or, for what is not a regular file, straight into the target), Commit renames it over the
// target. Destroyed uncommitted, it removes its temporary file and the target stays as it was.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();
  bool Write(const std::string& path, std::string_view bytes, std::string& error);
  bool Commit(std::string& error);

 private:
  std::string path_, target_, temporary_;
  int slot_ = -1;  // the temporary file's place in the list a signal handler removes
};

}  // namespace pw
