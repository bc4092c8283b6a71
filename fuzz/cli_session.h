// One command line, fuzzed: its arguments through the option parser and, when they are accepted,
// the headless runner with its outputs, all inside a folder of its own. After the run the session
// checks what the command line promises about files: no ROM is ever changed, a failed or refused
// run leaves every existing file as it was, a run that ended well replaces only its outputs, and
// no temporary file stays behind.
//
// Input layout: the arguments, one per line ('\n'), at most 32 of them. A '/' in the input
// becomes '_', so that only the files below can be named by path; "@" and a letter stands for
// one of them (kNames), some by their absolute paths into the folder (which lives under /dev/shm
// where there is one) or through /proc. Everything else is a name in the session's folder.
// Standard output is a file of the folder that already holds a line, opened for appending.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace pw::fuzz::cli {

// What the runner may do per input: enough to trace, fault and write every output.
constexpr std::uint64_t kMaxInstructions = 3000;
constexpr std::uint64_t kLastEventClock = 50000;
constexpr std::size_t kMaxArguments = 32;
// What standard output holds before each run: a run appends to it.
constexpr const char* kEarlier = "a line from before the run\n";

struct Name {
  char letter;
  const char* path;
};
// The files of the session's folder and the special ones outside it. A path that starts with
// "%/" is the session's folder's absolute path and then the rest.
constexpr Name kNames[] = {
    {'a', "%/old.txt"},       {'A', "/proc/self/cwd/old.txt"}, {'b', "%/stdout"},
    {'X', "%/new.out"},       {'R', "%/rom.ch8"},         {'P', "/proc/self/fd/1"},
    {'r', "rom.ch8"},         {'h', "rom hard link.ch8"}, {'s', "rom symbolic link.ch8"},
    {'o', "other.ch8"},       {'O', "other hard link"},   {'t', "old.txt"},
    {'T', "sub/../old.txt"},  {'l', "old link"},          {'d', "sub"},
    {'m', "gone/x.txt"},      {'x', "new.out"},           {'y', "sub/new.out"},
    {'n', "/dev/null"},       {'f', "/dev/full"},         {'1', "/dev/stdout"},
    {'-', "-"},               {'z', "/dev/zero"},         {'e', "empty.ch8"},
};

using Listing = std::map<std::string, std::string>;  // name in the folder -> content (or link target)

class Session {
 public:
  Session() {
    namespace fs = std::filesystem;
    // A memory file system where there is one: outputs are synced before they are renamed.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir_ = base / ("pixelwren-cli-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~Session() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one input; returns the broken promises (none when all is well).
  std::vector<std::string> Run(const std::uint8_t* data, std::size_t size) {
    problems_.clear();
    // The run happens in the folder, with standard output a file of it; both are given back after.
    struct Away {
      std::filesystem::path cwd = std::filesystem::current_path();
      int out = ::dup(STDOUT_FILENO);
      ~Away() {
        std::fflush(stdout);
        if (out >= 0) {
          ::dup2(out, STDOUT_FILENO);
          ::close(out);
        }
        std::error_code ec;
        std::filesystem::current_path(cwd, ec);
      }
    } away;
    std::filesystem::current_path(dir_);
    Prepare();
    std::vector<std::string> args = {"pixelwren"};
    std::string arg;
    for (std::size_t i = 0; i <= size && args.size() <= kMaxArguments; ++i) {
      if (i == size || data[i] == '\n') {
        args.push_back(Expand(arg, dir_.string()));
        arg.clear();
      } else {
        arg += data[i] == '/' ? '_' : char(data[i]);
      }
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Options options;
    std::string error;
    const Listing before = List();
    if (!ParseOptions(int(args.size()), argv.data(), options, error)) {
      if (error.empty()) problems_.push_back("refused without a reason");
      Expect(before == List(), "the parser changed a file");
      return problems_;
    }
    if (!options.headless || options.help || options.version) return problems_;
    options.maxInstructions = std::min(options.maxInstructions, kMaxInstructions);
    if (options.tickEvery == 0) options.tickEvery = 1;  // the real 17 ms timer would make runs differ
    std::erase_if(options.events, [](const ScriptEvent& e) { return e.at > kLastEventClock; });

    // Which existing files the outputs name, before the run changes anything.
    const std::string* outputs[] = {&options.tracePath, &options.screenshotPath, &options.statePath,
                                    &options.memoryPath, &options.saveStatePath};
    std::vector<Id> targets;
    for (const std::string* o : outputs) {
      if (!o->empty()) targets.push_back(IdOf(*o == "-" ? "/dev/stdout" : *o));
    }
    std::vector<Id> roms = {IdOf(options.rom)};
    for (const auto& script : options.scripts) roms.push_back(IdOf(script.path));  // inputs too
    for (const ScriptEvent& e : options.events) {
      if (e.event.kind == UserEvent::Kind::File) roms.push_back(IdOf(e.event.path));
    }
    std::map<std::string, Id> identities;
    for (const auto& [name, content] : before) identities[name] = IdOf(name);

    const int status = RunHeadless(options);
    std::fflush(stdout);
    const Listing after = List();
    Expect(ReadFile("stdout").rfind(kEarlier, 0) == 0, "standard output lost what it held before the run");

    Expect(status == 0 || status == 1 || status == 2, "exit status " + std::to_string(status));
    for (const auto& [name, content] : before) {
      const bool isRom = std::find(roms.begin(), roms.end(), identities[name]) != roms.end();
      const auto found = after.find(name);
      Expect(!isRom || (found != after.end() && found->second == content), "a ROM changed: " + name);
    }
    // Nothing appears but the outputs (a temporary file left behind would).
    for (const auto& [name, content] : after) {
      if (before.count(name)) continue;
      bool isOutput = false;
      for (const std::string* o : outputs) isOutput = isOutput || (!o->empty() && IdOf(*o) == IdOf(name));
      Expect(isOutput, "a file that is no output appeared: " + name);
    }
    if (status == 1) {
      Expect(before == after, "a failed run changed the files");
      return problems_;
    }
    for (const auto& [name, content] : before) {
      const auto found = after.find(name);
      if (found != after.end() && found->second == content) continue;
      const bool isOutput = std::find(targets.begin(), targets.end(), identities[name]) != targets.end();
      Expect(isOutput, "a file that is no output changed: " + name);
    }
    for (const std::string* o : outputs) {
      if (o->empty() || *o == "-") continue;
      struct stat st {};
      Expect(::stat(o->c_str(), &st) == 0, "an output of a run that ended well is missing: " + *o);
    }
    return problems_;
  }

 private:
  // The file a path names, found here on its own rather than by the code under test; {0, 0}
  // for none.
  using Id = std::pair<std::uint64_t, std::uint64_t>;
  static Id IdOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {0, 0};
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
  }

  void Expect(bool ok, const std::string& what) {
    if (!ok) problems_.push_back(what);
  }

  static std::string Expand(const std::string& arg, const std::string& folder) {
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] == '@' && i + 1 < arg.size()) {
        const auto name = std::find_if(std::begin(kNames), std::end(kNames),
                                       [&](const Name& n) { return n.letter == arg[i + 1]; });
        if (name != std::end(kNames)) {
          const std::string_view path = name->path;
          out += path.rfind("%/", 0) == 0 ? folder + std::string(path.substr(1)) : std::string(path);
          ++i;
          continue;
        }
      }
      out += arg[i];
    }
    return out;
  }

  static void Put(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }

  // The folder as every input finds it, and standard output a file of it, empty.
  void Prepare() {
    namespace fs = std::filesystem;
    std::fflush(stdout);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    fs::create_directories("sub");
    Put("rom.ch8", std::string("\x60\x01\x70\x01\xF0\x29\xD0\x15\x12\x02", 10));
    Put("other.ch8", std::string("\x6A\x07\x22\x02", 4));  // calls itself until the stack is full
    Put("empty.ch8", "");
    Put("old.txt", "old");
    fs::create_hard_link("rom.ch8", "rom hard link.ch8");
    fs::create_symlink("rom.ch8", "rom symbolic link.ch8");
    fs::create_hard_link("other.ch8", "other hard link");
    fs::create_symlink("old.txt", "old link");
    const int fd = ::open("stdout", O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::close(fd);
    }
    std::fputs(kEarlier, stdout);
    std::fflush(stdout);
  }

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Every file of the folder and of sub/, but standard output's.
  Listing List() const {
    namespace fs = std::filesystem;
    Listing files;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      const std::string name = fs::relative(e.path(), dir_).string();
      if (name == "stdout") continue;
      if (e.is_symlink()) {
        files[name] = "-> " + fs::read_symlink(e.path()).string();
      } else if (e.is_regular_file()) {
        files[name] = ReadFile(e.path().string());
      } else {
        files[name] = "(folder)";
      }
    }
    return files;
  }

  std::filesystem::path dir_;
  std::vector<std::string> problems_;
};

}  // namespace pw::fuzz::cli
