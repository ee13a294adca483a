/*
 * Inflates the single gzip member held in memory with zlib and returns its bytes, throwing when
 * the input is anything else.
 */
#include "Gunzip.h"

#include <zlib.h>

#include <stdexcept>

namespace quillon::test {

std::string gunzip(const std::string& compressed)
{
    z_stream stream {};
    // A window of 15 asks for the largest window; adding 16 accepts only a gzip header and
    // trailer, not a raw zlib stream.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw std::runtime_error("gunzip: cannot start");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    // Inflate stops at the end of the first member, so input left over means other bytes followed
    // it; input that is cut short ends the loop with another code.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        throw std::runtime_error("gunzip: not one whole gzip member");
    return out;
}

} // namespace quillon::test
