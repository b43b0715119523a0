// The private folder of the links, tokens and peer checks.
#include "PrivateFolder_p.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorcore {

namespace {

// Socket paths must fit the 108 bytes of a socket address, with room for the file name.
constexpr std::size_t MaxFolderLength = 70;

// Makes the folder when missing, then checks that it is a folder of this user that
// nobody else may enter; a folder of ours with looser rights is tightened.
bool EnsurePrivate(const std::string& folder, int& error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    struct stat status;
    if (::lstat(folder.c_str(), &status) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        error = EPERM;
        return false;
    }
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        error = errno;
        return false;
    }
    return true;
}

}

std::string PrivateRuntimeFolder(int& error)
{
    error = 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string folder = std::string(runtime) + "/quor";
        if (folder.size() <= MaxFolderLength && EnsurePrivate(folder, error))
            return folder + "/";
    }
    const std::string folder = "/tmp/quor-" + std::to_string(::geteuid());
    if (!EnsurePrivate(folder, error))
        return {};
    return folder + "/";
}

std::string NewToken()
{
    static constexpr char Digits[] = "0123456789abcdef";
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    std::string token;
    for (quint32 word : words)
        for (int shift = 28; shift >= 0; shift -= 4)
            token += Digits[(word >> shift) & 15];
    return token;
}

bool PeerIsThisUser(long long socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0
        || ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &length)
               != 0)
        return false;
    return credentials.uid == ::geteuid();
}

bool EqualSecrets(const std::string& left, const std::string& right)
{
    if (left.size() != right.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < left.size(); ++i)
        difference |= static_cast<unsigned char>(left[i] ^ right[i]);
    return difference == 0;
}

}
