#pragma once
// Pictures made with libjpeg for the tests of the decode and of the sight's feed: valid ones whose
// cost to decode is out of all proportion to their length, and an ordinary scene-like one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testjpegs {

// A `width` x `height` picture of `components` in `space`: `configure` sets the coding after the
// defaults, `fill` writes the samples of row y.
template <class Configure, class Fill>
std::vector<std::uint8_t> compress(int width, int height, int components, J_COLOR_SPACE space, Configure configure,
                                   Fill fill)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    configure(c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
    while (c.next_scanline < c.image_height) {
        fill(row, static_cast<int>(c.next_scanline));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> jpeg(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&c);
    return jpeg;
}

// A uniform grey `width` x `height` picture. With arithmetic coding (which libjpeg decodes) it
// takes a few hundred bytes whatever its size (8192 x 8192: 125 bytes). With Huffman coding
// every 8 x 8 block costs it at least two bits. `scans` > 0 writes it progressive in that many
// scans: the DC coefficient in one, then the 63 AC coefficients one per scan, then refinement
// scans of the first AC coefficient.
inline std::vector<std::uint8_t> uniformGrey(int width, int height, bool arithmetic, int scans = 0)
{
    std::vector<jpeg_scan_info> script;
    if (scans > 0) {
        if (scans < 2)
            throw std::invalid_argument("a progressive picture has a DC and an AC scan at least");
        script.push_back({1, {0}, 0, 0, 0, 0});
        // AC bands first at one bit less, then refinements of coefficient 1 bit by bit.
        for (int k = 1; static_cast<int>(script.size()) < scans && k <= 63; ++k)
            script.push_back({1, {0}, k, k, 0, 8});
        for (int al = 7; static_cast<int>(script.size()) < scans && al >= 0; --al)
            script.push_back({1, {0}, 1, 1, al + 1, al});
        if (static_cast<int>(script.size()) < scans)
            throw std::invalid_argument("at most 72 scans");
    }
    return compress(
        width, height, 1, JCS_GRAYSCALE,
        [&](jpeg_compress_struct& c) {
            c.arith_code = arithmetic ? TRUE : FALSE;
            c.optimize_coding = arithmetic ? FALSE : TRUE;  // the smallest Huffman coding: two bits a block
            if (!script.empty()) {
                c.scan_info = script.data();
                c.num_scans = static_cast<int>(script.size());
            }
        },
        [](std::vector<JSAMPLE>& row, int) { std::fill(row.begin(), row.end(), JSAMPLE{128}); });
}

// A uniform colour picture, Huffman coded (optimised tables), 4:2:0: the largest colour picture
// for its length that the usual encoders make (2048 x 2048 in about 25 KB).
inline std::vector<std::uint8_t> uniformColour(int width, int height)
{
    return compress(
        width, height, 3, JCS_RGB, [](jpeg_compress_struct& c) { c.optimize_coding = TRUE; },
        [](std::vector<JSAMPLE>& row, int) {
            for (std::size_t i = 0; i < row.size(); i += 3) {
                row[i] = 90;
                row[i + 1] = 140;
                row[i + 2] = 200;
            }
        });
}

// An ordinary colour picture (sky and ground gradients, a ragged horizon) at `quality`: what a
// renderer or a camera sends, Huffman coded (optimised tables), 4:2:0.
inline std::vector<std::uint8_t> sceneLike(int width, int height, int quality)
{
    return compress(
        width, height, 3, JCS_RGB,
        [&](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, quality, TRUE);
            // Optimised tables: with the standard ones a 1920 x 1080 picture cannot fit one datagram.
            c.optimize_coding = TRUE;
        },
        [&](std::vector<JSAMPLE>& row, int y) {
            for (int x = 0; x < width; ++x) {
                const bool ground = y > height / 2 + (x / 97 % 3) * 20;
                row[x * 3] = static_cast<JSAMPLE>(ground ? 60 + x * 80 / width : 120);
                row[x * 3 + 1] = static_cast<JSAMPLE>(ground ? 90 : 150 + y * 60 / height);
                row[x * 3 + 2] = static_cast<JSAMPLE>(ground ? 40 : 230);
            }
        });
}

}  // namespace testjpegs
