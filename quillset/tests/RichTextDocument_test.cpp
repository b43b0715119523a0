// The rich-text document: type detection, refused files, the three readable types and
// whole saves.
#include "QuillsetTest_p.h"

#include <quillset/CWordPadDoc.h>
#include <quillset/CWordPadView.h>
#include <quillset/RtfOptions.h>

#include <testing/ModalDriver.h>
#include <text/CodePages.h>
#include <ui/MessageBoxStyles.h>

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace quillsettest {
namespace {

class RichTextDocumentTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        quillset::LoadRtfEditorOptions();
        m_document.m_bAutoDelete = false;
        m_document.AddView(&m_view);
    }
    void TearDown() override
    {
        m_document.RemoveView(&m_view);
        quillset::RtfOptions() = quillset::RtfEditorOptions();
        QuillsetTest::TearDown();
    }
    CWordPadView m_view;
    CWordPadDoc m_document;
};

TEST_F(RichTextDocumentTest, TheFirstBytesOrTheExtensionGiveTheType)
{
    struct Case { const char* name; std::string bytes; int type; };
    const Case cases[] = {
        {"a.txt", "{\\rtf1 x}", RD_RICHTEXT},
        {"a.rtf", "MZ\x90\x00", RD_EXE},
        {"a.wri", std::string("\x31\xBE\x00\x00", 4), RD_TEXT},
        {"a.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", 9), RD_EMBEDDED},
        {"a.docx", std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00\x21\x00", 14),
         RD_EMBEDDED},
        {"a.zip", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10), RD_TEXT},
        {"a.rtf", "plain words", RD_TEXT},
        {"e.wri", "", RD_WRITE},
        {"e.TXT", "", RD_TEXT},
        {"e.doc", "", RD_RICHTEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CWordPadDoc::DetectDocType(WriteTestFile(c.name, c.bytes).c_str()), c.type);
    }
    EXPECT_EQ(CWordPadDoc::DetectDocType(FilePath("missing.rtf").c_str()), -1);
    // No converter for Write: it is listed in neither dialog.
    EXPECT_EQ(m_document.GetFilesFiltr(false).find("Write"), std::string::npos);
    EXPECT_NE(m_document.GetFilesFiltr(false).find("Rich Text Format (*.rtf)|*.rtf|"),
              std::string::npos);
    EXPECT_NE(m_document.GetFilesFiltr(true).find("Текстовый Документ|*.txt|"), std::string::npos);
}

TEST_F(RichTextDocumentTest, ProgramsAndObjectFilesAreRefusedNotEmbedded)
{
    struct Case { const char* name; std::string bytes; const char* message; };
    const Case cases[] = {
        {"tool.exe", "MZ\x90", "Can not load Исполняемый files."},
        {"letter.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
         "Can not load DOC files."},
    };
    m_view.setPlainText(QStringLiteral(u"прежний текст"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        EXPECT_FALSE(m_document.OnOpenDocument(WriteTestFile(c.name, c.bytes).c_str()));
        EXPECT_EQ(m_view.toPlainText(), QStringLiteral(u"прежний текст"));
    }
}

TEST_F(RichTextDocumentTest, ReadsAndWritesEachTypeWhole)
{
    // MS-DOS text: code page 866 on disk, converted into a buffer of its own on the way.
    const std::string oem = text::Cp1251ToCodePage("Привет\r\nмир", text::CodePage::Oem866);
    m_document.m_nNewDocType = RD_OEMTEXT;
    ASSERT_TRUE(m_document.OnOpenDocument(WriteTestFile("dos.txt", oem).c_str()));
    EXPECT_EQ(m_document.m_nDocType, RD_OEMTEXT);
    EXPECT_EQ(m_view.toPlainText(), QStringLiteral(u"Привет\nмир"));
    const std::string saved = FilePath("dos-saved.txt");
    ASSERT_TRUE(m_document.OnSaveDocument(saved.c_str()));
    EXPECT_EQ(ReadTestFile(saved), oem);
    EXPECT_EQ(m_view.toPlainText(), QStringLiteral(u"Привет\nмир"));

    m_document.m_nNewDocType = -1;
    ASSERT_TRUE(m_document.OnOpenDocument(
        WriteTestFile("doc.rtf", "{\\rtf1\\ansi\\ansicpg1251 \\b \\'c6\\'e8\\'f0\\b0\\par}").c_str()));
    EXPECT_EQ(m_document.m_nDocType, RD_RICHTEXT);
    EXPECT_EQ(m_view.toPlainText(), QStringLiteral(u"Жир\n"));
    const std::string rtf = FilePath("doc-saved.rtf");
    WriteTestFile("doc-saved.rtf", "old contents");
    // A save that cannot be written whole leaves the old file.
    EXPECT_FALSE(WithFileSizeLimit(16, [&] { return m_document.OnSaveDocument(rtf.c_str()); }));
    EXPECT_EQ(ReadTestFile(rtf), "old contents");
    ASSERT_TRUE(m_document.OnSaveDocument(rtf.c_str()));
    EXPECT_NE(ReadTestFile(rtf).find("\\'c6\\'e8\\'f0"), std::string::npos);
}

}
}
