/*
 * Points a standard stream at another buffer for the capture's lifetime. The stream goes either to
 * a Splitter, which counts characters and passes them on to an optional file and an optional line
 * handler, or to a buffer the caller provides. Each constructor stores the stream's previous
 * buffer. The destructor flushes the stream and then puts that buffer back.
 */
#include "support/consolecapture.h"

#include "support/childprocess.h"

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace vkrsim::test {

// Unbuffered, so every character reaches the file and the line handler in the order written.
class ConsoleCapture::Splitter : public std::streambuf {
public:
    Splitter(const std::string& path, LineHandler onLine) : onLine_(std::move(onLine))
    {
        // An empty path means no file. A failed open throws before the stream is redirected.
        if (!path.empty() && !file_.open(path, std::ios::out | std::ios::trunc))
            throw std::runtime_error("ConsoleCapture - cannot write " + path);
    }
    // Atomic because bytes() may be read on another thread while the writer adds; relaxed order is
    // enough because only the count itself is read.
    std::atomic<std::uint64_t> bytes{0};

protected:
    int_type overflow(int_type c) override
    {
        // With no put area, every single character arrives here. An eof argument is a request for
        // nothing, and not_eof reports success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        bytes.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
        // file_ keeps its own buffer; sync forwards a stream flush so std::endl reaches the file.
        if (file_.is_open())
            file_.sputn(s, n);
        if (onLine_)
            split(s, n);
        return n;
    }
    int sync() override { return file_.is_open() ? file_.pubsync() : 0; }

private:
    void split(const char* s, std::streamsize n)
    {
        for (std::streamsize i = 0; i < n; ++i) {
            if (s[i] == '\n') {
                // The handler runs on the writing thread. A trailing piece with no line break
                // stays in line_ and is never delivered.
                onLine_(line_);
                line_.clear();
            } else if (line_.size() < kLineLimit) {
                line_ += s[i];
            }
        }
    }

    std::filebuf file_;
    LineHandler onLine_;
    std::string line_;
};

ConsoleCapture::ConsoleCapture(const std::string& path, std::ostream& stream)
    : stream_(stream), path_(path), splitter_(std::make_unique<Splitter>(path, LineHandler()))
{
    // rdbuf returns the previous buffer, which the destructor restores.
    saved_ = stream_.rdbuf(splitter_.get());
}

ConsoleCapture::ConsoleCapture(LineHandler onLine, std::ostream& stream)
    : stream_(stream), splitter_(std::make_unique<Splitter>(std::string(), std::move(onLine)))
{
    saved_ = stream_.rdbuf(splitter_.get());
}

ConsoleCapture::ConsoleCapture(std::streambuf& sink, std::ostream& stream) : stream_(stream)
{
    // Without a Splitter, bytes() reports 0 and text() returns "".
    saved_ = stream_.rdbuf(&sink);
}

ConsoleCapture::~ConsoleCapture()
{
    // The flush happens first, so pending output is pushed to the capture's buffer before the
    // stream leaves it.
    stream_.flush();
    stream_.rdbuf(saved_);
}

std::string ConsoleCapture::text() const { return path_.empty() ? std::string() : readFile(path_); }

std::uint64_t ConsoleCapture::bytes() const { return splitter_ ? splitter_->bytes.load() : 0; }

}  // namespace vkrsim::test
