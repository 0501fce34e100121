#include "rasterlib/raster_bitmaps.h"

#include <gd.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

constexpr int kMaxSide = 16384;

std::map<int, Bitmap>& bitmaps()
{
    static std::map<int, Bitmap> b;
    return b;
}

int gNext = 1;

Bitmap* find(int handle)
{
    auto it = bitmaps().find(handle);
    return it == bitmaps().end() ? nullptr : &it->second;
}

int add(Bitmap b)
{
    const int h = gNext++;
    bitmaps().emplace(h, std::move(b));
    return h;
}

} // namespace

int rl_bitmap_new(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    Bitmap b;
    b.width = width;
    b.height = height;
    b.pixels.assign(std::size_t(width) * std::size_t(height), 0xFFFFFFu);
    return add(std::move(b));
}

void rl_bitmap_free(int handle)
{
    bitmaps().erase(handle);
}

int rl_bitmap_info(int handle, int* width, int* height, int* bitsPerPixel)
{
    const Bitmap* b = find(handle);
    if (!b)
        return 1;
    if (width)
        *width = b->width;
    if (height)
        *height = b->height;
    if (bitsPerPixel)
        *bitsPerPixel = 24;
    return 0;
}

int rl_bitmap_set_pixel(int handle, int x, int y, std::uint32_t rgb)
{
    Bitmap* b = find(handle);
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return 1;
    b->pixels[std::size_t(y) * std::size_t(b->width) + std::size_t(x)] = rgb & 0xFFFFFFu;
    return 0;
}

int rl_bitmap_get_pixel(int handle, int x, int y, std::uint32_t* rgb)
{
    const Bitmap* b = find(handle);
    if (!b || !rgb || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return 1;
    *rgb = b->pixels[std::size_t(y) * std::size_t(b->width) + std::size_t(x)];
    return 0;
}

int rl_bitmap_copy(int handle)
{
    const Bitmap* b = find(handle);
    return b ? add(*b) : 0;
}

int rl_bitmap_write(int handle, const char* path, int kind)
{
    const Bitmap* b = find(handle);
    if (!b || !path)
        return 1;
    gdImagePtr im = gdImageCreateTrueColor(b->width, b->height);
    if (!im)
        return 1;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            const std::uint32_t p = b->pixels[std::size_t(y) * std::size_t(b->width) + std::size_t(x)];
            gdImageSetPixel(im, x, y, gdTrueColor(int(p >> 16) & 0xFF, int(p >> 8) & 0xFF, int(p) & 0xFF));
        }
    int rc = 1;
    if (FILE* f = std::fopen(path, "wb")) {
        rc = 0;
        switch (kind) {
        case RL_BMP: gdImageBmp(im, f, 0); break;
        case RL_GIF: gdImageGif(im, f); break;
        case RL_TIFF: gdImageTiff(im, f); break;
        case RL_JPEG: gdImageJpeg(im, f, 95); break;
        case RL_PNG: gdImagePng(im, f); break;
        default: rc = 1; break;
        }
        if (std::fclose(f) != 0)
            rc = 1;
    }
    gdImageDestroy(im);
    return rc;
}

int rl_bitmap_load(const char* path, int, int, int* handle)
{
    if (!path || !handle)
        return 1;
    gdImagePtr im = gdImageCreateFromFile(path);
    if (!im)
        return 1;
    const int w = gdImageSX(im), h = gdImageSY(im);
    int rc = 1;
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        Bitmap b;
        b.width = w;
        b.height = h;
        b.pixels.resize(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int c = gdImageGetPixel(im, x, y);
                b.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    std::uint32_t(gdImageRed(im, c)) << 16 | std::uint32_t(gdImageGreen(im, c)) << 8 |
                    std::uint32_t(gdImageBlue(im, c));
            }
        *handle = add(std::move(b));
        rc = 0;
    }
    gdImageDestroy(im);
    return rc;
}

int rl_bitmap_count()
{
    return int(bitmaps().size());
}

int rl_bitmap_flip(int handle, int mode)
{
    Bitmap* b = find(handle);
    if (!b || mode < 1 || mode > 3)
        return 1;
    const std::size_t w = std::size_t(b->width), h = std::size_t(b->height);
    std::vector<std::uint32_t> out(b->pixels.size());
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t sx = mode & 1 ? w - 1 - x : x;
            const std::size_t sy = mode & 2 ? h - 1 - y : y;
            out[y * w + x] = b->pixels[sy * w + sx];
        }
    b->pixels.swap(out);
    return 0;
}

int rl_bitmap_invert(int handle)
{
    Bitmap* b = find(handle);
    if (!b)
        return 1;
    for (std::uint32_t& p : b->pixels)
        p = ~p & 0xFFFFFFu;
    return 0;
}
