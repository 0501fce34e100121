// rasterlib bitmaps: in-memory true-colour pictures addressed by handle,
// written to and loaded from picture files (BMP, GIF, TIFF, JPEG, PNG).
#pragma once

#include <cstdint>

// Picture file kinds.
enum : int { RL_BMP = 1, RL_GIF = 2, RL_TIFF = 3, RL_JPEG = 4, RL_PNG = 5 };

// A new white bitmap of width x height pixels; its handle (> 0), or 0 when
// a size is not positive or too large (above 16384 per side).
int rl_bitmap_new(int width, int height);
// Frees a bitmap; nothing for an unknown handle.
void rl_bitmap_free(int handle);
// 0 and the size and bits per pixel, or 1 for an unknown handle.
int rl_bitmap_info(int handle, int* width, int* height, int* bitsPerPixel);
// Pixels as 0xRRGGBB; 1 for an unknown handle or a pixel outside.
int rl_bitmap_set_pixel(int handle, int x, int y, std::uint32_t rgb);
int rl_bitmap_get_pixel(int handle, int x, int y, std::uint32_t* rgb);
// A copy of a bitmap (0 when the source is unknown).
int rl_bitmap_copy(int handle);
// Writes the bitmap to path in a file kind: 0, or 1 (unknown handle or
// kind, or the file cannot be written).
int rl_bitmap_write(int handle, const char* path, int kind);
// Loads a picture file (its kind from the name's extension); the two load
// options are kept with the bitmap. 0 and the new handle, or 1.
int rl_bitmap_load(const char* path, int option1, int option2, int* handle);
// The number of live bitmaps (for leak checks in tests).
int rl_bitmap_count();
// Mirrors the picture: mode 1 left to right, 2 top to bottom, 3 both. 1 for
// an unknown handle or mode.
int rl_bitmap_flip(int handle, int mode);
// Inverts every colour. 1 for an unknown handle.
int rl_bitmap_invert(int handle);
