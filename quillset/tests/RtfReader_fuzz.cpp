// Feeds any bytes to the RTF reader, lays the document out and paints its top as a field
// would, and writes back what it read: none of it may read outside the bytes, recurse
// without bound, claim memory the bytes do not justify, or lay the text out endlessly or
// at a negative size.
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

void LayOutAndPaint(QTextDocument& document)
{
    document.setTextWidth(Field.width());
    const QSizeF size = document.documentLayout()->documentSize();
    if (!(size.width() >= 0 && size.height() >= 0)) {
        std::fprintf(stderr, "the document lays out at %g x %g\n", size.width(), size.height());
        std::abort();
    }
    QImage field(Field, QImage::Format_RGB32);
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
    quillset::ReadRtf(bytes, document);
    LayOutAndPaint(document);
    const std::string written = quillset::WriteRtf(document);
    QTextDocument again;
    quillset::ReadRtf(written, again);
    LayOutAndPaint(again);
    return 0;
}
