// Clipboard, drag-and-drop data and the text routines of the editors.
#include "quillset/TextUtilities.h"

#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <ui/QtText.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <cctype>
#include <cstring>
#include <memory>

namespace {

constexpr const char* DefaultSkipSet = "\a\b\f\r\n\t\v ";

bool InSet(char c, const char* set)
{
    return c != '\0' && set && std::strchr(set, c) != nullptr;
}

// Picture types an image reader may find in the data, most faithful first.
QImage DecodeImageFormats(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QStringLiteral("image/")))
            continue;
        QByteArray bytes = data.data(format);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QImage image;
        if (reader.read(&image) && !image.isNull())
            return image;
    }
    return {};
}

}

namespace quillset {

bool HasFormat(const QMimeData* data, int format)
{
    if (!data)
        return false;
    switch (format) {
    case CF_UNICODETEXT: return data->hasText();
    case CF_TEXT: return data->hasFormat(QString::fromLatin1(AnsiTextMime));
    case CF_OEMTEXT: return data->hasFormat(QString::fromLatin1(OemTextMime));
    case CF_HDROP:
        if (data->hasUrls())
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    return true;
        return false;
    case CF_BITMAP:
    case CF_DIB:
        if (data->hasImage())
            return true;
        for (const QString& f : data->formats())
            if (f.startsWith(QStringLiteral("image/")))
                return true;
        return false;
    default: return false;
    }
}

std::string PathExtension(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path
                                                                  : path.substr(slash + 1);
    const std::size_t point = name.rfind('.');
    return point == std::string_view::npos ? std::string() : std::string(name.substr(point));
}

}

bool GetOleText(const QMimeData* data, std::string& text, int format)
{
    text.clear();
    if (!quillset::HasFormat(data, format))
        return false;
    auto upToZero = [](const QByteArray& bytes) {
        const int zero = bytes.indexOf('\0');
        return std::string(bytes.constData(), zero < 0 ? bytes.size() : zero);
    };
    switch (format) {
    case CF_UNICODETEXT:
        text = ui::FromQString(data->text());
        break;
    case CF_TEXT:
        text = upToZero(data->data(QString::fromLatin1(quillset::AnsiTextMime)));
        break;
    case CF_OEMTEXT:
        text = text::CodePageToCp1251(
            upToZero(data->data(QString::fromLatin1(quillset::OemTextMime))),
            text::CodePage::Oem866);
        break;
    default: {
        // A file list or a picture has no text of its own here.
        return false;
    }
    }
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return true;
}

bool SetOleText(QMimeData& source, std::string_view text)
{
    if (text.empty())
        return false;
    source.setText(ui::ToQString(text));
    return true;
}

bool SaveTextToClipboard(const char* text)
{
    if (!text || !*text)
        return false;
    auto data = std::make_unique<QMimeData>();
    if (!SetOleText(*data, text))
        return false;
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool ReadTextFromClipboard(std::string& text)
{
    text.clear();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    for (int format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
        if (GetOleText(data, text, format))
            return true;
    return false;
}

bool GetOleBitmap(const QMimeData* data, QImage& bitmap)
{
    if (!data)
        return false;
    QImage image;
    if (data->hasImage())
        image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        image = DecodeImageFormats(*data);
    if (image.isNull())
        return false;
    bitmap = image;
    return true;
}

bool GetFileList(const QMimeData* data, std::vector<std::string>& files)
{
    if (!quillset::HasFormat(data, CF_HDROP))
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(ui::FromQString(url.toLocalFile()));
    return true;
}

bool GetFirsFileExt(const std::vector<std::string>& files, const char* const* extensions,
                    std::string* name, bool negate)
{
    for (const std::string& file : files) {
        std::string ext = quillset::PathExtension(file);
        if (!ext.empty())
            ext.erase(0, 1);
        bool listed = false;
        for (const char* const* e = extensions; e && *e; ++e)
            if (text::EqualNoCase(ext, *e)) {
                listed = true;
                break;
            }
        if (listed != negate) {
            if (name)
                *name = file;
            return true;
        }
    }
    return false;
}

const char* const NonTextExtensions[] = {"dib", "pcx", "tif", "tga", "bmp", "jpg", "gif",
                                         "bin", "exe", "doc", "dll", "drv", "dot", nullptr};

bool IsNeedCorrectNextLineChars(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            return true;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return true;
    }
    return false;
}

bool CorrectNextLineChars(std::string& text)
{
    if (!IsNeedCorrectNextLineChars(text))
        return false;
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    text.swap(out);
    return true;
}

bool IsWordLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
        return std::isalpha(u) != 0;
    // А..я and Ё, ё of code page 1251.
    return u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

bool GetWordInString(const char* text, std::string& word, const char** end,
                     const CWordInStringProp* rules)
{
    word.clear();
    if (!text)
        return false;
    const char* starts = rules ? rules->wordStartChars : nullptr;
    const char* middles = rules ? rules->wordChars : nullptr;
    const char* p = text;
    while (*p && !IsWordLetter(*p) && !InSet(*p, starts))
        ++p;
    if (!*p) {
        if (end)
            *end = p;
        return false;
    }
    const char* first = p;
    while (*p && (IsWordLetter(*p) || InSet(*p, starts) || InSet(*p, middles)))
        ++p;
    word.assign(first, p);
    if (end)
        *end = p;
    return !word.empty();
}

const char* PassChars(const char* text, const char* set)
{
    if (!text)
        return nullptr;
    const char* skip = set ? set : DefaultSkipSet;
    while (InSet(*text, skip))
        ++text;
    return text;
}

bool FirstDifferText(const char* a, const char* b, const char*& pa, const char*& pb,
                     const char* set)
{
    pa = a ? a : "";
    pb = b ? b : "";
    for (;;) {
        if (!set) {
            pa = PassChars(pa, DefaultSkipSet);
            pb = PassChars(pb, DefaultSkipSet);
        }
        if (!*pa)
            return *pb != '\0';
        if (*pa != *pb)
            return true;
        ++pa;
        ++pb;
    }
}

void StringTokenToArray(const char* text, std::vector<std::string>& array,
                        const char* separators)
{
    if (!text)
        return;
    const char* seps = separators ? separators : " ,\t\n";
    std::string piece;
    for (const char* p = text;; ++p) {
        if (!*p || std::strchr(seps, *p)) {
            if (!piece.empty())
                array.push_back(piece);
            piece.clear();
            if (!*p)
                break;
        } else {
            piece += *p;
        }
    }
}
