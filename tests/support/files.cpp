/*
 * Gives each test a folder named by process id, suite and test name, removed with its process
 * folder at exit, and writes and reads whole files in binary so that bytes pass unchanged.
 */
#include "tests/support/files.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

namespace pw::test {
namespace {

const std::filesystem::path& ProcessFolder() {
  // Built on the first call and destroyed at normal exit. Both removals take an error_code, so a
  // failed removal does not throw; out of the destructor that would end the process.
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / "pixelwren-tests" / std::to_string(::getpid());
    // What is there already was left by an earlier process with the same id, ended before it
    // could remove it: none of it is this process's.
    Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } folder;
  return folder.path;
}

}  // namespace

std::filesystem::path TestFolder(const std::string& suffix, bool fresh) {
  // Null outside a running test, so this must be called from within one.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      ProcessFolder() / (std::string(info->test_suite_name()) + "." + info->name() + suffix);
  if (fresh) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path = TestFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // An empty or unopened file puts nothing in s, and str() then gives "".
  s << in.rdbuf();
  return s.str();
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::string bytes = ReadAll(path);
  return {bytes.begin(), bytes.end()};
}

}  // namespace pw::test
