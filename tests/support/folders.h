#pragma once
// Private folders of the tests, benchmarks and soak runs, and the working directory while one of
// them is in use.

#include <string>

namespace vkrsim::test {

// A fresh folder "<prefix>-XXXXXX" in the temporary directory ($TMPDIR, else /tmp), removed with
// everything in it when the object goes, unless kept.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "vkrsim-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The folder outlives the object (a soak run prints its path and leaves its logs to read).
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

// `path` is the process's working directory while this lives; the one before comes back on every
// way out, an early return of a failed assertion included.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);  // throws when it cannot go there
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous_;
};

}  // namespace vkrsim::test
