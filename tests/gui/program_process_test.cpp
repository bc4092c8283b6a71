// The window program as its own process, as a user's shell or desktop starts and ends it.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"

namespace pw::test {
namespace {

#ifdef PIXELWREN_BINARY

namespace fs = std::filesystem;

// pixelwren under `timeout` with the environment changed as given. In the foreground mode timeout
// passes a signal it receives on to pixelwren once; otherwise it sends it a second time to its
// process group, and that one can arrive after the first has ended the window and its handlers
// are gone (the exit status is then the signal's, one time in a few hundred on a loaded machine).
pid_t Start(const std::vector<std::string>& args, const Environment& env, const fs::path& dir) {
  std::vector<std::string> argv = UnderTimeout(PIXELWREN_BINARY, args, 20);
  argv.insert(argv.begin() + 1, "--foreground");
  return StartCommand(argv, dir, env);
}

int Finish(pid_t pid, const fs::path& dir) { return FinishCommand(pid, dir).status; }

// Starts pixelwren with a ROM that sounds tones of the sound timer's value (5 ms a count) one
// after the other and the arguments, waits until its audio runs (SDL's disk driver writes the
// sound to a named pipe, so the first bytes read from it say so), sends the signal and returns
// the exit status; `ending`, when given, is the time from the signal to the end.
// With `toWindow` the signal goes to the window itself, not through timeout (which does not pass
// every signal on: SIGPIPE would end timeout instead).
int SignalOnceTheAudioRuns(const fs::path& dir, std::vector<std::string> args, int signal,
                           std::uint8_t soundTimer = 5, std::chrono::milliseconds* ending = nullptr,
                           bool toWindow = false) {
  const fs::path rom = dir / "tone.ch8";
  std::ofstream(rom, std::ios::binary) << std::string("\x60") << char(soundTimer)
                                       << std::string("\xF0\x18\x12\x00", 4);  // ST = V0, again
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
  if (pid <= 0) {  // not started (the spawn's failure is reported): kill(-1) would signal every process
    ::close(audio);
    return -1;
  }
  pollfd ready{audio, POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 15000), 1) << "the window never started its audio\n" << ReadAll(dir / "stderr");
  // Keep the pipe drained until the program has closed it, so that the sound never blocks.
  ::fcntl(audio, F_SETFL, 0);
  std::thread drain([audio] {
    char chunk[65536];
    while (::read(audio, chunk, sizeof chunk) > 0) {
    }
  });
  const auto sent = std::chrono::steady_clock::now();
  pid_t target = pid;  // timeout passes it on to pixelwren
  if (toWindow) {
    const std::string children = ReadAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    target = pid_t(std::atoi(children.c_str()));
    EXPECT_GT(target, 0) << "timeout has no child";
    if (target <= 0) target = pid;
  }
  ::kill(target, signal);
  const int status = Finish(pid, dir);
  if (ending) *ending = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  drain.join();
  ::close(audio);
  return status;
}

// Once SDL's audio has started it must not keep the signals from the program: each of them ends
// the window as File > Exit does.
TEST(WindowProcess, CtrlCKillAndLogoutEndTheWindowAfterItsFirstTone) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(SignalOnceTheAudioRuns(dir, {}, signal), 0) << "signal " << signal << "\n" << ReadAll(dir / "stderr");
  }
}

// However a signal ends the window (and another process's SIGPIPE is one), its recording and its
// state are written first, each whole, and no temporary file is left.
TEST(WindowProcess, EverySignalThatEndsTheWindowWritesItsRecordingAndStateFirst) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const fs::path outputs = dir / "outputs";
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
    fs::remove_all(outputs);
    fs::create_directory(outputs);
    const std::string record = (outputs / "session.txt").string(), state = (outputs / "state.json").string();
    EXPECT_EQ(SignalOnceTheAudioRuns(dir, {"--record", record, "--state", state}, signal, 5, nullptr, true), 0)
        << "signal " << signal << "\n" << ReadAll(dir / "stderr");
    const std::string text = ReadAll(record);
    EXPECT_NE(text.find(":rom:"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(":close\n")) << "signal " << signal << "\n" << text;
    EXPECT_NE(ReadAll(state).find("\"stop\":\"ended\""), std::string::npos) << ReadAll(state);
    EXPECT_EQ(std::distance(fs::directory_iterator(outputs), fs::directory_iterator()), 2) << "a temporary file is left";
  }
}

// A recording or state that cannot be written stops the window before it shows, with the reason.
TEST(WindowProcess, AnOutputThatCannotBeWrittenIsRefusedAtTheStart) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  for (const char* option : {"--record", "--state", "--save-state"}) {
    const std::string path = (dir / "no-such-folder" / "out").string();
    const int status = Finish(Start({option, path}, {{"QT_QPA_PLATFORM", "offscreen"}}, dir), dir);
    EXPECT_EQ(status, 1) << option;
    EXPECT_NE(ReadAll(dir / "stderr").find("pixelwren: cannot write '" + path + "': No such file or directory"),
              std::string::npos)
        << option << ": " << ReadAll(dir / "stderr");
  }
}

// A signal ends the window at once, not when the tone under way (up to 1.275 s) has ended:
// these tones are 1.275 s long, and the window ends well within one.
TEST(WindowProcess, ASignalDuringAToneEndsTheWindowWithoutWaitingForIt) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  for (int signal : {SIGINT, SIGTERM}) {
    std::chrono::milliseconds ending{};
    EXPECT_EQ(SignalOnceTheAudioRuns(dir, {}, signal, 255, &ending), 0) << ReadAll(dir / "stderr");
    EXPECT_LT(ending.count(), 1000) << "signal " << signal;
  }
}

// The offscreen screen is 800 x 800: the window (623 x 345 with its menu bar) fits once, not twice.
TEST(WindowProcess, AScaleTooLargeForTheScreenFallsBackToOneThatFitsAndSaysSo) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  EXPECT_EQ(SignalOnceTheAudioRuns(dir, {"--scale", "3"}, SIGTERM), 0);
  EXPECT_NE(ReadAll(dir / "stderr").find("pixelwren: --scale 3 does not fit the screen (800x800 available); "
                                         "using --scale 1\n"), std::string::npos)
      << ReadAll(dir / "stderr");
}

// With no display to open, one line says so and the status is 1, not Qt's abort (134) and its
// advice to reinstall.
TEST(WindowProcess, WithNoDisplayTheWindowSaysSoAndEndsWithStatus1) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const Environment cases[] = {
      {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", ""}},
      {{"DISPLAY", ":97531"}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", ""}},
      {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}},
      {{"QT_QPA_PLATFORM", "no-such-platform"}},  // Qt's own start-up failure
  };
  for (const auto& env : cases) {
    const int status = Finish(Start({}, env, dir), dir);
    const std::string err = ReadAll(dir / "stderr");
    const std::string shown = "DISPLAY=" + (env.contains("DISPLAY") ? env.at("DISPLAY") : "(as it was)") +
                              " QT_QPA_PLATFORM=" + env.at("QT_QPA_PLATFORM") + "\n" + err;
    EXPECT_EQ(status, 1) << shown;
    EXPECT_NE(err.find("pixelwren: cannot open the display"), std::string::npos) << shown;
    EXPECT_EQ(err.find("Reinstalling"), std::string::npos) << shown;
  }
}

// A symbol file given for the debugger that cannot be used ends the start with its reason.
TEST(WindowProcess, ASymbolFileThatCannotBeReadOrIsNoneEndsTheStartWithStatus1) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  std::ofstream(dir / "bad.sym") << "label start 0x200\nlabel\n";
  ASSERT_EQ(::mkfifo((dir / "pipe.sym").c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      // A named pipe nobody writes: refused at once (it held the window in open() for good, deaf
      // to every signal but SIGKILL).
      {(dir / "pipe.sym").string(), "pipe.sym': it is a pipe or socket, not a file"},
      {(dir / "missing.sym").string(), "missing.sym': No such file or directory"},
      {(dir / "bad.sym").string(), "bad.sym' line 2: '' is not a name"},
  };
  for (const auto& [path, says] : cases) {
    const int status = Finish(Start({"--debugger", "--symbols", path}, {{"QT_QPA_PLATFORM", "offscreen"}}, dir), dir);
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadAll(dir / "stderr").find(says), std::string::npos) << ReadAll(dir / "stderr");
  }
}

#endif

}  // namespace
}  // namespace pw::test
