// The docx template of the filler's tests.
#include "DocxCard.h"

#include <office/Package.h>
#include <text/Cp1251.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace ztest {
namespace {

// A card with a bookmark in a paragraph, one in an empty paragraph, the hidden bookmark
// of the last edit, a table of a head row and one empty row, and a place for a picture.
constexpr const char* CardXml
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:body><w:p w:rsidR=\"00A1\" w:rsidRDefault=\"00B2\"><w:r><w:t xml:space=\"preserve\">"
      "Сотрудник: </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"ФИО\"/><w:r><w:rPr><w:b/>"
      "</w:rPr><w:t>ххх</w:t></w:r><w:proofErr w:type=\"spellStart\"/><w:bookmarkEnd "
      "w:id=\"0\"/><w:r><w:t>.</w:t></w:r></w:p>"
      "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Sum\"/><w:bookmarkEnd w:id=\"1\"/></w:p>"
      "<w:p><w:bookmarkStart w:id=\"2\" w:name=\"_GoBack\"/><w:r><w:t>Таблица</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"2\"/></w:p>"
      "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
      "</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>Имя</w:t></w:r></w:p></w:tc><w:tc><w:p>"
      "<w:bookmarkStart w:id=\"4\" w:name=\"Строки\"/><w:r><w:t>Сумма</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"4\"/></w:p></w:tc></w:tr><w:tr><w:tc><w:p/></w:tc><w:tc><w:p>"
      "<w:r><w:rPr><w:i/></w:rPr><w:t></w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"Picture\"/><w:bookmarkEnd w:id=\"3\"/></w:p>"
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";

// Rels and xml parts get their type by extension and the main document by its part name. No
// default for png is listed here, so the png entry that the filler test finds in its output can
// only have come from the filler.
constexpr const char* TypesXml
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats."
      "org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" ContentType="
      "\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "</Types>";
// The target is relative to the package root and has to name the same part as the Override above
// and the Set call in WriteCardTemplate.
constexpr const char* RootRels
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
      "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
      "schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target="
      "\"word/document.xml\"/></Relationships>";
// No relationship to begin with: the filler test looks here for the target of the picture it
// inserted.
constexpr const char* DocumentRels
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
      "openxmlformats.org/package/2006/relationships\"></Relationships>";

}

// The checks inside are fatal only to this function, which has to return void for them; a caller
// runs on after a failure.
void WriteCardTemplate(const std::string& osPath)
{
    // Only the document part holds Cyrillic letters, so it alone is converted to the UTF-8 its XML
    // header declares. The other three are plain ASCII, the same bytes in both encodings.
    office::Package package;
    package.Set("[Content_Types].xml", TypesXml);
    package.Set("_rels/.rels", RootRels);
    package.Set("word/document.xml", text::Cp1251ToUtf8(CardXml));
    package.Set("word/_rels/document.xml.rels", DocumentRels);
    std::string error;
    ASSERT_TRUE(office::WritePackage(osPath, package, error)) << error;
}

void WritePicture(const std::string& osPath)
{
    // The constructor leaves the pixels uninitialised, so the fill is needed for a picture with
    // the same content on each run.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    // The format is given by name and does not hang on the file's suffix. The path is read as
    // UTF-8, which matters for a Cyrillic file name.
    ASSERT_TRUE(picture.save(QString::fromUtf8(osPath.c_str()), "PNG"));
}

}
