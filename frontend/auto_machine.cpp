#include "frontend/auto_machine.h"

#include <algorithm>

#include "core/machine.h"
#include "frontend/machine_choice.h"
#include "frontend/rom_recognition.h"
#include "host/host.h"
#include "romdb/sha1.h"

namespace pw {
namespace {

const romdb::RomDatabase* g_database = nullptr;

// The window's title, its colours and (through the host) its menu follow the facts.
void ShowFacts(Machine& m) {
  const RomFacts& f = m.romFacts;
  m.host.ShowRom(RomLine(m), f.automatic);
  const bool colours = ScreenInRomColours(m);
  m.host.ShowScreenColours(colours, colours ? f.foreground : 0, colours ? f.background : 0);
}

}  // namespace

void UseRomDatabase(const romdb::RomDatabase* db) { g_database = db; }
const romdb::RomDatabase& RomDatabaseInUse() { return g_database != nullptr ? *g_database : romdb::kBuiltInRomDatabase; }

const MachineRules* RowOfPlatform(romdb::Platform p) { return DatabaseRow(RomDatabaseInUse().Of(p).id); }

MachineRules RulesFor(const romdb::RomChoice& c) {
  using R = romdb::Rule;
  MachineRules r = *RowOfPlatform(c.platform);
  r.instructionsPerFrame = c.instructionsPerFrame;
  for (std::size_t i = 0; i < std::size(kDatabaseRules); ++i) r.*kDatabaseRules[i].field = c.rules.Value(R(i));
  return r;
}

RomPlan PlanRom(const Machine& m, const std::string& path, std::span<const std::uint8_t> bytes, int passOver,
                bool assembled) {
  RomPlan plan;
  plan.passOver = passOver;
  const RomFacts& f = m.romFacts;
  const romdb::RomDatabase& db = RomDatabaseInUse();
  if (!bytes.empty()) plan.choice = romdb::Choose(db, romdb::Sha1Of(bytes), passOver);
  const romdb::RomChoice& c = plan.choice;
  const std::string what = path.empty() ? "The ROM last loaded" : "The ROM file \"" + path + "\"";
  // A program of a platform no machine here runs would only fault or draw nonsense: refused,
  // except by Pixelwren's own machine chosen by the user, which runs whatever it is given.
  if (c.rom != nullptr && c.hasPlatform && !c.runnable && (f.automatic || !m.rules.runsAnyProgram)) {
    const std::string platform = db.Of(c.platform).name;
    plan.refusal = what + " is " + romdb::Describe(*c.rom) + ", a program for " + platform +
                   ", and Pixelwren does not run " + platform + " programs yet.";
    return plan;
  }
  if (f.automatic || (assembled && f.sourceChoosesMachine)) {
    MachineRules rules;
    if (c.rom != nullptr && c.runnable) {
      rules = RulesFor(c);
    } else {
      const Recognition r = RecogniseRom(bytes);
      rules = r.rules;
      plan.recognised = bytes.empty() ? Recognised::No : r.by;
    }
    if (f.userIpf > 0 && rules.FramePaced()) rules.instructionsPerFrame = f.userIpf;
    plan.rules = rules;
  }
  plan.machineCodeAt = MachineCodeCall(bytes, plan.rules.value_or(m.rules));
  if (plan.machineCodeAt >= 0) plan.notice = what + " " + MachineCodeText(plan.machineCodeAt) + ".";
  return plan;
}

void TakePlan(Machine& m, const RomPlan& plan) {
  RomFacts& f = m.romFacts;
  const romdb::RomChoice& c = plan.choice;
  const romdb::RomInfo* rom = c.rom;
  f.known = rom != nullptr;
  f.recognised = plan.recognised;
  f.machineCodeAt = plan.machineCodeAt;
  f.platformsPassed = plan.passOver;
  f.fellBack.clear();
  f.title = f.known ? rom->title : "";
  f.authors = f.known ? rom->authors : "";
  f.release = f.known ? rom->release : "";
  f.description = f.known ? romdb::Describe(*rom) : "";
  f.platform = f.known && c.hasPlatform ? RomDatabaseInUse().Of(c.platform).id : "";
  for (std::size_t i = 0; i < f.controls.size(); ++i) f.controls[i] = f.known ? rom->keys[i] : std::int8_t(-1);
  f.hasColours = f.known && rom->colours.pixelCount >= 2;
  f.background = f.hasColours ? rom->colours.pixels[0] : 0;
  f.foreground = f.hasColours ? rom->colours.pixels[1] : 0;
  f.hasPlaneColours = f.known && rom->colours.pixelCount >= 4;
  f.plane2 = f.hasPlaneColours ? rom->colours.pixels[2] : 0;
  f.bothPlanes = f.hasPlaneColours ? rom->colours.pixels[3] : 0;
  if (plan.rules) ChooseMachine(m, *plan.rules);
  ShowFacts(m);
  if (!plan.notice.empty()) m.host.MessageBox(plan.notice, "Pixelwren");
}

bool TryNextPlatform(Machine& m) {
  RomFacts& f = m.romFacts;
  if (!f.automatic || !f.known || m.romBytes.empty()) return false;
  if (m.faultMessage.find("not an instruction of ") == std::string::npos) return false;
  const RomPlan next = PlanRom(m, "", m.romBytes, f.platformsPassed + 1);
  if (!next.refusal.empty() || !next.choice.runnable || !next.rules) return false;
  const std::string was(m.rules.name);
  const std::string fault = m.faultMessage;
  TakePlan(m, next);
  f.fellBack = "faulted as " + was + ": running it as " + std::string(m.rules.name);
  ShowFacts(m);
  m.host.MessageBox(fault + "\n" + f.description + " " + f.fellBack + ".", "Pixelwren");
  SwitchMachine(m, m.rules);  // the ROM afresh under the next platform's rules, and a Reset
  return true;
}

void StartMachine(Machine& m, const std::string& machine, int ipf) {
  RomFacts& f = m.romFacts;
  f.userIpf = ipf;
  if (machine == "auto") {
    f.automatic = true;
    ChooseMachine(m, kPixelwrenMachine);
    ShowFacts(m);
    return;
  }
  MachineRules rules = *FindMachine(machine);
  if (ipf > 0 && rules.FramePaced()) rules.instructionsPerFrame = ipf;  // never pacing the described machine
  ChooseMachine(m, rules);
}

void SwitchToAutomatic(Machine& m) {
  m.romFacts.automatic = true;
  RomPlan plan = PlanRom(m, "", m.romBytes);
  if (!plan.refusal.empty()) {
    m.host.MessageBox(plan.refusal, "Pixelwren");
    m.romBytes.clear();
    plan = PlanRom(m, "", m.romBytes);
  }
  TakePlan(m, plan);
  SwitchMachine(m, m.rules);  // the ROM afresh in memory under the rules chosen, and a Reset
}

void SwitchToRow(Machine& m, const MachineRules& rules) {
  RomFacts& f = m.romFacts;
  f.sourceChoosesMachine = false;
  if (f.automatic) {
    f.automatic = false;
    ChooseMachine(m, rules);  // the row as it is, without the pace and overrides of the last ROM
  }
  SwitchMachine(m, rules);
  ShowFacts(m);
}

bool ScreenInRomColours(const Machine& m) {
  const RomFacts& f = m.romFacts;
  return f.automatic && f.known && f.hasColours && m.rules.planes == 1;
}

std::string RomLine(const Machine& m) {
  const RomFacts& f = m.romFacts;
  if (!f.automatic && !m.rules.named) return "";
  if (f.known) return f.fellBack.empty() ? f.description : f.description + " - " + f.fellBack;
  // Short, so that it fits the title bar beside the rest.
  if (f.automatic && !m.romBytes.empty()) {
    if (f.recognised == Recognised::Own) return "Pixelwren's own ROM: runs as " + std::string(m.rules.name);
    return "unknown ROM: runs as " + std::string(m.rules.name) + " " + RecognisedText(f.recognised);
  }
  return "";
}

}  // namespace pw
