// The colours the machine paints its screen with, and the screen in a chosen palette, for the
// window's picture and the runner's screenshot alike.
#pragma once
#include <optional>
#include <utility>

#include "common/palettes.h"
#include "host/shown_screen.h"
#include "host/surface.h"

namespace pw {

struct Machine;
struct Options;

// How many colours the machine paints with (2, or 4 with XO-CHIP's planes), which, and where
// its screen lies on the surface.
ScreenSource ScreenSourceOf(const Machine& m);
// The palette --palette or --colors chose; nullopt for none (the default, under which a ROM's
// own colours are shown).
std::optional<PaletteColours> ChosenPalette(const Options& options);
// The screen as the palette shows it.
Surface InPalette(const Surface& screen, const Machine& m, const PaletteColours& palette);

}  // namespace pw
