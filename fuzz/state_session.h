// The state loader under the fuzzer: an input that starts as a state file does ("PWSTATE\n") is
// read as one, once as it is and once with its length and check made to fit, so that the
// fuzzer reaches the payload's own checks past the CRC. A state that is taken must load and run
// (a sanitizer build catches any fault) and must read back the same once written again.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/form1.h"
#include "frontend/state_file.h"
#include "host/headless_host.h"

namespace pw::fuzz {

inline bool IsStateInput(const std::uint8_t* data, std::size_t size) {
  return size >= 8 && std::memcmp(data, "PWSTATE\n", 8) == 0;
}

inline void TryState(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& problems) {
  SavedState s;
  std::string why;
  if (!DecodeState(bytes, s, why)) {
    if (why.empty()) problems.push_back("a refused state gave no reason");
    return;
  }
  HeadlessHost host;
  Form1 form(host);
  Machine& m = form.machine();
  host.SetMaxInstructions(500);
  host.SetTickEvery(7);
  host.AtCall(0, [&] {
    LoadState(m, s);
    host.EndProgram();
  });
  host.Run();
  // Written again, read back and written once more: the same bytes.
  HeadlessHost host2, host3;
  Form1 form2(host2), form3(host3);
  PutState(form2.machine(), s);
  const std::vector<std::uint8_t> once = EncodeState(form2.machine());
  SavedState again;
  if (!DecodeState(once, again, why)) {
    problems.push_back("a state taken is refused once written again: " + why);
    return;
  }
  PutState(form3.machine(), again);
  if (EncodeState(form3.machine()) != once) problems.push_back("a state taken does not read back the same");
}

inline std::vector<std::string> RunStateInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  std::vector<std::uint8_t> bytes(data, data + size);
  TryState(bytes, problems);
  if (bytes.size() >= 24) {
    const std::uint32_t length = std::uint32_t(bytes.size() - 24);
    for (int i = 0; i < 4; ++i) bytes[16 + std::size_t(i)] = std::uint8_t(length >> (8 * i));
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
      c ^= bytes[i];
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + std::size_t(i)] = std::uint8_t(c >> (8 * i));
    TryState(bytes, problems);
  }
  return problems;
}

}  // namespace pw::fuzz
