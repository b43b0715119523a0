// Reading a workbook's first sheet: its parts found through the package's relationships,
// their values through Qt's XML reader, which knows the entities, namespaces and encodings
// that hand-made scanning gets wrong.
#include "office/Workbook.h"

#include "office/Package.h"
#include "Workbook_p.h"

#include <text/Cp1251.h>

#include <QString>
#include <QXmlStreamReader>

#include <charconv>
#include <utility>
#include <vector>

namespace office {
namespace {

// Find compares these with a relationship's Type character for character, so a file that spells
// the type differently counts as having no such relationship.
constexpr const char* OfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* SharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

// Goes through UTF-8 because the text library converts from that; the result is in the code page
// 1251 that Workbook's texts use.
std::string Cp1251(QStringView utf16)
{
    return text::Utf8ToCp1251(utf16.toUtf8().toStdString());
}

// The array borrows the part's memory without copying it, so the string must stay alive and
// unchanged while a reader works on it. The strings passed here belong to the Package that Load
// holds by const reference, which outlives the readers.
QByteArray Bytes(const std::string& part)
{
    return QByteArray::fromRawData(part.data(), static_cast<qsizetype>(part.size()));
}

struct Relationship
{
    std::string id;
    std::string type;
    std::string target;
};

// The relationships of a part's .rels file; none for a package without one.
bool ReadRelationships(const Package& package, const std::string& relsName,
                       std::vector<Relationship>& relationships)
{
    // Load fills the same vector twice, from the package's file and then from the workbook's. An
    // id such as "rId1" can occur in both, so entries left from the first would be found in place
    // of the second's.
    relationships.clear();
    const std::string* xml = package.Find(relsName);
    if (!xml)
        return true;
    QXmlStreamReader reader(Bytes(*xml));
    while (!reader.atEnd()) {
        reader.readNext();
        // name() leaves out the namespace prefix, so "x:Relationship" matches too.
        if (reader.isStartElement() && reader.name() == u"Relationship") {
            const QXmlStreamAttributes attributes = reader.attributes();
            relationships.push_back(
                {attributes.value(QLatin1String("Id")).toString().toStdString(),
                 attributes.value(QLatin1String("Type")).toString().toStdString(),
                 attributes.value(QLatin1String("Target")).toUtf8().toStdString()});
        }
    }
    // Malformed XML ends the loop with an error. The entries gathered before it stay in the
    // vector, so a caller must not use them after false.
    return !reader.hasError();
}

// A relationship's target as a part name: absolute ("/xl/a.xml"), or relative to the
// folder of the part that names it, with "../" steps.
std::string PartName(const std::string& source, const std::string& target)
{
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0: a part at the root, or the empty
    // source used for the package itself, gets an empty folder.
    std::string folder = source.substr(0, source.rfind('/') + 1);
    std::string rest = target;
    while (rest.compare(0, 3, "../") == 0) {
        rest.erase(0, 3);
        // Each step drops one folder: for "book/main.xml" and "../sheets/first.xml", "book/" loses
        // its slash, then everything after the last slash left, which gives "" and
        // "sheets/first.xml". Steps beyond the root are swallowed.
        if (!folder.empty())
            folder.pop_back();
        folder.erase(folder.rfind('/') + 1);
    }
    return folder + rest;
}

// The name of a .rels file of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return part.substr(0, name) + "_rels/" + part.substr(name) + ".rels";
}

// An empty type or id matches anything, and the first match wins. The pointer leads into the
// vector and dies when that is refilled.
const Relationship* Find(const std::vector<Relationship>& relationships,
                         const std::string& type, const std::string& id)
{
    for (const Relationship& relationship : relationships)
        if ((type.empty() || relationship.type == type) && (id.empty() || relationship.id == id))
            return &relationship;
    return nullptr;
}

// "AB12" into its row and column within the sheet's limits.
bool ParseCellName(QStringView name, int& row, int& column)
{
    qsizetype at = 0;
    int letters = 0;
    for (; at < name.size(); ++at) {
        const char16_t c = name[at].unicode();
        if (c < u'A' || c > u'Z')
            break;
        // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28 and "XFD" is 16384.
        // Checking the limit at each letter also keeps a long run of letters from overflowing the
        // int.
        letters = letters * 26 + (c - u'A' + 1);
        if (letters > MaximumColumn)
            return false;
    }
    // Letters alone or digits alone name no cell.
    if (at == 0 || at == name.size())
        return false;
    bool ok = false;
    const int number = name.mid(at).toInt(&ok);
    if (!ok || number < 1 || number > MaximumRow)
        return false;
    row = number;
    column = letters;
    return true;
}

bool ParseNumber(const QString& text, double& number)
{
    const std::string bytes = text.trimmed().toStdString();
    const char* end = bytes.data() + bytes.size();
    // from_chars ignores the locale, so the decimal sign is a point everywhere, but it takes no
    // leading blanks, hence the trimming. It stops at the first character it can't use; requiring
    // the stop at the end refuses "12x".
    const auto [stop, error] = std::from_chars(bytes.data(), end, number);
    return error == std::errc() && stop == end && !bytes.empty();
}

// The text of a string item (<si>, <is>): its <t> elements, phonetic runs left out. The
// reader stands on the item's start and ends on its end.
QString ItemText(QXmlStreamReader& reader)
{
    QString text;
    // Copied, because the view from name() does not outlast the next read. Comparing with it lets
    // one loop serve both <si> and <is>.
    const QString item = reader.name().toString();
    int phonetic = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"rPh")
                ++phonetic;
            else if (reader.name() == u"t" && !phonetic)
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (reader.isEndElement()) {
            if (reader.name() == u"rPh")
                --phonetic;
            else if (reader.name() == item)
                break;
        }
    }
    return text;
}

bool ReadSharedStrings(const std::string* xml, std::vector<std::string>& strings)
{
    strings.clear();
    if (!xml)
        return true;
    QXmlStreamReader reader(Bytes(*xml));
    while (!reader.atEnd()) {
        reader.readNext();
        // An item without text still adds an empty string, since cells refer to the strings by
        // position and a gap would shift all later ones.
        if (reader.isStartElement() && reader.name() == u"si")
            strings.push_back(Cp1251(ItemText(reader)));
    }
    return !reader.hasError();
}

}

bool Workbook::Load(const std::string& path, std::string& error)
{
    Package package;
    if (!ReadPackage(path, package, error))
        return false;
    // ReadPackage's own message is passed on as it is; the path is put before the reasons found
    // inside the package. It arrives in UTF-8 and has to match the message's code page 1251.
    if (Load(package, error))
        return true;
    error = "Книга \"" + text::Utf8ToCp1251(path) + "\": " + error;
    return false;
}

// Follows the links from the package to the workbook, and from there to the sheet and the shared
// strings. The result is built aside, so each early return leaves this workbook untouched.
bool Workbook::Load(const Package& package, std::string& error)
{
    const std::string damaged = "лист повреждён.";
    std::vector<Relationship> relationships;
    if (!ReadRelationships(package, "_rels/.rels", relationships)) {
        error = damaged;
        return false;
    }
    const Relationship* main = Find(relationships, OfficeDocumentType, {});
    // A package without the relationship is tried under the customary name. The part name is
    // copied out here because main points into the vector that is refilled below.
    const std::string workbookPart = main ? PartName("", main->target) : "xl/workbook.xml";
    const std::string* workbook = package.Find(workbookPart);
    if (!workbook) {
        error = "пакет не содержит книги.";
        return false;
    }

    // The first sheet of the workbook: its name and its relationship.
    std::string sheetName;
    std::string sheetId;
    {
        QXmlStreamReader reader(Bytes(*workbook));
        // Stops at the first <sheet> that has a relationship id; one without it is passed over.
        while (!reader.atEnd() && sheetId.empty()) {
            reader.readNext();
            if (!reader.isStartElement() || reader.name() != u"sheet")
                continue;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (attribute.qualifiedName() == u"name")
                    sheetName = Cp1251(attribute.value());
                else if (attribute.name() == u"id")
                    sheetId = attribute.value().toString().toStdString();
            }
        }
        if (reader.hasError() || sheetId.empty()) {
            error = "книга не содержит листов.";
            return false;
        }
    }
    if (!ReadRelationships(package, RelsOf(workbookPart), relationships)) {
        error = damaged;
        return false;
    }
    // Looked up by id alone; the type is not checked.
    const Relationship* sheetLink = Find(relationships, {}, sheetId);
    const std::string* sheet =
        sheetLink ? package.Find(PartName(workbookPart, sheetLink->target)) : nullptr;
    if (!sheet) {
        error = "пакет не содержит листа книги.";
        return false;
    }
    std::vector<std::string> shared;
    const Relationship* sharedLink = Find(relationships, SharedStringsType, {});
    if (!ReadSharedStrings(sharedLink ? package.Find(PartName(workbookPart, sharedLink->target))
                                      : nullptr,
                           shared)) {
        error = "общие строки книги повреждены.";
        return false;
    }

    auto read = std::make_unique<Impl>();
    read->sheetName = sheetName;
    QXmlStreamReader reader(Bytes(*sheet));
    int row = 0;
    int column = 0;
    bool fine = true;
    while (fine && !reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"row") {
            // Rows and cells without a number follow the one before them.
            if (attributes.hasAttribute(QLatin1String("r"))) {
                bool ok = false;
                const int number = attributes.value(QLatin1String("r")).toInt(&ok);
                // Row numbers must rise, so a repeated or earlier row is refused, and so is 0, as
                // row starts there.
                fine = ok && number > row && number <= MaximumRow;
                row = number;
            } else {
                fine = ++row <= MaximumRow;
            }
            // Makes the first cell without a name column 1 of the new row.
            column = 0;
            continue;
        }
        if (reader.name() != u"c")
            continue;
        if (attributes.hasAttribute(QLatin1String("r"))) {
            int cellRow = 0;
            // The cell must name the row it stands in. Columns need not rise: if a cell comes
            // twice, the later value replaces the earlier.
            fine = ParseCellName(attributes.value(QLatin1String("r")), cellRow, column)
                   && cellRow == row;
        } else {
            // Refuses a cell that comes before any row.
            fine = row > 0 && ++column <= MaximumColumn;
        }
        if (!fine)
            break;
        const QString type = attributes.value(QLatin1String("t")).toString();
        QString value;
        QString inlineText;
        bool hasValue = false;
        // Reads on to </c> and takes just the value or the inline text; a formula in <f> is passed
        // over and its last result in <v> is used.
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == u"c")
                break;
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"v") {
                value = reader.readElementText();
                hasValue = true;
            } else if (reader.name() == u"is") {
                inlineText = ItemText(reader);
                hasValue = true;
            }
        }
        // A cell with formatting alone leaves no entry, but column has already moved, so the next
        // unnamed cell lands to its right.
        if (!hasValue)
            continue;
        Impl::Cell cell;
        if (type == u"inlineStr") {
            cell.kind = Impl::Cell::Kind::Text;
            cell.text = Cp1251(inlineText);
        } else if (type == u"s") {
            bool ok = false;
            const qulonglong index = value.trimmed().toULongLong(&ok);
            // The index counts from 0: with two strings, 0 and 1 are accepted and 2 refuses the
            // workbook.
            fine = ok && index < shared.size();
            if (!fine)
                break;
            cell.kind = Impl::Cell::Kind::Text;
            cell.text = shared[static_cast<std::size_t>(index)];
        } else if (type == u"str" || type == u"e" || type == u"d") {
            cell.kind = Impl::Cell::Kind::Text;
            cell.text = Cp1251(value);
        } else if (type.isEmpty() || type == u"n" || type == u"b") {
            cell.kind = Impl::Cell::Kind::Number;
            fine = ParseNumber(value, cell.number);
        } else {
            fine = false;
        }
        if (fine)
            read->cells[{row, column}] = std::move(cell);
    }
    // atEnd() is also true after an XML error, so a sheet cut off in the middle leaves the loop
    // normally and is caught by hasError().
    if (!fine || reader.hasError()) {
        error = damaged;
        return false;
    }
    // Replaces the whole former state, so old fonts, widths, fills and charts go with the old
    // cells.
    d = std::move(read);
    return true;
}

}
