// The document's body as blocks (paragraphs of runs, tables of rows of cells), written as
// WordprocessingML into a package of its own or into a template's.
#include "office/WordDocument.h"

#include <text/Cp1251.h>
#include <text/Format.h>

#include <cstring>
#include <variant>

namespace office {
namespace {

constexpr const char* WordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr const char* DocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* TemplateContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// Any value but the four gives null, on which ParagraphXml and BodyXml leave the whole property
// element out, so the reader's default applies.
const char* AlignmentValue(int alignment)
{
    switch (alignment) {
    case WordDocument::Left: return "left";
    case WordDocument::Center: return "center";
    case WordDocument::Right: return "right";
    case WordDocument::Justify: return "both";
    default: return nullptr;
    }
}

// An empty face, a size of 0 or less and a false bold each write nothing, so the document's own
// defaults show through. The elements stand in the order the WordprocessingML schema sets for
// w:rPr: fonts, bold, size.
std::string RunProperties(const Font& font)
{
    std::string properties;
    if (!font.face.empty()) {
        const std::string face = XmlText(font.face);
        properties += "<w:rFonts w:ascii=\"" + face + "\" w:hAnsi=\"" + face + "\" w:cs=\""
                      + face + "\"/>";
    }
    if (font.bold)
        properties += "<w:b/><w:bCs/>";
    if (font.size > 0) {
        // Half points.
        const int halfPoints = static_cast<int>(font.size * 2 + 0.5f);
        properties += text::Format("<w:sz w:val=\"%d\"/><w:szCs w:val=\"%d\"/>", halfPoints,
                                   halfPoints);
    }
    return properties.empty() ? std::string() : "<w:rPr>" + properties + "</w:rPr>";
}

// A run's text: tabs and line breaks become their elements.
std::string RunXml(std::string_view text, const Font& font)
{
    std::string xml = "<w:r>" + RunProperties(font);
    std::string pending;
    auto flush = [&] {
        // Without xml:space="preserve" a reader may drop the leading and trailing spaces of a
        // piece, and words typed in separate runs would join.
        if (!pending.empty())
            xml += "<w:t xml:space=\"preserve\">" + XmlText(pending) + "</w:t>";
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            flush();
            xml += "<w:tab/>";
        } else if (c == '\r' || c == '\n') {
            flush();
            xml += "<w:br/>";
            // A CR LF pair counts as one break, so its LF is skipped here. A lone CR or LF is a
            // break by itself, which makes LF CR two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            pending += c;
        }
    }
    flush();
    return xml + "</w:r>";
}

// The runs must already be XML, since they are inserted as they are. Paragraph properties have to
// come before the runs in w:p.
std::string ParagraphXml(int alignment, const std::string& runs)
{
    std::string xml = "<w:p>";
    if (const char* value = AlignmentValue(alignment))
        xml += std::string("<w:pPr><w:jc w:val=\"") + value + "\"/></w:pPr>";
    return xml + runs + "</w:p>";
}

// The target of the package's main document relationship, or an empty text.
std::string MainPartName(const Package& package)
{
    const std::string* relationships = package.Find("_rels/.rels");
    if (relationships) {
        const std::string& xml = *relationships;
        // This search also hits the enclosing Relationships tag, which the type test below passes
        // over.
        for (std::size_t at = xml.find("<Relationship"); at != std::string::npos;
             at = xml.find("<Relationship", at + 1)) {
            const std::size_t end = xml.find('>', at);
            if (end == std::string::npos)
                break;
            const std::string element = xml.substr(at, end - at);
            // The closing quote in the pattern matters: other relationship types have
            // officeDocument in the middle of their address, and only the main document's type
            // ends with it.
            if (element.find("/officeDocument\"") == std::string::npos)
                continue;
            const std::size_t target = element.find("Target=\"");
            if (target == std::string::npos)
                continue;
            // Skips the 8 characters of Target=" to reach the value.
            const std::size_t start = target + 8;
            const std::size_t close = element.find('"', start);
            std::string name = element.substr(start, close - start);
            // A target may be written from the package root, as in /word/document.xml, while parts
            // are looked up here without the leading slash.
            if (!name.empty() && name.front() == '/')
                name.erase(0, 1);
            return name;
        }
    }
    return package.Find("word/document.xml") ? "word/document.xml" : std::string();
}

}

// A negative count is turned into 0 before the cast, which would otherwise make it a huge size.
WordDocument::Row::Row(int cells) : m_cells(static_cast<std::size_t>(cells > 0 ? cells : 0)) {}

// Each run takes a copy of the font when it is inserted, so this affects later text only. Cells
// use their row's font; the font set on the document does not reach them.
void WordDocument::Row::SetFont(const Font& font)
{
    m_font = font;
}

// Cells are numbered from 1, and a number outside the row changes nothing and returns false. The
// text is appended as a run of its own, leaving earlier runs and their fonts alone.
bool WordDocument::Row::InsertAfter(int cell, std::string_view text)
{
    if (cell < 1 || cell > static_cast<int>(m_cells.size()))
        return false;
    m_cells[static_cast<std::size_t>(cell - 1)].push_back({std::string(text), m_font});
    return true;
}

// Drops the cell's runs and then inserts one in the row's present font, so any mix of fonts in the
// cell is lost.
bool WordDocument::Row::SetCellText(int cell, std::string_view text)
{
    if (cell < 1 || cell > static_cast<int>(m_cells.size()))
        return false;
    m_cells[static_cast<std::size_t>(cell - 1)].clear();
    return InsertAfter(cell, text);
}

// Joins the runs without separators. A cell number outside the row reads as empty text, the same
// as an empty cell.
std::string WordDocument::Row::CellText(int cell) const
{
    std::string text;
    if (cell >= 1 && cell <= static_cast<int>(m_cells.size()))
        for (const Run& run : m_cells[static_cast<std::size_t>(cell - 1)])
            text += run.text;
    return text;
}

// There is at least one column, so each row has a cell, while a row count of 0 or less makes a
// table without rows for AddRow to fill.
WordDocument::Table::Table(int rows, int columns) : m_columns(columns > 0 ? columns : 1)
{
    for (int i = 0; i < rows; ++i)
        AddRow();
}

// Counts from 1 and gives null outside the table. Each row is a separate heap object, so the
// pointer stays good when later rows make the vector grow.
WordDocument::Row* WordDocument::Table::GetRow(int index)
{
    if (index < 1 || index > RowCount())
        return nullptr;
    return m_rows[static_cast<std::size_t>(index - 1)].get();
}

WordDocument::Row& WordDocument::Table::AddRow()
{
    auto row = std::make_unique<Row>(m_columns);
    // A new row continues the alignment of the row above it; the table's own value counts only
    // while there are no rows.
    row->m_alignment = m_rows.empty() ? m_alignment : m_rows.back()->m_alignment;
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

void WordDocument::Table::SetRowsAlignment(int alignment)
{
    m_alignment = alignment;
    for (auto& row : m_rows)
        row->m_alignment = alignment;
}

// The content lives in body until DocumentXml turns it into XML. The package holds a loaded
// template's parts unchanged, so typing never touches it.
struct WordDocument::Impl
{
    struct Paragraph
    {
        int alignment = -1;
        std::string runs;   // their XML
    };
    using Block = std::variant<Paragraph, std::unique_ptr<Table>>;

    Package package;
    // The parts Save writes for a document without a template name this same path, so the three
    // must change together.
    std::string mainPart = "word/document.xml";
    bool fromTemplate = false;
    // Current() depends on this order: std::get throws if the last block is a table. The
    // constructor adds the first paragraph, and AddTable inserts ahead of the last one.
    std::vector<Block> body;   // the last block is the current paragraph
    Font font;

    Impl() { body.emplace_back(Paragraph{}); }

    Paragraph& Current() { return std::get<Paragraph>(body.back()); }

    std::string BodyXml() const
    {
        std::string xml;
        for (const Block& block : body) {
            if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                xml += ParagraphXml(paragraph->alignment, paragraph->runs);
                continue;
            }
            const Table& table = *std::get<std::unique_ptr<Table>>(block);
            xml += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" "
                   "w:type=\"auto\"/><w:tblBorders>";
            for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
                xml += std::string("<w:") + side
                       + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
            xml += "</w:tblBorders></w:tblPr><w:tblGrid>";
            // One grid column for each table column, without a width; the zero widths of type auto
            // leave the sizing to the reader.
            for (int column = 0; column < table.m_columns; ++column)
                xml += "<w:gridCol/>";
            xml += "</w:tblGrid>";
            for (const auto& row : table.m_rows) {
                xml += "<w:tr>";
                if (const char* value = AlignmentValue(row->m_alignment))
                    xml += std::string("<w:trPr><w:jc w:val=\"") + value + "\"/></w:trPr>";
                for (const auto& cell : row->m_cells) {
                    std::string runs;
                    for (const Row::Run& run : cell)
                        runs += RunXml(run.text, run.font);
                    // A cell holds at least one paragraph.
                    xml += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>"
                           + ParagraphXml(-1, runs) + "</w:tc>";
                }
                xml += "</w:tr>";
            }
            xml += "</w:tbl>";
        }
        return xml;
    }
};

WordDocument::WordDocument() : d(std::make_unique<Impl>()) {}

WordDocument::~WordDocument() = default;

// Works on a local package and moves it in only after the checks, so a failed load leaves the
// document as it was. Blocks typed earlier are kept and go into the template when saved.
bool WordDocument::LoadTemplate(const std::string& path, std::string& error)
{
    Package package;
    if (!ReadPackage(path, package, error))
        return false;
    const std::string mainPart = MainPartName(package);
    const std::string* document = mainPart.empty() ? nullptr : package.Find(mainPart);
    // DocumentXml later uses this part and its body tag without looking again, so both must be
    // proved here.
    if (!document || document->find("<w:body") == std::string::npos) {
        error = "Шаблон \"" + text::Utf8ToCp1251(path) + "\" не содержит документа.";
        return false;
    }
    d->package = std::move(package);
    d->mainPart = mainPart;
    d->fromTemplate = true;
    return true;
}

void WordDocument::SetFont(const Font& font)
{
    d->font = font;
}

void WordDocument::SetAlignment(int alignment)
{
    d->Current().alignment = alignment;
}

int WordDocument::GetAlignment() const
{
    return d->Current().alignment;
}

// The run's XML is made at once with the present font, so a later SetFont does not alter text
// already typed.
void WordDocument::TypeText(std::string_view text)
{
    if (!text.empty())
        d->Current().runs += RunXml(text, d->font);
}

void WordDocument::TypeParagraph()
{
    // The alignment is copied out first because emplace_back may move the blocks. The new
    // paragraph carries on the alignment of the one before.
    const int alignment = d->Current().alignment;
    d->body.emplace_back(Impl::Paragraph{alignment, {}});
}

// The table goes in just before the current paragraph, so typing goes on below it, and text
// already in that paragraph also ends up below. The reference stays valid as body grows, because
// the block owns the table through a pointer.
WordDocument::Table& WordDocument::AddTable(int rows, int columns)
{
    auto table = std::make_unique<Table>(rows, columns);
    Table& added = *table;
    d->body.insert(d->body.end() - 1, std::move(table));
    return added;
}

std::string WordDocument::DocumentXml() const
{
    const std::string body = d->BodyXml();
    if (d->fromTemplate) {
        // A new document on a template starts at its beginning: what is typed comes first,
        // the template's own text and its section settings follow.
        std::string xml = *d->package.Find(d->mainPart);
        const std::size_t open = xml.find("<w:body");
        const std::size_t end = xml.find('>', open);
        // For <w:body> the blocks go right after the tag. In <w:body/> the character before '>' is
        // a slash, so the tag has no inside and is replaced by an opening and closing pair.
        if (end != std::string::npos && xml[end - 1] != '/')
            return xml.insert(end + 1, body);
        if (end != std::string::npos)   // <w:body/>
            return xml.replace(open, end + 1 - open, "<w:body>" + body + "</w:body>");
    }
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<w:document ") + WordNamespaces + "><w:body>" + body
           + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" "
             "w:right=\"850\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"708\" "
             "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

bool WordDocument::Save(const std::string& path, std::string& error) const
{
    // Working on a copy keeps the template's main part as loaded. DocumentXml reads that part from
    // d->package, so a second Save does not insert the body twice.
    Package package = d->package;
    if (!d->fromTemplate) {
        package.Set("[Content_Types].xml",
                    std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                "content-types\"><Default Extension=\"rels\" ContentType=\""
                                "application/vnd.openxmlformats-package.relationships+xml\"/>"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                "<Override PartName=\"/word/document.xml\" ContentType=\"")
                        + DocumentContentType + "\"/></Types>");
        package.Set("_rels/.rels",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                    "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"word/document.xml\"/></Relationships>");
    } else if (const std::string* types = package.Find("[Content_Types].xml")) {
        // A template's main part becomes a document's.
        std::string fixed = *types;
        // Searching again from the same position ends, because the replacement does not contain
        // the text searched for.
        for (std::size_t at = fixed.find(TemplateContentType); at != std::string::npos;
             at = fixed.find(TemplateContentType, at))
            fixed.replace(at, std::strlen(TemplateContentType), DocumentContentType);
        package.Set("[Content_Types].xml", std::move(fixed));
    }
    package.Set(d->mainPart, DocumentXml());
    return WritePackage(path, package, error);
}

}
