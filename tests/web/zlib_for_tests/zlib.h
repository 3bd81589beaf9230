#pragma once
// The three zlib calls the codec tests build their foreign pictures with,
// for the browser build's run of those tests under Node: Node's own zlib
// compresses, fflate's CRC (the page's codecs.js, loaded before the test)
// checksums. Only for tests/export's fixtures.

#include <emscripten/emscripten.h>

#include <cstdint>

using uLong = unsigned long;
using uLongf = unsigned long;
using uInt = unsigned int;
using Bytef = std::uint8_t;
inline constexpr int Z_OK = 0;

// clang-format off
EM_JS(int, qm_test_compress, (std::uint8_t* out, int room, const std::uint8_t* data, int size), {
    const packed = require('zlib').deflateSync(HEAPU8.slice(data, data + size));
    if (packed.length > room) return -1;
    HEAPU8.set(packed, out);
    return packed.length;
});
EM_JS(unsigned, qm_test_crc32, (const std::uint8_t* data, int size), {
    return QuillmarkCodecs.crc32(HEAPU8.slice(data, data + size));
});
// clang-format on

inline uLong compressBound(uLong size) {
    return size + size / 1000 + 64;
}

inline int compress(Bytef* out, uLongf* outSize, const Bytef* data, uLong size) {
    const int packed =
        qm_test_compress(out, static_cast<int>(*outSize), data, static_cast<int>(size));
    if (packed < 0) {
        return -5;
    }
    *outSize = static_cast<uLongf>(packed);
    return Z_OK;
}

inline uLong crc32(uLong crc, const Bytef* data, uInt size) {
    return crc == 0 ? qm_test_crc32(data, static_cast<int>(size)) : 0;
}
