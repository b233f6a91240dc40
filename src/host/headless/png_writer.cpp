/*
 * Turns pixels into PNG files through libpng. Both writers build a pointer to each row, open the
 * file under a unique_ptr and hand both to one shared routine, which writes palette indices or
 * RGBA depending on whether it is given a palette. The rows point into the caller's framebuffer or
 * a local buffer, so that memory must outlive the call.
 */
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host/headless/png_writer.h"

namespace vx {

namespace {

struct FileCloser {
  // unique_ptr skips its deleter when null, so a failed fopen never reaches fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; everything with a destructor lives outside this function.
// A null palette means RGBA rows.
bool write_png_rows(std::FILE* file, int width, int height, png_bytep* rows,
                    const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // No error handlers were passed, so a later libpng error lands here with a nonzero result; this
  // must come before the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes it out ahead of the pixels.
  if (palette) png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const Framebuffer& pixels) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;

  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // The casts keep the low byte: 0xAA5500 gives AA, 55, 00.
    palette[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  // libpng takes row pointers without const; it only reads through them.
  png_bytep rows[kScreenHeight];
  for (int y = 0; y < kScreenHeight; ++y)
    rows[y] = const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * kScreenWidth);

  if (!write_png_rows(file.get(), kScreenWidth, kScreenHeight, rows, palette)) return false;
  // Buffered bytes may fail to reach the disk until the close, so its result counts; release()
  // prevents a second close.
  return std::fclose(file.release()) == 0;
}

bool write_argb_png(const std::string& path, const std::uint32_t* argb, int width, int height) {
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<png_byte> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    rgba[4 * i + 0] = static_cast<png_byte>(argb[i] >> 16);
    rgba[4 * i + 1] = static_cast<png_byte>(argb[i] >> 8);
    rgba[4 * i + 2] = static_cast<png_byte>(argb[i]);
    // Alpha moves from the top byte to last: 0x80112233 becomes 11, 22, 33, 80.
    rgba[4 * i + 3] = static_cast<png_byte>(argb[i] >> 24);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * width * 4;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file || !write_png_rows(file.get(), width, height, rows.data(), nullptr)) return false;
  return std::fclose(file.release()) == 0;
}

}  // namespace vx
