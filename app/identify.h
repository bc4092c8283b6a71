// pixelwren --identify ROM...: for each file its SHA-1, and what the CHIP-8 database says of it.
#pragma once
#include <string>
#include <vector>

#include "romdb/rom_database.h"

namespace pw {

struct IdentifyResult {
  // 0: every file known to the database; 3: one or more unknown; 1: one or more could not be
  // read or is longer than any ROM (said on `err`, and the others are still identified).
  int status = 0;
  std::string out, err;  // one line a file on `out`, in the order given
};

IdentifyResult Identify(const std::vector<std::string>& paths, const romdb::RomDatabase& db);

}  // namespace pw
