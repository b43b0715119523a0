// Repository pictures and stored images.
#include "quorstores/StoredImages.h"
#include "quorstores/sBitmap.h"

#include <quillset/PictureFiles.h>
#include <quillset/SECImage.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <text/CaseRules.h>

#include <QBuffer>

#include <sqlext.h>

#include <cctype>
#include <string>

namespace {

// The GUID's 36 characters ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"), braces taken off;
// empty when the text is no GUID.
std::string GuidDigits(std::string text)
{
    text::Trim(text);
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return {};
    }
    return text;
}

// A text parameter over a buffer that lives as long as the parameter list.
void AddText(CArrayPointParam& params, const char* name, std::vector<char>& buffer,
             const std::string& value)
{
    buffer.assign(value.begin(), value.end());
    buffer.push_back(0);
    params.AddParam(name, reinterpret_cast<char**>(buffer.data()),
                    static_cast<SQLULEN>(buffer.size()), SQL_VARCHAR, SQL_PARAM_INPUT);
}

}

sBitmap* LoadBitmapFromDB(CDatabaseEx* database, const char* name, const char*,
                          const char* developerId)
{
    if (!database || !name || !developerId)
        return nullptr;
    const std::string developer = GuidDigits(developerId);
    if (developer.empty())
        return nullptr;
    try {
        CArrayPointParam params;
        std::vector<char> nameBuffer;
        std::vector<char> developerBuffer;
        AddText(params, "name", nameBuffer, name);
        AddText(params, "devid", developerBuffer, developer);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (!database->GetOneRecord("SELECT [data] FROM [dbo].[xImage] WHERE [name] = ? AND "
                                    "[DevId] = CAST(? AS uniqueidentifier)",
                                    row, &params, false)
            || row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
            return nullptr;
        std::vector<std::uint8_t> bytes;
        row[0]->m_varValue.GetData(bytes);
        auto picture = std::make_unique<sBitmap>();
        return picture->Load(bytes) ? picture.release() : nullptr;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return nullptr;
    } catch (const CException&) {
        return nullptr;
    }
}

std::unique_ptr<SECImage> GetImageFromArray(const std::vector<std::uint8_t>& bytes,
                                            const char* extension)
{
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<SECImage> image = CreateImageForReading(extension);
    if (!image)
        return nullptr;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return image->LoadImage(buffer) ? std::move(image) : nullptr;
}

bool ImageToArray(const SECImage* image, std::vector<std::uint8_t>& bytes)
{
    if (!image)
        return false;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image->SaveImage(buffer);
    bytes.assign(data.begin(), data.end());
    return !bytes.empty();
}
