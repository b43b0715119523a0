// Picture files: the kind by extension first, then by content.
#include "quillset/PictureFiles.h"

#include "QuillsetResources_p.h"
#include "quillset/TextUtilities.h"

#include <text/CaseRules.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <string>

namespace {

// Chooses picture classes by file extension and gathers lists of picture paths. Two tables pair
// extensions with instances of Make, one for reading and one for saving. LoadImageFile returns a
// loaded picture, while the two Create functions return a new object with nothing loaded yet; all
// three give null when they have no result. The list functions replace the contents of the
// caller's vector.
template <class Kind>
std::unique_ptr<SECImage> Make()
{
    return std::make_unique<Kind>();
}

// ReadKinds writes ext with its dot and SaveKinds without, so each lookup must match its table's
// form. A null make marks an extension that is known but cannot be saved.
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
            // A failed load leaves the loop for the content test below, so a GIF misnamed a.jpg
            // can still be recognised by its bytes. An extension outside the table, such as .jpeg,
            // gets there too.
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
    // Adding 1 skips the dot in the table: "jpg" matches ".jpg", while an argument of ".jpg" finds
    // nothing.
    for (const KindOfExtension& kind : ReadKinds)
        if (text::EqualNoCase(ext, kind.ext + 1))
            return kind.make();
    return nullptr;
}

void ReadListFiles(const char* pattern, std::vector<std::string>& files)
{
    files.clear();
    if (!pattern || !*pattern)
        return;
    const QFileInfo where(ui::ToQString(pattern));
    QDir folder = where.dir();
    folder.setNameFilters({where.fileName()});
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    // The order of the result is unspecified, so a caller that needs one must sort.
    folder.setSorting(QDir::Unsorted);
    for (const QFileInfo& match : folder.entryInfoList())
        files.push_back(ui::FromQString(match.absoluteFilePath()));
}

void ReadListFilesDlg(std::vector<std::string>& files, const char* filter)
{
    // Cleared before the dialog opens, so cancelling returns an empty list rather than the old
    // one.
    files.clear();
    // Must precede LoadString, which fetches the default filter when the caller gives none.
    CSetResourceHandle resources(&quillset::Resources());
    const std::string own = filter && *filter ? std::string(filter) : ui::LoadString(18271);
    QFileDialog dialog(ui::MainWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(ui::QtFilterOf(own));
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& chosen : dialog.selectedFiles())
        files.push_back(ui::FromQString(chosen));
}
