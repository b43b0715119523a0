// Stored menu pictures.
#include "dropline/MenuPicture.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <stockroom/CRecModuleIco.h>

namespace dropline {

namespace {

constexpr int PictureSize = 16;

QImage IconPicture(ui::ByteSpan bytes)
{
    ui::IconDirectory directory;
    if (!ui::ReadIconDirectory(bytes, directory) || directory.entries.empty())
        return {};
    const ui::ByteSpan dib = ui::IconImageBytes(bytes, directory.entries.front());
    ui::DibHeader header;
    if (dib.empty() || !ui::ReadDibHeader(dib, header))
        return {};
    return ui::DecodeDib(dib, header, header.packedPixelOffset, ui::DibRows::IconWithoutMask);
}

}

QImage DecodeMenuPicture(ui::ByteSpan bytes)
{
    QImage image;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        image = ui::DecodeBitmapFile(bytes, ui::BitmapRows::FileHeaderOffset);
    else if (bytes.size() >= 4 && bytes[2] == 1 && bytes[3] == 0)
        image = IconPicture(bytes);
    if (image.isNull())
        return {};
    return image.scaled(PictureSize, PictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage LoadMenuPicture(CDatabaseEx* database, const std::string& name,
                       const std::string& developerId)
{
    if (!database || name.empty() || !CRecModuleIco::IsDeveloperId(developerId))
        return {};
    try {
        CRecModuleIco picture(database);
        picture.m_name = name;
        picture.m_developer = developerId;
        picture.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        QImage image;
        if (!picture.IsEOF() && !picture.IsFieldNull(&picture.m_data))
            image = DecodeMenuPicture(picture.m_data);
        picture.Close();
        return image;
    } catch (const CDBException& e) {
        // A lost link ends the program there, once; its exception stops here, since pictures
        // are read from refreshes inside the event loop, which no exception may cross.
        try {
            FatalDBError(e);
        } catch (const std::exception&) { }
    } catch (const CException&) {
        // A picture that cannot be read is left out; the next refresh asks again.
    }
    return {};
}

}
