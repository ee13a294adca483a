#pragma once

// gzip through zlib, for compressed sitemap files.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// `bytes` as one gzip member (RFC 1952), best compression. Throws std::bad_alloc when memory runs
// out and CoreError when zlib refuses.
std::string gzipCompress(std::string_view bytes);

// The same gzip member made piece by piece: what write() is given goes compressed to `sink` in
// bounded pieces, and finish() ends the member; the bytes are those gzipCompress gives for the
// whole input. Throws CoreError when zlib refuses; what the sink throws goes through.
class GzipStream {
public:
    explicit GzipStream(std::function<void(std::string_view)> sink);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    void write(std::string_view bytes);
    void finish();

private:
    struct Impl;
    void run(int flush);

    std::function<void(std::string_view)> m_sink;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quillon
