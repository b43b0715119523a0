// The package and export file descriptions, and the dialog that shows them.
#include <quorbundler/FileInfo.h>
#include <quorbundler/PackItems.h>
#include <quorbundler/TPackageBuilder.h>

#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Checks the description texts against a golden package and variants derived from it. Rebuild
// takes the golden file apart through TPackageImage, swaps one part and joins it again with
// PutWord, so a variant differs only where the test wants it to. The tests write such bytes to a
// file in the process folder, ask for its description and compare both the text and the errors
// reported through the callback.
std::string Golden(const char* name)
{
    return ReadFile(std::string(QUOR_BUNDLER_GOLDEN) + "/" + name);
}

// Writes the value low byte first, so 0x01020304 becomes 04 03 02 01. The four bytes are
// overwritten in place and must already exist in the text.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The golden package with its header or its first data segment replaced, the lengths and
// the checksum made right again.
std::string Rebuild(const TFilePackageHeader* header, const std::string* segment0)
{
    const std::string golden = Golden("package-v2.qxi");
    TPackageImage image;
    // The image only refers to these bytes, so the golden text has to stay alive and unchanged
    // while its segments are read.
    image.OpenBytes({reinterpret_cast<const std::uint8_t*>(golden.data()), golden.size()});
    TFilePackageHeader original;
    // LoadHeader comes first because it finds where the body starts, which FindSegments and
    // BodyOffset depend on.
    EXPECT_TRUE(image.LoadHeader(original).IsOk());
    EXPECT_TRUE(image.FindSegments().IsOk());
    std::string head = golden.substr(0, image.BodyOffset());
    if (header) {
        // The header image is produced by the same StorePackItem the builder offers, through a
        // scratch file that each call replaces.
        const std::string file = testsupport::ProcessFolder() + "h.seg";
        EXPECT_TRUE(StorePackItem(file, const_cast<TFilePackageHeader&>(*header)).IsOk());
        head = ReadFile(file);
    }
    std::string body;
    for (int i = 0; i < 3; ++i) {
        const std::span<const std::uint8_t> s = image.Segment(i);
        std::string bytes(reinterpret_cast<const char*>(s.data()), s.size());
        if (i == 0 && segment0)
            bytes = *segment0;
        // The length is taken from the bytes actually used, so a replacement may have another
        // size: five bytes are preceded by 05 00 00 00.
        std::string length(4, '\0');
        PutWord(length, 0, static_cast<std::uint32_t>(bytes.size()));
        body += length + bytes;
    }
    // Done last, since the checksum covers the finished body with its length words. It replaces
    // the first four bytes of the header image, which are not part of the sum.
    PutWord(head, 0, PackageChecksum({reinterpret_cast<const std::uint8_t*>(body.data()),
                                      body.size()}));
    return head + body;
}

}

TEST(FileInfo, PackageTexts)
{
    // The list gathers errors over all cases below, so it must be cleared after a case that
    // reports one.
    std::vector<std::string> errors;
    const ErrorBox record = [&](const std::string& text) { errors.push_back(text); };
    const std::string path = testsupport::ProcessFolder() + "p.qxi";

    WriteFile(path, Golden("package-v2.qxi"));
    std::string info = GetPackageFileInfo(path, record);
    EXPECT_EQ(info,
              "Инсталляционный пакет\r\nВерсия: 2\r\nДата компиляции: 15.03.2023\r\n"
              "Разработчик: DEV-1\r\nКомпания: Компания\r\nКомментарий: строка 1\r\nстрока 2\r\n"
              "Системный: Да\r\nИсходная версия репозитория:1.0\r\n"
              "Финальная версия репозитория:1.1\r\n"
              "Права администратора на SQL Server: Да\r\n"
              "Требовать запуска с консоли сервера: Нет\r\n"
              "Проверять версию репозитория: Нет\r\n"
              "Требовать отсутствия пользователей в БД: Нет\r\n"
              "Сохранять права пользователей на объекты БД: Нет\r\n"
              "Проверять наличие установленных приложений: Нет\r\n\r\n");
    EXPECT_TRUE(errors.empty());

    // For a version 1 header the text ends after the system flag with a notice instead of the
    // remaining lines, and this does not count as an error.
    TFilePackageHeader v1;
    v1.m_header.m_nPackageVersion = 1;
    v1.m_header.m_strDevId = "OLD";
    v1.m_dateCompile = COleDateTime(2020, 1, 2, 3, 4, 5);
    WriteFile(path, Rebuild(&v1, nullptr));
    EXPECT_EQ(GetPackageFileInfo(path, record),
              "Инсталляционный пакет\r\nВерсия: 1\r\nДата компиляции: 02.01.2020\r\n"
              "Разработчик: OLD\r\nКомпания: \r\nКомментарий: \r\nСистемный: Нет\r\n"
              "Данная в версия файла не поддерживается! Дополнительная информация недоступна!"
              "\r\n");
    EXPECT_TRUE(errors.empty());

    const std::string damaged = "\x01\x00\x00";
    // Lengths and checksum are right here, so the failure comes from loading the first segment;
    // the header lines already gathered are still returned.
    WriteFile(path, Rebuild(nullptr, &damaged));
    info = GetPackageFileInfo(path, record);
    // The header lines, then a blank line.
    EXPECT_TRUE(info.ends_with("Финальная версия репозитория:1.1\r\n\r\n")) << info;
    EXPECT_EQ(errors, std::vector<std::string>{"Файл поврежден или имеет неверный формат!"});

    errors.clear();
    // With no readable header there is nothing to describe: the text is empty and the error is
    // reported once.
    WriteFile(path, "not a package at all");
    EXPECT_EQ(GetPackageFileInfo(path, record), "");
    EXPECT_EQ(errors, std::vector<std::string>{"Файл поврежден или имеет неверный формат!"});
    errors.clear();
    // The export reader gets the same file; only the number of errors is checked, not their
    // wording.
    EXPECT_EQ(GetExportFileInfo(path, record), "");
    EXPECT_EQ(errors.size(), 1u);
}

TEST(FileInfo, TheDialogShowsTheText)
{
    const std::string path = testsupport::ProcessFolder() + "p.qxi";
    WriteFile(path, Golden("package-v2.qxi"));
    const std::string info = GetPackageFileInfo(path, [](const std::string&) {});
    CDlgViewFileInfo dialog(nullptr, info);
    ASSERT_TRUE(dialog.Create());
    // The cast gives null for a control of another type, so the next check covers the kind of
    // control as well as its presence.
    auto* view = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(23006));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    // The first line is 15 letters, a space and 5 letters, 21 bytes at one byte per character.
    // Stopping there keeps line breaks out of the comparison, as the control returns them in its
    // own form.
    EXPECT_EQ(ui::FromQString(view->toPlainText()).substr(0, 21), "Инсталляционный пакет");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"Информация о файле"));
    // Lets pending events be handled before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorBundler-fileinfo.png")));
}
