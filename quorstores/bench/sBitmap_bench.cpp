// 1,000 stored pictures of 16 by 16 to 48 by 48, half BMP and half ICO files, loaded by
// sBitmap with their small copy and image list entry, beside Qt's own reading of the same
// bytes, in the same run.
#include <quorstores/sBitmap.h>

#include <testing/DibImageWriter.h>

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using testsupport::dib::Bytes;

// The application is built once, on the first call, and lives until the process exits; later calls
// change nothing. QPixmap needs it, so each benchmark calls this before its timed loop.
void Prepare()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QGuiApplication keeps references to the argument count and array, so they have to live
        // as long as it does; locals of the lambda would dangle.
        static int argc = 1;
        static char name[] = "QuorStoresPictures_bench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// Built on the first call and shared by the benchmarks, which call it before timing starts, so
// making the files is not measured.
const std::vector<Bytes>& Pictures()
{
    static const std::vector<Bytes> pictures = [] {
        std::vector<Bytes> all;
        const int sizes[] = {16, 24, 32, 48};
        // The index fixes size, format and depth together: 0 is a 16-pixel 8-bit BMP, 1 a 24-pixel
        // 32-bit ICO, 2 a 32-pixel 24-bit BMP, 3 a 48-pixel 8-bit ICO. Sizes 16 and 32 therefore
        // occur only as BMP, 24 and 48 only as ICO.
        for (int i = 0; i < 1000; ++i) {
            const int size = sizes[i % 4];
            QImage picture = testsupport::dib::Pattern(size, size, 16);
            if (i % 2 == 0) {
                all.push_back(testsupport::dib::MakeBitmapFile(picture, {i % 4 == 0 ? 8 : 24}));
            } else {
                picture.setPixel(0, size - 1, 0);
                all.push_back(testsupport::dib::MakeIconFile(
                    {testsupport::dib::MakeIconImage(picture, {i % 3 == 0 ? 8 : 32})},
                    {QSize(size, size)}));
            }
        }
        return all;
    }();
    return pictures;
}

void BM_sBitmapLoadSmallCopyAndImageList(benchmark::State& state)
{
    Prepare();
    const std::vector<Bytes>& pictures = Pictures();
    for (auto _ : state) {
        std::vector<QPixmap> list;
        for (const Bytes& bytes : pictures) {
            sBitmap picture;
            if (!picture.Load(bytes))
                state.SkipWithError("a picture did not load");
            benchmark::DoNotOptimize(picture.GetBMP16());
            picture.AddToImageList(list, 16, 16, sBitmap::FindMaskColor);
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(pictures.size()));
}
// The reported time is for one pass over the whole set, not for one picture; the item rate counts
// pictures.
BENCHMARK(BM_sBitmapLoadSmallCopyAndImageList)->Unit(benchmark::kMillisecond);

void BM_sBitmapLoad(benchmark::State& state)
{
    Prepare();
    const std::vector<Bytes>& pictures = Pictures();
    for (auto _ : state)
        for (const Bytes& bytes : pictures) {
            sBitmap picture;
            benchmark::DoNotOptimize(picture.Load(bytes));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(pictures.size()));
}
BENCHMARK(BM_sBitmapLoad)->Unit(benchmark::kMillisecond);

void BM_QImageLoadFromData(benchmark::State& state)
{
    Prepare();
    const std::vector<Bytes>& pictures = Pictures();
    for (auto _ : state) {
        // The index is needed for the format name: even entries are BMP and odd ones ICO, which
        // must match the order Pictures() builds.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            QImage image;
            image.loadFromData(pictures[i].data(), static_cast<int>(pictures[i].size()),
                               i % 2 == 0 ? "BMP" : "ICO");
            // constBits does not detach the image, so no pixel copy is added to the time.
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(pictures.size()));
}
BENCHMARK(BM_QImageLoadFromData)->Unit(benchmark::kMillisecond);

}
