#include "app/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "app/screen_colours.h"
#include "core/classic/handlers.h"
#include "core/machine.h"
#include "frontend/auto_machine.h"

namespace pw {
namespace {

// What the callbacks share. libpng reports an error by a long jump back into EncodePng, so
// nothing with a destructor may live in the frames it jumps over: the callbacks catch what
// they throw and only record it.
struct Sink {
  std::string* out;
  char reason[200];
};

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  // strncpy adds no terminator when it fills its count, so at most 199 characters are copied and
  // the last byte is set by hand.
  std::strncpy(sink->reason, message ? message : "libpng failed", sizeof sink->reason - 1);
  sink->reason[sizeof sink->reason - 1] = '\0';
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    sink->out->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // Raised only after the handler has ended: a long jump out of the catch block would skip the end
  // of the exception's handling.
  if (!grown) png_error(png, "out of memory");
}

// The bytes are already in the string; passing no function would select libpng's default flush,
// which expects a FILE*.
void OnFlush(png_structp) {}

// The part that libpng may jump out of: plain pointers only.
bool Encode(Sink& sink, png_bytepp rows, png_uint_32 width, png_uint_32 height, const char* machine) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!png) {
    std::strcpy(sink.reason, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::strcpy(sink.reason, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, OnWrite, OnFlush);
  // A screenshot is small and mostly one colour: the fastest deflate level with no row filter
  // makes it about as small as the default's, at a fraction of the time.
  png_set_compression_level(png, 1);
  png_set_compression_mem_level(png, 2);
  png_set_compression_window_bits(png, 12);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  char key[] = "Machine";
  char value[32] = {};
  if (machine) std::strncpy(value, machine, sizeof value - 1);
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key;
  text.text = value;
  if (machine) png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const Surface& surface, std::string& png, std::string& error, const char* machine,
               const PngColours* colours, const PngArea* area) {
  const PngArea whole{0, 0, surface.width(), surface.height()};
  const PngArea& a = area != nullptr ? *area : whole;
  const auto width = std::size_t(a.width), height = std::size_t(a.height);
  std::vector<png_byte> rgb(width * height * 3);
  std::vector<png_bytep> rows(height);
  const Colour* pixels = surface.pixels();
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const Colour p = pixels[(std::size_t(a.y) + y) * std::size_t(surface.width()) + std::size_t(a.x) + x];
      const Colour c = colours == nullptr ? p : p == 0 ? colours->dark : colours->lit;
      png_byte* out = rgb.data() + 3 * (y * width + x);
      out[0] = png_byte(c >> 16);
      out[1] = png_byte(c >> 8);
      out[2] = png_byte(c);
    }
  }
  for (std::size_t y = 0; y < height; ++y) rows[y] = rgb.data() + y * width * 3;
  png.clear();
  Sink sink{&png, {}};
  if (!Encode(sink, rows.data(), png_uint_32(width), png_uint_32(height), machine)) {
    error = std::string("cannot encode the PNG: ") + sink.reason;
    return false;
  }
  return true;
}

bool MachineScreenPng(const Machine& m, const Surface& screen, std::string& png, std::string& error,
                      const std::optional<PaletteColours>& palette) {
  const std::string machine(m.rules.id);
  const char* name = m.rules.named ? machine.c_str() : nullptr;
  const PngColours own{m.romFacts.foreground, m.romFacts.background};
  // The 64x64 screen as the square it is: its 2x2 cells in the middle of the picture area.
  const PngArea square{classic::kTallScreenLeft, 0, classic::kTallScreenSide, classic::kTallScreenSide};
  const PngArea* area = m.rules.TallScreen() ? &square : nullptr;
  if (palette) return EncodePng(InPalette(screen, m, *palette), png, error, name, nullptr, area);
  return EncodePng(screen, png, error, name, ScreenInRomColours(m) ? &own : nullptr, area);
}

}  // namespace pw
