// Feeds any bytes to the RTF reader and writes back what it read: neither may read outside
// the bytes, recurse without bound or claim memory the bytes do not justify.
#include <quillset/RtfCodec.h>

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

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
    const std::string written = quillset::WriteRtf(document);
    QTextDocument again;
    quillset::ReadRtf(written, again);
    return 0;
}
