// The run folder: one QTemporaryDir per process, held until the application ends.
#include "shell/RunFolder.h"

#include <folders/Folders.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace shell {

namespace {

// Hands out a temporary folder and new file names in it, with one mutex guarding both the folder
// and the name counter. The folder is made on the first request, and again on a request after
// RemoveRunFolder.
std::mutex s_lock;
std::unique_ptr<QTemporaryDir> s_folder;
unsigned s_next = 0;

}

std::string RunFolder()
{
    const std::lock_guard guard(s_lock);
    if (!s_folder) {
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                      + QStringLiteral("/QuorHost-XXXXXX"));
        // An invalid folder is not kept, so the next call tries again.
        if (!folder->isValid())
            return {};
        s_folder = std::move(folder);
    }
    return folders::FromOsPath(s_folder->path().toStdString()) + "/";
}

std::string UniqueRunFile(std::string_view stem, std::string_view extension)
{
    // Called before the lock is taken, because RunFolder locks the same non-recursive mutex.
    const std::string folder = RunFolder();
    if (folder.empty())
        return {};
    const std::lock_guard guard(s_lock);
    for (;;) {
        // Stem "log" and extension "txt" give "log-1.txt" at the counter's first use.
        const std::string path = folder + std::string(stem) + "-" + std::to_string(++s_next) + "."
                                 + std::string(extension);
        QFile file(QString::fromStdString(folders::ToOsPath(path)));
        // NewOnly: a name taken meanwhile (by anyone) is never reused.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (file.exists())
            continue;
        return {};
    }
}

void RemoveRunFolder()
{
    const std::lock_guard guard(s_lock);
    // Destroying the QTemporaryDir deletes the folder with its contents.
    s_folder.reset();
}

}
