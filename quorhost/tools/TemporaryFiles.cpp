// The list of temporary files to delete at exit.
#include "tools/TemporaryFiles.h"

#include <algorithm>
#include <filesystem>

namespace tools {

// Keeps a list of paths behind a mutex, each path once, and deletes the files on request.
void TemporaryFiles::Add(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
        m_paths.push_back(path);
}

void TemporaryFiles::RemoveAll()
{
    std::vector<std::string> paths;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Emptied under the lock and deleted outside it, so Add never waits for the disk; a path
        // that fails is not tried again.
        paths.swap(m_paths);
    }
    for (const std::string& path : paths) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

std::vector<std::string> TemporaryFiles::Paths() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_paths;
}

}
