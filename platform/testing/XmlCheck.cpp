// XML checks of the tests on Qt's stream reader.
#include "testing/XmlCheck.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace testsupport {

// Both functions pull tokens until atEnd(), which also turns true at a parse error; only the first
// reports that error, the second returns what it gathered.
bool IsWellFormedXml(const std::string& utf8, std::string& error)
{
    QXmlStreamReader reader(QByteArray::fromStdString(utf8));
    bool root = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            root = true;
    }
    // Checked before `root`, since "<a><b></a>" sets `root` and still fails.
    if (reader.hasError()) {
        error = reader.errorString().toStdString() + " (line "
                + std::to_string(reader.lineNumber()) + ")";
        return false;
    }
    if (!root)
        error = "no element";
    return root;
}

std::vector<std::string> XmlElementTexts(const std::string& utf8, const std::string& localName)
{
    std::vector<std::string> texts;
    QXmlStreamReader reader(QByteArray::fromStdString(utf8));
    const QString name = QString::fromStdString(localName);
    while (!reader.atEnd()) {
        // Matches the name without its prefix; readElementText consumes nested elements, so
        // "<a>x<a>y</a></a>" gives one text for "a", "xy".
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            texts.push_back(reader.readElementText(QXmlStreamReader::IncludeChildElements)
                                .toStdString());
    }
    return texts;
}

}
