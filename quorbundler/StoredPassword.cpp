// Sealing the installer's default password with the user's own key (libsodium's secretbox).
#include "quorbundler/StoredPassword.h"

#include "quorbundler/TPath.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <waypoint/FolderPaths.h>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bundler {

namespace {

using Key = std::vector<unsigned char>;

bool ReadKeyFile(const std::string& osPath, Key& key)
{
    const int fd = ::open(osPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    key.assign(crypto_secretbox_KEYBYTES, 0);
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0
        && info.st_size == static_cast<off_t>(key.size())
        && ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!ok)
        sodium_memzero(key.data(), key.size());
    return ok;
}

// The user's key, made on first use when `create` is set.
bool UserKey(Key& key, bool create)
{
    if (sodium_init() < 0)
        return false;
    const std::string osPath = folders::ToOsPath(PasswordKeyPath());
    if (osPath.empty())
        return false;
    if (ReadKeyFile(osPath, key))
        return true;
    if (!create || ::access(osPath.c_str(), F_OK) == 0)
        return false;   // a key file that is not the user's own is never replaced
    key.assign(crypto_secretbox_KEYBYTES, 0);
    crypto_secretbox_keygen(key.data());
    const int fd = ::open(osPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size())
        && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        ::unlink(osPath.c_str());
    return ok;
}

}

std::string PasswordKeyPath()
{
    std::string folder;
    if (!GetUserAppDataFolderPath(folder))
        return {};
    return folder + "QuorBundler.key";
}

std::optional<std::string> SealPassword(const std::string& password)
{
    if (password.empty())
        return std::string();
    Key key;
    if (!UserKey(key, true))
        return std::nullopt;
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES
                                   + password.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()),
                          password.size(), box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    return BytesToHex(box.data(), box.size());
}

std::optional<std::string> OpenPassword(const std::string& stored)
{
    std::vector<std::uint8_t> box;
    // Only the writer's own form: upper-case digits of at least a nonce and a tag.
    for (char c : stored)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return std::nullopt;
    if (!HexToBytes(stored, box)
        || box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    Key key;
    if (!UserKey(key, false))
        return std::nullopt;
    std::string password(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES,
                         '\0');
    const int result = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(password.data()),
        box.data() + crypto_secretbox_NONCEBYTES, box.size() - crypto_secretbox_NONCEBYTES,
        box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    if (result != 0)
        return std::nullopt;
    return password;
}

}
