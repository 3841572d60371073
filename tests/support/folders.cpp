/*
 * TempDir makes a uniquely named folder with mkdtemp, which fills in the X's in place, and removes
 * it recursively on destruction unless keep() was called. WorkingDirectory changes the process's
 * current directory and changes it back on destruction.
 */
#include "support/folders.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vkrsim::test {

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("TempDir - cannot make " + pattern);
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Errors are swallowed so the destructor never throws.
    std::error_code ignored;
    if (!kept_)
        fs::remove_all(path_, ignored);
}

// The previous directory is read before the change, so the destructor can return to it.
WorkingDirectory::WorkingDirectory(const std::string& path) : previous_(fs::current_path().string())
{
    fs::current_path(path);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

}  // namespace vkrsim::test
