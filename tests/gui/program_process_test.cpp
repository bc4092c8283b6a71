// The window program as its own process, as a user's shell or desktop starts and ends it.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace pw::test {
namespace {

#ifdef PIXELWREN_BINARY

namespace fs = std::filesystem;

fs::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::temp_directory_path() /
                       ("pixelwren-gui-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                        std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// pixelwren under `timeout` (a program that does not end fails the test instead of hanging it),
// with the environment changed as given (an empty value removes the variable), standard input
// from /dev/null and both outputs in files of dir.
pid_t Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const fs::path& dir) {
  std::vector<std::string> all = {"timeout", "-k", "5", "20", PIXELWREN_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    if (!env.contains(var.substr(0, var.find('=')))) vars.push_back(var);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) vars.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0);
  return spawned == 0 ? pid : -1;
}

// The exit status, or 128 + the signal that ended the process.
int Finish(pid_t pid) {
  int wstatus = 0;
  if (pid <= 0 || ::waitpid(pid, &wstatus, 0) != pid) return -1;
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// Starts pixelwren with the ROM of `rom` bytes and the arguments, waits until its audio runs (SDL's
// disk driver writes the sound to a named pipe, so the first bytes read from it say so), sends
// the signal and returns the exit status.
int SignalOnceTheAudioRuns(const fs::path& dir, std::vector<std::string> args, int signal) {
  const fs::path rom = dir / "tone.ch8";
  std::ofstream(rom, std::ios::binary) << std::string("\x60\x05\xF0\x18\x12\x00", 6);  // ST = 5, again
  args.push_back(rom.string());
  const fs::path sound = dir / "sound";
  fs::remove(sound);
  EXPECT_EQ(::mkfifo(sound.c_str(), 0600), 0);
  const int audio = ::open(sound.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(audio, 0);
  if (audio < 0) return -1;
  const pid_t pid = Start(args,
                          {{"QT_QPA_PLATFORM", "offscreen"}, {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", sound.string()}},
                          dir);
  pollfd ready{audio, POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 15000), 1) << "the window never started its audio\n" << ReadAll(dir / "stderr");
  // Keep the pipe drained until the program has closed it, so that the sound never blocks.
  ::fcntl(audio, F_SETFL, 0);
  std::thread drain([audio] {
    char chunk[65536];
    while (::read(audio, chunk, sizeof chunk) > 0) {
    }
  });
  ::kill(pid, signal);  // timeout passes it on to pixelwren
  const int status = Finish(pid);
  drain.join();
  ::close(audio);
  return status;
}

// Once SDL's audio has started it must not keep the signals from the program: each of them ends
// the window as File > Exit does.
TEST(WindowProcess, CtrlCKillAndLogoutEndTheWindowAfterItsFirstTone) {
  const fs::path dir = TestFolder();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(SignalOnceTheAudioRuns(dir, {}, signal), 0) << "signal " << signal << "\n" << ReadAll(dir / "stderr");
  }
}

// The offscreen screen is 800 x 800: the window (623 x 345 with its menu bar) fits once, not twice.
TEST(WindowProcess, AScaleTooLargeForTheScreenFallsBackToOneThatFitsAndSaysSo) {
  const fs::path dir = TestFolder();
  EXPECT_EQ(SignalOnceTheAudioRuns(dir, {"--scale", "3"}, SIGTERM), 0);
  EXPECT_NE(ReadAll(dir / "stderr").find("pixelwren: --scale 3 does not fit the screen (800x800 available); "
                                         "using --scale 1\n"), std::string::npos)
      << ReadAll(dir / "stderr");
}

// With no display to open, one line says so and the status is 1, not Qt's abort (134) and its
// advice to reinstall.
TEST(WindowProcess, WithNoDisplayTheWindowSaysSoAndEndsWithStatus1) {
  const fs::path dir = TestFolder();
  const std::map<std::string, std::string> cases[] = {
      {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", ""}},
      {{"DISPLAY", ":97531"}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", ""}},
      {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}},
      {{"QT_QPA_PLATFORM", "no-such-platform"}},  // Qt's own start-up failure
  };
  for (const auto& env : cases) {
    const int status = Finish(Start({}, env, dir));
    const std::string err = ReadAll(dir / "stderr");
    const std::string shown = "DISPLAY=" + (env.contains("DISPLAY") ? env.at("DISPLAY") : "(as it was)") +
                              " QT_QPA_PLATFORM=" + env.at("QT_QPA_PLATFORM") + "\n" + err;
    EXPECT_EQ(status, 1) << shown;
    EXPECT_NE(err.find("pixelwren: cannot open the display"), std::string::npos) << shown;
    EXPECT_EQ(err.find("Reinstalling"), std::string::npos) << shown;
  }
}

#endif

}  // namespace
}  // namespace pw::test
