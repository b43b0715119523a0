// Picture files: the kind by extension first, then by content.
#include "quillset/PictureFiles.h"

#include "quillset/TextUtilities.h"

#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QFile>

#include <string>

namespace {

template <class Kind>
std::unique_ptr<SECImage> Make()
{
    return std::make_unique<Kind>();
}

struct KindOfExtension
{
    const char* ext;
    std::unique_ptr<SECImage> (*make)();
};

// The extensions a file name is read by, in the order they are tried.
constexpr KindOfExtension ReadKinds[] = {
    {".dib", Make<SECDib>},  {".gif", Make<SECGif>},     {".pcx", Make<SECPcx>},
    {".tif", Make<SECTiff>}, {".tga", Make<SECTarga>},   {".bmp", Make<SECDib>},
    {".jpg", Make<SECJpeg>},
};

// The kinds an extension saves as; "gif" has none, for want of a writer.
constexpr KindOfExtension SaveKinds[] = {
    {"dib", Make<SECDib>},     {"gif", nullptr},        {"pcx", Make<SECPcx>},
    {"tif", Make<SECTiff>},    {"tga", Make<SECTarga>}, {"bmp", Make<SECDib>},
    {"jpg", Make<SECJpeg>},
};

}

std::unique_ptr<SECImage> LoadImageFile(const char* path)
{
    if (!path || !*path)
        return nullptr;
    const std::string ext = quillset::PathExtension(path);
    for (const KindOfExtension& kind : ReadKinds)
        if (text::EqualNoCase(ext, kind.ext)) {
            std::unique_ptr<SECImage> image = kind.make();
            if (image->LoadImage(path))
                return image;
            break;
        }
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return SECImage::ParseImage(file);
}

std::unique_ptr<SECImage> CreateImageByExtFile(const char* ext)
{
    if (!ext)
        return nullptr;
    for (const KindOfExtension& kind : SaveKinds)
        if (text::EqualNoCase(ext, kind.ext))
            return kind.make ? kind.make() : nullptr;
    return nullptr;
}

std::unique_ptr<SECImage> CreateImageForReading(const char* ext)
{
    if (!ext)
        return nullptr;
    for (const KindOfExtension& kind : ReadKinds)
        if (text::EqualNoCase(ext, kind.ext + 1))
            return kind.make();
    return nullptr;
}
