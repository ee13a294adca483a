/*
 * Compresses sitemap bytes to the gzip format with zlib, either as a stream through GzipStream or
 * in one call through gzipCompress. Deflater holds one z_stream from deflateInit2 to deflateEnd,
 * so an exception thrown partway still frees zlib's state. GzipStream keeps the deflater and a
 * reused output buffer in Impl. Each write feeds its input in slices and hands every filled part
 * of the buffer to the sink, and finish ends the stream with the gzip trailer. gzipCompress grows
 * one string instead of calling a sink.
 */
#include "sitemap/Gzip.h"

#include "base/CoreError.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace quillon {

namespace {

    // Ends the stream whichever way the compression leaves.
    class Deflater {
    public:
        Deflater()
        {
            // 15 bits of window plus 16: a gzip header and trailer instead of zlib's.
            const int result = deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
            if (result != Z_OK)
                throw CoreError(result, "Cannot start the gzip compression");
        }
        ~Deflater() { deflateEnd(&m_stream); }
        Deflater(const Deflater&) = delete;
        Deflater& operator=(const Deflater&) = delete;

        z_stream m_stream {};
    };

} // namespace

struct GzipStream::Impl {
    Deflater deflater;
    // 65536 bytes, reused for every deflate round; the sink gets a view into it that is only valid
    // during the call.
    std::string out = std::string(1 << 16, '\0');
};

GzipStream::GzipStream(std::function<void(std::string_view)> sink)
    : m_sink(std::move(sink))
    , m_impl(std::make_unique<Impl>())
{
}

GzipStream::~GzipStream() = default;

void GzipStream::write(std::string_view bytes)
{
    z_stream& stream = m_impl->deflater.m_stream;
    // zlib counts in uInt: large pieces go in slices.
    constexpr std::size_t kSlice = std::numeric_limits<uInt>::max() / 2;
    while (!bytes.empty()) {
        const std::size_t slice = std::min(kSlice, bytes.size());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(slice);
        run(Z_NO_FLUSH);
        bytes.remove_prefix(slice);
    }
}

void GzipStream::finish()
{
    run(Z_FINISH);
}

void GzipStream::run(int flush)
{
    z_stream& stream = m_impl->deflater.m_stream;
    std::string& out = m_impl->out;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, flush);
        // Z_BUF_ERROR only says no progress was possible in this round, so it is not fatal.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw CoreError(result, "Cannot compress the sitemap");
        const std::size_t produced = out.size() - stream.avail_out;
        if (produced > 0)
            m_sink(std::string_view(out.data(), produced));
        // Without a flush, zlib is done with this input once it takes all of it and leaves room.
        if (flush == Z_FINISH ? result == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out > 0))
            return;
    }
}

std::string gzipCompress(std::string_view bytes)
{
    Deflater deflater;
    z_stream& stream = deflater.m_stream;
    std::string out;
    // Sized from deflateBound so most inputs fit without growing. The length given for that
    // estimate is capped at 1 GiB, and the loop doubles the string when the output still runs out.
    out.resize(deflateBound(&stream, static_cast<uLong>(std::min<std::size_t>(bytes.size(), 1u << 30))) + 64);
    std::size_t produced = 0;
    std::size_t consumed = 0;
    int result = Z_OK;
    // zlib counts in uInt: large documents go in slices.
    constexpr std::size_t kSlice = std::numeric_limits<uInt>::max() / 2;
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && consumed < bytes.size()) {
            const std::size_t slice = std::min(kSlice, bytes.size() - consumed);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + consumed));
            stream.avail_in = static_cast<uInt>(slice);
            consumed += slice;
        }
        // A full buffer is doubled before each round, so deflate always has room to write into.
        if (produced == out.size())
            out.resize(out.size() * 2);
        const std::size_t room = std::min(kSlice, out.size() - produced);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        // Z_FINISH is passed once the last slice is handed in; zlib may then need several rounds
        // before it returns Z_STREAM_END.
        result = deflate(&stream, consumed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw CoreError(result, "Cannot compress the sitemap");
        produced += room - stream.avail_out;
    }
    // Drops the unused tail of the estimate.
    out.resize(produced);
    return out;
}

} // namespace quillon
