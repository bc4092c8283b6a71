// The screenshot as a PNG file, through libpng.
#pragma once
#include <optional>
#include <string>

#include "common/palettes.h"
#include "host/surface.h"

namespace pw {

// The surface as an 8-bit RGB PNG, one image pixel per surface pixel, into `png`. False with
// libpng's reason in `error` when it could not be encoded.
// With a machine's name, a text chunk "Machine" says which machine drew it (the classic ones).
// With colours, every lit pixel is `lit` and every dark one `dark` (a ROM's own colours).
struct PngColours {
  Colour lit, dark;
};
// With an area, only its pixels (a machine's square screen); else the whole surface.
struct PngArea {
  int x, y, width, height;
};
bool EncodePng(const Surface& surface, std::string& png, std::string& error, const char* machine = nullptr,
               const PngColours* colours = nullptr, const PngArea* area = nullptr);

struct Machine;  // core/machine.h
// The machine's screen as --screenshot writes it: a classic machine named, in the colours the
// window shows it in: the palette chosen (--palette, --colors), else a ROM's own.
bool MachineScreenPng(const Machine& m, const Surface& screen, std::string& png, std::string& error,
                      const std::optional<PaletteColours>& palette = std::nullopt);

}  // namespace pw
