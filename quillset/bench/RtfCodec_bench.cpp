// A 5 MB rich-text document (Cyrillic paragraphs of mixed runs, two pictures) read and
// written through the RTF codec, beside QTextDocument's own HTML reading and writing of the
// same content, in the same run.
#include <quillset/RtfCodec.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times the RTF codec against Qt's HTML conversion on one shared document, which is built once on
// first use and then only read. Each benchmark fetches that content before its timed loop, so
// building it is not measured. The readers fill a fresh document on each pass, while the writers
// convert the shared one. Byte rates are counted in each format's own size in memory, so the times
// compare the two formats more directly than the rates do.
constexpr std::size_t RtfBytes = 5 * 1024 * 1024;

// The environment variable must be set before the application object exists, because Qt picks its
// platform plugin while constructing it. Later calls do nothing, as the static is already
// initialised.
void Prepare()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
        // static rather than locals of the lambda.
        static int argc = 1;
        static char name[] = "QuillsetRtf_bench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// Red and green are smooth gradients and blue is pseudo-random noise, which compresses poorly. The
// same seed gives the same picture on every run; the unsigned multiplication simply wraps around.
QImage Picture(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (seed >> 16) & 0xFF));
        }
    return image;
}

// The document, its RTF and its HTML, made once.
struct Content
{
    QTextDocument document;
    std::string rtf;
    QString html;
};

// Prepare finishes inside this initialiser, so at exit the content is destroyed before the
// application object it depends on.
const Content& TheContent()
{
    static const std::unique_ptr<Content> content = [] {
        Prepare();
        auto made = std::make_unique<Content>();
        QTextDocument& document = made->document;
        QTextCursor cursor(&document);
        QTextCharFormat plain;
        plain.setFontFamilies({QStringLiteral("Arial")});
        plain.setFontPointSize(10);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat italic = plain;
        italic.setFontItalic(true);
        italic.setForeground(QColor(0, 0, 160));
        QTextCharFormat large = plain;
        large.setFontPointSize(14);
        large.setFontUnderline(true);
        const QString words[] = {
            QStringLiteral(u"Договор поставки оборудования заключён "),
            QStringLiteral(u"между сторонами "),
            QStringLiteral(u"на условиях предоплаты, "),
            QStringLiteral(u"с отгрузкой со склада в Москве. "),
        };
        for (int picture = 0; picture < 2; ++picture) {
            const QString name = QStringLiteral("picture-%1").arg(picture);
            // The resource name must match the name given to the image format further down, since
            // that is how the document finds the picture.
            document.addResource(QTextDocument::ImageResource, QUrl(name),
                                 Picture(320, 240, 17u + picture));
        }
        int paragraph = 0;
        std::size_t length = 0;
        // The bound is 5242880 / 4 = 1310720 letters. Each pass counts a flat 120, so the loop
        // makes 10923 paragraphs and reaches both picture positions, 100 and 5000.
        while (length < RtfBytes / 4) {   // a Cyrillic letter takes four bytes as \'hh
            cursor.insertText(words[0], plain);
            cursor.insertText(words[1], bold);
            cursor.insertText(words[2], italic);
            cursor.insertText(words[3], large);
            cursor.insertText(QString::number(paragraph), plain);
            length += 120;
            if (paragraph == 100 || paragraph == 5000) {
                QTextImageFormat image;
                image.setName(QStringLiteral("picture-%1").arg(paragraph == 100 ? 0 : 1));
                image.setWidth(320);
                image.setHeight(240);
                cursor.insertImage(image);
            }
            cursor.insertBlock();
            ++paragraph;
        }
        made->rtf = quillset::WriteRtf(document);
        made->html = document.toHtml();
        return made;
    }();
    return *content;
}

void BM_ReadRtf(benchmark::State& state)
{
    const Content& content = TheContent();
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(quillset::ReadRtf(content.rtf, document));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.rtf.size()));
}

void BM_SetHtml(benchmark::State& state)
{
    const Content& content = TheContent();
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(content.html);
        benchmark::DoNotOptimize(document.characterCount());
    }
    // A QString holds UTF-16 units of two bytes, hence the factor.
    state.SetBytesProcessed(state.iterations() * content.html.size() * 2);
}

void BM_WriteRtf(benchmark::State& state)
{
    const Content& content = TheContent();
    for (auto _ : state)
        benchmark::DoNotOptimize(quillset::WriteRtf(content.document));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.rtf.size()));
}

void BM_ToHtml(benchmark::State& state)
{
    const Content& content = TheContent();
    for (auto _ : state)
        benchmark::DoNotOptimize(content.document.toHtml());
    state.SetBytesProcessed(state.iterations() * content.html.size() * 2);
}

}

BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToHtml)->Unit(benchmark::kMillisecond);
