#pragma once
#include <cstdint>
#include <string_view>

#include "core/handlers.h"

namespace pw {

struct Instruction {
  std::string_view pattern;  // hexadecimal digits high to low; ? is not tested
  InstructionHandler handler;
  std::string_view traceName;
};

// The row that runs an instruction, or nullptr when it matches none.
const Instruction* Decode(std::uint16_t opcode);

// Runs the row's handler, exactly as row.handler(m) would, only faster (dispatch.cpp says why).
void CallHandler(Machine& m, const Instruction& row);


}  // namespace pw
