// Feeds any bytes to the RTF reader, lays the document out and paints its top as a field
// would, and writes back what it read: none of it may read outside the bytes, recurse
// without bound, claim memory the bytes do not justify, or lay the text out endlessly or
// at a negative size, and what is written reads back without damage.
#include <quillset/RtfCodec.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// A rich-text field on a form.
constexpr QSize Field(600, 400);
// The pictures a field of that size shows: decoding more only repeats the image reader's
// rows, which their own reader's tests cover, and would slow every input down.
constexpr std::int64_t FieldPicturePixels = 1024 * 1024;

void LayOutAndPaint(QTextDocument& document)
{
    document.setTextWidth(Field.width());
    const QSizeF size = document.documentLayout()->documentSize();
    if (!(size.width() >= 0 && size.height() >= 0)) {
        std::fprintf(stderr, "the document lays out at %g x %g\n", size.width(), size.height());
        std::abort();
    }
    // One picture for every input: a new one would be a megabyte mapped and let go each time.
    static QImage field(Field, QImage::Format_RGB32);
    field.fill(Qt::white);
    QPainter painter(&field);
    document.drawContents(&painter, QRectF(QPointF(0, 0), Field));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<QGuiApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "QuillsetRtf";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    QTextDocument document;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quillset::ReadRtf(bytes, document, nullptr, FieldPicturePixels);
    LayOutAndPaint(document);
    const std::string written = quillset::WriteRtf(document);
    // What the writer gives is whole RTF, whatever the reader made of the input.
    QTextDocument again;
    std::string error;
    if (!quillset::ReadRtf(written, again, &error, FieldPicturePixels)) {
        std::fprintf(stderr, "the written text does not read back: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
