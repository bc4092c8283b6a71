#include "tests/support/rig.h"

#include <algorithm>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/snapshot.h"

namespace pw::test {

bool Rig::At(Moment moment, std::uint64_t n, const char* what) {
  bool inOrder = false;
  switch (moment) {
    case Moment::BeforeStart: inOrder = moment_ == Moment::BeforeStart; break;
    case Moment::Started: inOrder = moment_ == Moment::Started; break;
    case Moment::Later: inOrder = moment_ != Moment::BeforeStart && n > 0 && n >= lastAfter_; break;
  }
  if (!inOrder) {
    ADD_FAILURE() << what << " asked for out of the order of time";
    return false;
  }
  if (moment == Moment::Later) {
    moment_ = Moment::Later;
    lastAfter_ = n;
  }
  return true;
}

Rig& Rig::BeforeStart(std::function<void()> call) {
  if (At(Moment::BeforeStart, 0, "BeforeStart")) host.AtCall(0, std::move(call));
  return *this;
}

Rig& Rig::BeforeStart(UserEvent event) {
  if (At(Moment::BeforeStart, 0, "BeforeStart")) host.At(0, std::move(event));
  return *this;
}

Rig& Rig::Start() {
  if (At(Moment::BeforeStart, 0, "Start")) host.At(0, Kind::Reset);
  moment_ = Moment::Started;
  return *this;
}

Rig& Rig::Program(const std::vector<std::uint8_t>& bytes) {
  BeforeStart([this, bytes] { std::copy(bytes.begin(), bytes.end(), m.Memory.begin() + kProgramStart); });
  return Start();
}

Rig& Rig::InFirstPump(std::function<void()> call) {
  if (At(Moment::Started, 0, "InFirstPump")) host.AtCall(0, std::move(call));
  return *this;
}

Rig& Rig::InFirstPump(UserEvent event) {
  if (At(Moment::Started, 0, "InFirstPump")) host.At(0, std::move(event));
  return *this;
}

Rig& Rig::AfterInstructions(std::uint64_t n, std::function<void()> call) {
  if (At(Moment::Later, n, "AfterInstructions")) host.AtCall(n, std::move(call));
  return *this;
}

Rig& Rig::AfterInstructions(std::uint64_t n, UserEvent event) {
  if (At(Moment::Later, n, "AfterInstructions")) host.At(n, std::move(event));
  return *this;
}

void Rig::Run(std::uint64_t instructions) {
  host.SetMaxInstructions(instructions);
  host.Run();
}

bool Lit(Machine& m, int c, int r) {
  const int s = m.ExtendedScreen ? 2 : 4;
  const Colour on = MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B);
  return m.host.Picture1().ReadPixel(1 + s * c, s * r) == on;
}

std::string SurfaceText(const Surface& s, int x0, int y0, int w, int h) {
  const Colour on = MakeColour(0, 200, 255);
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const Colour c = s.ReadPixel(x, y);
      out += c == on ? '#' : c == 0 ? '.' : '?';
    }
    out += '\n';
  }
  return out;
}

std::vector<FieldDigest> FieldDigests(Rig& r) {
  std::vector<FieldDigest> out;
  const auto digest = [](const void* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
  };
  ForEachField(TakeSnapshot(r.m), [&](std::string_view name, const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_arithmetic_v<T>) {
      const std::int64_t v = std::int64_t(value);
      out.push_back({name, digest(&v, sizeof v)});
    } else {
      out.push_back({name, digest(value.data(), value.size() * sizeof value[0])});  // an array, or a text
    }
  });
  const std::int64_t tones = std::int64_t(r.host.toneCount());
  out.push_back({"tones", digest(&tones, sizeof tones)});
  const Surface& p = r.host.Picture1();
  out.push_back({"Picture1", digest(p.pixels(), std::size_t(p.width()) * std::size_t(p.height()) * sizeof(Colour))});
  out.push_back({"Label1", digest(r.host.Label1().data(), r.host.Label1().size())});
  return out;
}

std::uint64_t StateDigest(Rig& r) {
  std::uint64_t h = 1469598103934665603ull;
  for (const FieldDigest& f : FieldDigests(r)) h = (h ^ f.digest) * 1099511628211ull;
  return h;
}

}  // namespace pw::test
