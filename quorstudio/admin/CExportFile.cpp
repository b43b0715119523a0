// The export and backup files: signatures, comments, plain strings and whole writes.
#include "admin/CExportFile.h"

#include <ui/QtText.h>

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view ExportSignature = "FILE_VER_00003";
constexpr std::string_view BackupSignatures[] = {"01_BACKUP_FILE", "02_BACKUP_FILE",
                                                 "03_BACKUP_FILE", "04_BACKUP_FILE"};

}

CExportFile::CExportFile() = default;

CExportFile::~CExportFile() = default;

void CExportFile::ClearError()
{
    m_errorCode = ErrorNone;
    m_errorText.clear();
}

void CExportFile::Fail(std::int32_t code, std::string text)
{
    m_errorCode = code;
    m_errorText = std::move(text);
    throw Failure{};
}

std::string CExportFile::ErrorText() const
{
    switch (m_errorCode) {
    case ErrorNone:
        return "ОК";
    case ErrorFormat:
        return "Неверный формат файла.";
    case ErrorVersion:
        return "Неизвестная версия файла.";
    case ErrorDamaged:
        return "Файл поврежден";
    case ErrorFileSystem:
        return m_errorText;
    case ErrorModuleVersion:
        return "Ошибка получения версии модуля";
    default:
        return "Неопознанная ошибка!";
    }
}

void CExportFile::Create(const std::string& path, std::string_view comment)
{
    ClearError();
    Close();
    m_reading = false;
    m_saveFile = std::make_unique<QSaveFile>(ui::ToQString(path));
    if (!m_saveFile->open(QIODevice::WriteOnly)) {
        const std::string reason = ui::FromQString(m_saveFile->errorString());
        m_saveFile.reset();
        Fail(ErrorFileSystem, reason);
    }
    WriteSignature();
    WriteString(comment);
}

void CExportFile::Commit()
{
    ClearError();
    if (!m_saveFile || m_reading)
        Fail(ErrorFileSystem, "Файл не открыт для записи.");
    const std::vector<std::uint8_t>& bytes = m_writer.Bytes();
    const qint64 written = m_saveFile->write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qint64>(bytes.size()));
    const bool whole = written == static_cast<qint64>(bytes.size()) && m_saveFile->commit();
    const std::string reason = ui::FromQString(m_saveFile->errorString());
    m_saveFile.reset();
    m_writer = archive::Writer();
    if (!whole)
        Fail(ErrorFileSystem, reason);
}

void CExportFile::Open(const std::string& path, std::string* comment)
{
    ClearError();
    Close();
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        Fail(ErrorFileSystem, ui::FromQString(file.errorString()));
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(ErrorFileSystem, ui::FromQString(file.errorString()));
    OpenBytes(std::vector<std::uint8_t>(all.begin(), all.end()), comment);
}

void CExportFile::OpenBytes(std::vector<std::uint8_t> bytes, std::string* comment)
{
    ClearError();
    Close();
    m_bytes = std::move(bytes);
    m_reader.emplace(m_bytes);
    m_reading = true;
    CheckSignature();
    std::string text = ReadString();
    if (comment)
        *comment = std::move(text);
}

void CExportFile::Close()
{
    // A save file destroyed without its commit leaves the target as it was.
    m_saveFile.reset();
    m_writer = archive::Writer();
    m_reader.reset();
    m_bytes.clear();
    m_reading = false;
}

void CExportFile::WriteBytes(std::span<const std::uint8_t> bytes)
{
    m_writer.WriteBytes(bytes);
}

void CExportFile::WriteInt32(std::int32_t value)
{
    m_writer.WriteInt32(value);
}

void CExportFile::WriteString(std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    m_writer.WriteUInt32(static_cast<std::uint32_t>(text.size()));
    m_writer.WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void CExportFile::ReadBytes(std::span<std::uint8_t> out)
{
    Guarded([&] { m_reader->ReadBytes(out); });
}

std::int32_t CExportFile::ReadInt32()
{
    return Guarded([&] { return m_reader->ReadInt32(); });
}

std::string CExportFile::ReadString()
{
    return Guarded([&] {
        const std::uint32_t length = m_reader->ReadUInt32();
        // Bounded by what is left before anything is allocated.
        m_reader->ExpectElements(length, 1);
        const std::vector<std::uint8_t> bytes = m_reader->ReadBytes(length);
        return std::string(bytes.begin(), bytes.end());
    });
}

void CExportFile::WriteSignatureText(std::string_view text)
{
    m_writer.WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string CExportFile::ReadSignatureText(std::size_t length)
{
    // A file shorter than its signature ends inside it: a short read.
    if (!m_reader || m_reader->Remaining() < length)
        Fail(ErrorDamaged);
    const std::vector<std::uint8_t> bytes = m_reader->ReadBytes(length);
    return std::string(bytes.begin(), bytes.end());
}

void CExportFile::WriteSignature()
{
    WriteSignatureText(ExportSignature);
}

void CExportFile::CheckSignature()
{
    if (ReadSignatureText(ExportSignature.size()) != ExportSignature)
        Fail(ErrorFormat);
}

void CBackupFile::WriteSignature()
{
    m_nVersion = CurrentVersion;
    WriteSignatureText(BackupSignatures[CurrentVersion - 1]);
}

void CBackupFile::CheckSignature()
{
    const std::string signature = ReadSignatureText(BackupSignatures[0].size());
    const auto found = std::find(std::begin(BackupSignatures), std::end(BackupSignatures),
                                 signature);
    if (found == std::end(BackupSignatures))
        Fail(ErrorFormat);
    m_nVersion = static_cast<std::int32_t>(found - std::begin(BackupSignatures)) + 1;
}
