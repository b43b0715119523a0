// Helpers of the archive container's tests: byte images, chained texts and test data.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace compactortest {

// The library's texts, as failure chains quote them.
inline const char* const NoName = "Ошибка. Не указано имя.";
inline const char* const FileNotFound = "Ошибка. Файл не найден.";
inline const char* const Duplicate = "Ошибка. Файл с таким именем уже добавлен в архив.";
inline const char* const AddFailed = "Ошибка добавления файла в архив.";
inline const char* const ArchiveFailed = "Ошибка архивирования.";
inline const char* const OpenFailed = "Ошибка открытия архива.";
// Expected under OpenFailed when the table lies beyond the end, its count cannot be read or a name
// occurs twice. A table cut inside an element gives Unknown instead.
inline const char* const IndexFailed = "Ошибка открытия индекса архива.";
inline const char* const Unknown = "Неизвестная ошибка.";
inline const char* const Damaged = "Ошибка. Архив поврежден.";
inline const char* const UnloadFailed = "Ошибка выгрузки файла из архива.";
inline const char* const MissingInArchive = "Файл отсутствует в архиве.";
inline const char* const FolderNotFound = "Ошибка. Директория не найдена.";
inline const char* const LzmaFailed = "Ошибка Lzma алгоритма.";
// Stands between UnloadFailed and the cause when a chunk's signature or its stream is bad.
inline const char* const UnpackUnknown = "Неопознанная ошибка разархивирования.";
inline const char* const UnpackDamaged = "Ошибка разархивирования. Файл поврежден.";
inline const char* const UnsafeName = "Ошибка. Имя файла в архиве выводит за пределы директории.";

// The length comes from the view, so null bytes inside a std::string survive, while a plain
// literal ends at its first null.
inline std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The lines of a failure chain, outermost first, joined by CR LF.
inline std::string Chain(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        // The separator depends on the text so far, not on the line to come, so a last empty line
        // still adds CR LF: Chain({OpenFailed, ""}) is OpenFailed plus CR LF, which serves as a
        // prefix to test against.
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

inline std::uint32_t U32At(const std::string& bytes, std::size_t at)
{
    // Little-endian. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
    // over the higher bytes, and at() throws when the field runs past the end.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at)))
           | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8
           | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 16
           | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 3))) << 24;
}

inline void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Lowest byte first, the inverse of U32At: 100000 (0x000186A0) is stored as A0 86 01 00. The
    // string is not grown, so all four bytes must exist already.
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

// A copy of an image with one 32-bit field changed.
inline std::string Patched(std::string bytes, std::size_t at, std::uint32_t value)
{
    PutU32At(bytes, at, value);
    return bytes;
}

inline std::string U32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    PutU32At(bytes, 0, value);
    return bytes;
}

struct TableElement
{
    std::string name;
    std::uint32_t attributes;
    std::uint32_t offset;
};

// The file table of an archive image (names in the narrow form only).
inline std::vector<TableElement> ParseTable(const std::string& archive)
{
    std::size_t at = U32At(archive, 8);
    const std::uint32_t count = U32At(archive, at);
    at += 4;
    std::vector<TableElement> elements;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A length takes one byte below 0xFF, else 0xFF and two bytes, else 0xFF, 0xFFFF and four
        // bytes. A name of 300 bytes starts with FF 2C 01.
        std::size_t length = static_cast<unsigned char>(archive.at(at++));
        if (length == 0xFF) {
            length = static_cast<unsigned char>(archive.at(at))
                     | static_cast<unsigned char>(archive.at(at + 1)) << 8;
            at += 2;
            if (length == 0xFFFF) {
                length = U32At(archive, at);
                at += 4;
            }
        }
        TableElement element{archive.substr(at, length), 0, 0};
        at += length;
        element.attributes = U32At(archive, at);
        element.offset = U32At(archive, at + 4);
        at += 8;
        elements.push_back(element);
    }
    return elements;
}

// Text-like data with some repetition and some noise, as documents and scripts have:
// it compresses, but not to nothing.
inline std::string SampleData(std::size_t size, std::uint32_t seed)
{
    static const char* const Words[] = {"SELECT", "FROM", "WHERE", "Сотрудник", "оклад",
                                        "INSERT", "VALUES", "месяц", "NULL", "dbo"};
    std::string data;
    data.reserve(size + 32);
    // The same size and seed give the same data, since unsigned arithmetic wraps in a defined way.
    // Adding 1 keeps seed 0 from starting at state 0.
    std::uint32_t state = seed * 2654435761u + 1;
    while (data.size() < size) {
        state = state * 1103515245u + 12345u;
        data += Words[(state >> 16) % 10];
        data += ' ';
        data += std::to_string((state >> 8) % 100000);
        // These are the lowest three bits of the number before its reduction, and 100000 is a
        // multiple of 8, so a line ends exactly after a number divisible by 8: 48 ends it, 49 does
        // not.
        data += (state & 0x700) == 0 ? "\r\n" : ", ";
    }
    // The loop overshoots by part of a piece. The cut gives the exact size, which the tests at the
    // 65,535-byte chunk limit depend on.
    data.resize(size);
    return data;
}

}
