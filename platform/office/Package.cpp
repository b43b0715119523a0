// Reading and writing zip packages with libzip; the XML text of system texts.
#include "office/Package.h"

#include <text/Cp1251.h>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace office {
namespace {

// Every part of a package is read whole: one larger than this is refused, not allocated.
constexpr zip_uint64_t MaximumPartSize = zip_uint64_t{512} << 20;

// For a failed zip_open, which leaves only a code and no archive to ask. The message is copied
// before zip_error_fini, which may free the text it points to.
std::string ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text::Utf8ToCp1251(message);
}

// For an archive that is open; the text belongs to the archive, so it has to be taken before the
// archive is discarded.
std::string ArchiveErrorText(zip_t* archive)
{
    return text::Utf8ToCp1251(zip_error_strerror(zip_get_error(archive)));
}

// Discards instead of closing: an early return from WritePackage drops what was added and leaves
// the target file as it was.
struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}

// Names are compared exactly, case included, and the first match wins. The pointer leads into
// parts, so it should not be kept across a call of Set.
const std::string* Package::Find(const std::string& name) const
{
    for (const auto& part : parts)
        if (part.first == name)
            return &part.second;
    return nullptr;
}

// A part that exists keeps its place and a new one goes last; WritePackage adds the parts in this
// order.
void Package::Set(const std::string& name, std::string bytes)
{
    for (auto& part : parts)
        if (part.first == name) {
            part.second = std::move(bytes);
            return;
        }
    parts.emplace_back(name, std::move(bytes));
}

// The parts are gathered in a local package and moved out at the end, so on failure the caller's
// package is unchanged and only error is set. The path is UTF-8, the messages are in code page
// 1251.
bool ReadPackage(const std::string& path, Package& package, std::string& error)
{
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        error = "Не удалось открыть пакет \"" + text::Utf8ToCp1251(path) + "\": "
                + ZipErrorText(code);
        return false;
    }
    Package read;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        // The valid bits say which fields libzip filled in; the name and size are used below, so
        // an entry without either is refused.
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            error = "Пакет \"" + text::Utf8ToCp1251(path) + "\" повреждён: "
                    + ArchiveErrorText(archive.get());
            return false;
        }
        const std::string name = stat.name;
        if (!name.empty() && name.back() == '/')
            continue;   // a folder entry
        // Tested before the buffer is made. A part of exactly 536870912 bytes still passes.
        if (stat.size > MaximumPartSize) {
            error = "Часть \"" + text::Utf8ToCp1251(name) + "\" пакета слишком велика.";
            return false;
        }
        zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            error = "Не удалось прочесть часть \"" + text::Utf8ToCp1251(name)
                    + "\" пакета: " + ArchiveErrorText(archive.get());
            return false;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), stat.size);
        // Closed before the result is looked at, so that the failing path does not leave the file
        // open; an error reported only on closing counts as damage too.
        const int closed = zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size || closed != 0) {
            error = "Не удалось прочесть часть \"" + text::Utf8ToCp1251(name)
                    + "\" пакета: данные повреждены.";
            return false;
        }
        read.parts.emplace_back(name, std::move(bytes));
    }
    package = std::move(read);
    return true;
}

bool WritePackage(const std::string& path, const Package& package, std::string& error)
{
    int code = 0;
    // libzip writes a temporary file beside the target and renames it when it is closed:
    // an existing file is replaced only by a whole package.
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        error = "Не удалось создать файл \"" + text::Utf8ToCp1251(path) + "\": "
                + ZipErrorText(code);
        return false;
    }
    for (const auto& [name, bytes] : package.parts) {
        // The buffers stay the package's until the archive is closed below.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
        // A source that could not be made gives -1 as well, so both failures go through the one
        // branch below.
        const zip_int64_t index =
            source ? zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns the source only once zip_file_add has succeeded; until then it has
            // to be freed here.
            if (source)
                zip_source_free(source);
            error = "Не удалось записать файл \"" + text::Utf8ToCp1251(path) + "\": "
                    + ArchiveErrorText(archive.get());
            return false;
        }
        // The fastest deflate: a sheet of many rows compresses several times faster than at
        // the default level, for a file a little larger.
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     ZIP_CM_DEFLATE, 1)
            != 0) {
            error = "Не удалось записать файл \"" + text::Utf8ToCp1251(path) + "\": "
                    + ArchiveErrorText(archive.get());
            return false;
        }
    }
    // The parts are compressed and written here, not in the loop. On failure the archive is still
    // open, so its error can be read and the pointer discards it; on success it is already freed,
    // and the pointer must let go of it.
    if (zip_close(archive.get()) != 0) {
        error = "Не удалось записать файл \"" + text::Utf8ToCp1251(path) + "\": "
                + ArchiveErrorText(archive.get());
        return false;
    }
    (void)archive.release();
    return true;
}

// Escapes first and converts after: the special characters are single ASCII bytes in code page
// 1251. Quotes are escaped too, so the result fits an attribute as well as an element.
std::string XmlText(std::string_view cp1251)
{
    std::string escaped;
    escaped.reserve(cp1251.size());
    for (char c : cp1251) {
        // Where char is signed, a Cyrillic letter such as 0xC0 is negative and would be dropped
        // below as a control character; as unsigned it is 192.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
            // XML 1.0 allows no control characters below 0x20 but tab, line feed and carriage
            // return, so the others are left out: a, 0x01, b becomes ab.
            if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                escaped += c;
        }
    }
    return text::Cp1251ToUtf8(escaped);
}

}
