#pragma once

// Picture files for the loaders' tests: small PNGs written by hand, and small files that claim
// pictures far too large to decode.
#include <cstdint>
#include <string>

namespace support {

inline void PutBigEndian32(std::string& s, std::uint32_t v) {
    for (int k = 3; k >= 0; --k)
        s += static_cast<char>((v >> (8 * k)) & 0xff);
}

inline std::uint32_t Crc32(const std::string& s) {
    std::uint32_t c = 0xffffffff;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    std::string c;
    PutBigEndian32(c, static_cast<std::uint32_t>(data.size()));
    c += type + data;
    PutBigEndian32(c, Crc32(type + data));
    return c;
}

// The rows as a zlib stream of one stored (uncompressed) block.
inline std::string StoredZlib(const std::string& rows) {
    std::string z = "\x78\x01\x01";
    const auto n = static_cast<std::uint16_t>(rows.size());
    z += {static_cast<char>(n & 0xff), static_cast<char>(n >> 8), static_cast<char>(~n & 0xff),
          static_cast<char>((~n >> 8) & 0xff)};
    z += rows;
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : rows) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian32(z, b << 16 | a);
    return z;
}

// An RGBA PNG of w x h pixels; with rows (each a filter byte and its pixels) a whole picture,
// else only a header and a scrap of data, as a crafted file that claims a size has.
inline std::string Png(std::uint32_t w, std::uint32_t h, const std::string& rows = "") {
    std::string ihdr;
    PutBigEndian32(ihdr, w);
    PutBigEndian32(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
           PngChunk("IDAT", rows.empty() ? std::string(64, '\x78') : StoredZlib(rows)) + PngChunk("IEND", "");
}

// An 18-byte TGA header that claims an uncompressed 16384 x 16384 picture of 32-bit pixels.
inline std::string HugeTga() {
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[13] = tga[15] = 0x40;
    tga[16] = 32;
    return tga;
}

// A real 8-bit grey PNG of side x side black pixels, in about side * side / 160 bytes: its
// data is one fixed-Huffman deflate block of 258-byte repeats. Decoded, it is side * side * 4
// bytes of RGBA.
inline std::string BlackPng(std::uint32_t side) {
    struct Bits {
        std::string out;
        std::uint32_t acc = 0;
        int used = 0;
        void Put(std::uint32_t v, int bits) {
            for (int i = 0; i < bits; ++i) {
                acc |= ((v >> i) & 1u) << used;
                if (++used == 8) {
                    out += static_cast<char>(acc);
                    acc = 0;
                    used = 0;
                }
            }
        }
        void Code(std::uint32_t code, int length) { // Huffman codes go most significant bit first
            for (int i = length - 1; i >= 0; --i)
                Put((code >> i) & 1u, 1);
        }
    } bits;
    const std::uint64_t raw = std::uint64_t{side} * (side + 1); // a filter byte a row
    bits.Put(1, 1);                                             // the last block
    bits.Put(1, 2);                                             // fixed Huffman codes
    bits.Code(0x30, 8);                                         // a literal 0
    std::uint64_t left = raw - 1;
    for (; left >= 258; left -= 258) {
        bits.Code(0xc5, 8); // length 258
        bits.Code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        bits.Code(0x30, 8);
    bits.Code(0, 7); // end of block
    if (bits.used) bits.out += static_cast<char>(bits.acc);
    std::string z = "\x78\x01" + bits.out;
    PutBigEndian32(z, static_cast<std::uint32_t>(raw % 65521) << 16 | 1); // Adler-32 of zeros
    std::string ihdr;
    PutBigEndian32(ihdr, side);
    PutBigEndian32(ihdr, side);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", z) +
           PngChunk("IEND", "");
}

} // namespace support
