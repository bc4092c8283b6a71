// The machine's pixels are blocks of surface pixels on Picture1; these toggle one block at
// the position DrawSprite leaves in the sprite fields, with the collision test.
#pragma once

namespace pw {

struct Machine;

// core/described/blocks.cpp
void DrawScreen(Machine& m);        // 64x32 mode: a 4x4 block
void DrawScreen_SChip(Machine& m);  // 128x64 mode: a 2x2 block of an 8-wide sprite
void DrawSChipSprite(Machine& m);   // 128x64 mode: a 2x2 block of a 16x16 sprite

}  // namespace pw
