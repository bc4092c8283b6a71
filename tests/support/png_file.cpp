/*
 * Decodes a PNG with libpng's simplified interface, header first and pixels second, and packs each
 * pixel into one integer. A failure at either stage returns an empty picture carrying libpng's
 * message.
 */
#include "tests/support/png_file.h"

#include <png.h>

namespace pw::test {

PngPicture ReadPng(const std::string& path) {
  PngPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    picture.error = image.message;
    return picture;
  }
  // PNG_IMAGE_SIZE depends on the format, so this comes first.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    picture.error = image.message;
    png_image_free(&image);
    return picture;
  }
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.rgb.reserve(bytes.size() / 3);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    // The bytes 0x12, 0x34, 0x56 become 0x123456.
    picture.rgb.push_back(std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  }
  return picture;
}

}  // namespace pw::test
