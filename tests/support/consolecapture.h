#pragma once
// A standard stream (std::cout by default: the session thread's report and the callback log)
// taken elsewhere while the capture lives and given back on every way out, an early return of a
// failed assertion included. The test framework writes through C stdio and is not affected.

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace vkrsim::test {

class ConsoleCapture {
public:
    using LineHandler = std::function<void(const std::string& line)>;

    // Into the file at `path`, flushed at every std::endl or std::flush, so it can be read while
    // the writer runs.
    explicit ConsoleCapture(const std::string& path, std::ostream& stream = std::cout);
    // Each line to `onLine` when it ends, without its line break and cut at kLineLimit
    // characters, on the writing thread; nothing is kept.
    explicit ConsoleCapture(LineHandler onLine, std::ostream& stream = std::cout);
    // Into `sink`, which must outlive the capture.
    explicit ConsoleCapture(std::streambuf& sink, std::ostream& stream = std::cout);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // The file so far ("" without one).
    std::string text() const;
    // Characters written through the capture (0 into a caller's sink); any thread may ask.
    std::uint64_t bytes() const;

    static constexpr std::size_t kLineLimit = 4096;

private:
    class Splitter;
    std::ostream& stream_;
    std::string path_;
    std::unique_ptr<Splitter> splitter_;
    std::streambuf* saved_ = nullptr;
};

}  // namespace vkrsim::test
