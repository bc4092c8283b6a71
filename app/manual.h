// The manual page and the bash completion of pixelwren, made from the option table at build time
// (app/manual_main.cpp), so that neither can miss an option the program takes.
#pragma once
#include <span>
#include <string>

#include "app/options.h"

namespace pw {

// pixelwren.1 in the man macros. `version` goes in its header; `docs` is the folder where the
// README and the CHIP-8 database's licence notice (chip8-database/LICENSE.md) are installed.
// False with the reason in `error` for a row it cannot describe.
bool ManPage(std::span<const OptionRow> rows, const std::string& version, const std::string& docs,
             std::string& page, std::string& error);

// A bash completion script for pixelwren: the options, the words of those that take one of a
// few, file names for those that take a file (and for the ROM), nothing for numbers.
std::string BashCompletion(std::span<const OptionRow> rows);

}  // namespace pw
