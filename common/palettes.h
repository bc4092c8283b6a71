// The screen's named palettes and the colours of --colors: what the window shows for each
// colour the machine paints, the machine's own pixels untouched.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pw {

// Four colours (0xRRGGBB): unlit, lit, and for XO-CHIP's two planes plane 2 alone and both
// planes (plane 1 alone is the lit colour).
using PaletteColours = std::array<std::uint32_t, 4>;

struct Palette {
  std::string_view id;    // --palette's word
  std::string_view name;  // View > Palette's item
  PaletteColours colours;
};

// The described light blue on black first: it is the default, under which a ROM's own colours
// (the CHIP-8 database's, under auto) are shown; choosing another shows it instead.
inline constexpr Palette kPalettes[] = {
    {"pixelwren", "Light blue on black", {0x000000, 0x00C8FF, 0xFFAA00, 0xFFFFFF}},
    {"green", "Green on black", {0x000000, 0x33FF66, 0x118833, 0xAAFFBB}},
    {"amber", "Amber on black", {0x000000, 0xFFB000, 0x8A5A00, 0xFFE4A0}},
    {"white", "White on black", {0x000000, 0xFFFFFF, 0x777777, 0xBBBBBB}},
    {"cga", "CGA: cyan, magenta, white", {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
    {"lcd", "LCD: four greens", {0xC4CFA1, 0x1F2414, 0x8B956D, 0x4D533C}},
    {"sunset", "Sunset: orange, rose, gold", {0x1A0A2E, 0xFF7B00, 0xC2185B, 0xFFE066}},
};
inline constexpr std::size_t kDefaultPalette = 0;

// The row of --palette's word, or nullopt.
std::optional<std::size_t> FindPalette(std::string_view id);
// "pixelwren|green|..." for the option table.
std::string PaletteWords();
// --colors: 2 or 4 colours RRGGBB separated by commas, in the order of PaletteColours; with
// two, XO-CHIP's plane 2 and both planes are shown in the lit colour. False with why.
bool ParseColours(std::string_view text, PaletteColours& colours, std::string& why);

}  // namespace pw
