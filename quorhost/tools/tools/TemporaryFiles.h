// A list of temporary files to delete at exit, filled from any thread.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace tools {

class TemporaryFiles
{
public:
    // Lists the path once.
    void Add(const std::string& path);
    // Deletes every listed file, ignoring failures, and empties the list.
    void RemoveAll();
    std::vector<std::string> Paths() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_paths;
};

}
