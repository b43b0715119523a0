// Feeds any bytes to the picture kit's loaders: damaged or lying BMP and ICO bytes must give
// false or a null picture, never a read outside them.
#include <quorkit/CBitmapEx.h>

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Pictures need the GUI application; the fuzzing programs have none of their own.
    static int argc = 1;
    static char name[] = "QuorKitPictures";
    static char* argv[] = {name, nullptr};
    static const bool platform = ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    static QGuiApplication application(argc, argv);
    (void)platform;

    const std::vector<std::uint8_t> bytes(data, data + size);
    CBitmapEx picture;
    picture.LoadBMP(bytes);
    picture.LoadICO(bytes);
    picture.Load(bytes);
    picture.SetSize(8, 8, true);
    LoadICOFromArray(bytes);
    return 0;
}
