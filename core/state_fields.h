// The machine's state field by field, in one order. The snapshot's list (ForEachField: the tests'
// and the fuzzer's digests, the debugger's views) and the state file, writing and reading, visit
// this one list, so that a field of MachineState cannot be left out of one of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/machine_state.h"

namespace pw {

// The bytes of memory a machine under `rules` holds and shows: Pixelwren's own 8 KB and one byte,
// or a larger machine's all.
inline std::size_t HeldMemory(const MachineRules& rules) {
  return std::size_t(rules.memorySize > kMemorySize ? rules.memorySize : kMemorySize);
}

// Calls visit(name, field) for every field of `s` (a MachineState, const or not), always in this
// order: an integer or a bool, a std::array of integers, or the first `memory` bytes of memory
// as a std::span.
template <class State, class Visit>
void VisitMachineState(State& s, std::size_t memory, Visit&& visit) {
  using Byte = std::conditional_t<std::is_const_v<State>, const std::uint8_t, std::uint8_t>;
  std::span<Byte> bytes(s.Memory.data(), memory);
  visit(std::string_view("Memory"), bytes);
  visit(std::string_view("Stack"), s.Stack);
  visit(std::string_view("V"), s.Reg);
  visit(std::string_view("KeyMap"), s.KeyMap);
  visit(std::string_view("PC"), s.ProgramCounter);
  visit(std::string_view("I"), s.Index);
  visit(std::string_view("LastKeyCode"), s.LastKeyCode);
  visit(std::string_view("Nibble1"), s.Nibble1);
  visit(std::string_view("Nibble2"), s.Nibble2);
  visit(std::string_view("Nibble3"), s.Nibble3);
  visit(std::string_view("Nibble4"), s.Nibble4);
  visit(std::string_view("SP"), s.StackPointer);
  visit(std::string_view("KeyPressed"), s.KeyPressed);
  visit(std::string_view("DT"), s.DelayTimer);
  visit(std::string_view("ST"), s.SoundTimer);
  visit(std::string_view("SpriteOriginX"), s.SpriteOriginX);
  visit(std::string_view("SpriteOriginY"), s.SpriteOriginY);
  visit(std::string_view("SpriteBit"), s.SpriteBit);
  visit(std::string_view("SpriteRow"), s.SpriteRow);
  visit(std::string_view("SpriteHalf"), s.SpriteHalf);
  visit(std::string_view("OnColor.R"), s.OnColor.R);
  visit(std::string_view("OnColor.G"), s.OnColor.G);
  visit(std::string_view("OnColor.B"), s.OnColor.B);
  visit(std::string_view("Paused"), s.Paused);
  visit(std::string_view("ExtendedScreen"), s.ExtendedScreen);
}

}  // namespace pw
