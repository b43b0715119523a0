// Scanner frames into pictures, and the library's test device: its list, the default and the
// chosen source, scans of its modes, a cancelled scan and a configuration without devices.
#include <scanner/Twain.h>
#include <testing/ModalDriver.h>
#include <testing/TestScanner.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using scanner::Frame;
using scanner::FrameFormat;

Frame MakeFrame(FrameFormat format, int bytesPerLine, int pixels, int lines, int depth,
                std::vector<std::uint8_t> bytes)
{
    // The values go in by position, in the order Frame declares its members. Four ints stand in a
    // row, so reordering them in Frame would still compile here and silently swap, say, pixels and
    // lines.
    return Frame{format, bytesPerLine, pixels, lines, depth, std::move(bytes)};
}

// 16-bit samples as a frame carries them: the bytes are copied as they lie in memory, so they keep
// this machine's byte order. Words({0, 0xFFFF}) gives 4 bytes, one line of two grey pixels.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words)
{
    std::vector<std::uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

TEST(ScannerFrames, EachFormatAndDepthGivesItsPixels)
{
    struct Case
    {
        const char* name;
        std::vector<Frame> frames;
        QImage::Format format;
        QSize size;
        // Only this pixel is compared, which is why one frame appears in several cases with
        // another position.
        QPoint at;
        QColor expected;
    };
    // Frame values are bytes a line, pixels, lines, depth. "short bytes" announces 5 lines but
    // holds 5 bytes at 2 a line, so 5 / 2 = 2 whole lines remain and pixel (0, 1) is the third
    // byte, 3. In the 1-bit grey cases the ninth pixel is the top bit of the second byte.
    const std::vector<Case> cases = {
        {"grey 8", {MakeFrame(FrameFormat::Gray, 2, 2, 2, 8, {0, 10, 20, 30})},
         QImage::Format_Grayscale8, {2, 2}, {1, 1}, QColor(30, 30, 30)},
        // A line padded to 2 bytes; 1 is black.
        {"grey 1, first pixel black",
         {MakeFrame(FrameFormat::Gray, 2, 9, 1, 1, {0b1000'0000, 0b1000'0000})},
         QImage::Format_Grayscale8, {9, 1}, {0, 0}, QColor(0, 0, 0)},
        {"grey 1, second pixel white",
         {MakeFrame(FrameFormat::Gray, 2, 9, 1, 1, {0b1000'0000, 0b1000'0000})},
         QImage::Format_Grayscale8, {9, 1}, {1, 0}, QColor(255, 255, 255)},
        {"grey 1, ninth pixel black",
         {MakeFrame(FrameFormat::Gray, 2, 9, 1, 1, {0b1000'0000, 0b1000'0000})},
         QImage::Format_Grayscale8, {9, 1}, {8, 0}, QColor(0, 0, 0)},
        {"grey 16", {MakeFrame(FrameFormat::Gray, 4, 2, 1, 16, Words({0, 0xFFFF}))},
         QImage::Format_Grayscale16, {2, 1}, {1, 0}, QColor(255, 255, 255)},
        {"colour 8", {MakeFrame(FrameFormat::Rgb, 6, 2, 1, 8, {1, 2, 3, 200, 100, 50})},
         QImage::Format_RGB888, {2, 1}, {1, 0}, QColor(200, 100, 50)},
        {"colour 16",
         {MakeFrame(FrameFormat::Rgb, 6, 1, 1, 16, Words({0xFFFF, 0, 0x8080}))},
         QImage::Format_RGBX64, {1, 1}, {0, 0}, QColor(255, 0, 128)},
        // Three bits a pixel: red and blue of the first pixel set.
        {"colour 1", {MakeFrame(FrameFormat::Rgb, 1, 2, 1, 1, {0b1010'0000})},
         QImage::Format_RGB888, {2, 1}, {0, 0}, QColor(255, 0, 255)},
        // Lines not known in advance: the bytes tell, a part line left out.
        {"unknown lines", {MakeFrame(FrameFormat::Gray, 1, 1, -1, 8, {5, 6, 7})},
         QImage::Format_Grayscale8, {1, 3}, {0, 2}, QColor(7, 7, 7)},
        {"short bytes", {MakeFrame(FrameFormat::Gray, 2, 2, 5, 8, {1, 2, 3, 4, 5})},
         QImage::Format_Grayscale8, {2, 2}, {0, 1}, QColor(3, 3, 3)},
        {"three passes",
         {MakeFrame(FrameFormat::Red, 1, 1, 1, 8, {10}),
          MakeFrame(FrameFormat::Green, 1, 1, 1, 8, {20}),
          MakeFrame(FrameFormat::Blue, 1, 1, 1, 8, {30})},
         QImage::Format_RGB888, {1, 1}, {0, 0}, QColor(10, 20, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = scanner::FramesImage(c.frames);
        // A null image ends the test here, since the checks below would read a pixel from it; the
        // trace above names the case.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.size(), c.size);
        // QColor holds 16 bits a channel and widens an 8-bit value by 0x101, so 128 becomes 0x8080
        // and equals the 16-bit sample exactly.
        EXPECT_EQ(image.pixelColor(c.at).toRgb(), c.expected);
    }
}

TEST(ScannerFrames, FramesThatMakeNoPictureGiveANullImage)
{
    // Each entry breaks one rule and keeps to the others where it can. At depth 4 two pixels do
    // fit the one byte, so only the depth is at fault; one RGB pixel of 8 bits needs 3 bytes while
    // its line has 2.
    const std::vector<std::pair<const char*, std::vector<Frame>>> cases = {
        {"none", {}},
        {"no bytes", {MakeFrame(FrameFormat::Gray, 2, 2, 2, 8, {})}},
        {"depth 4", {MakeFrame(FrameFormat::Gray, 1, 2, 1, 4, {0xFF})}},
        {"line shorter than its pixels", {MakeFrame(FrameFormat::Rgb, 2, 1, 1, 8, {1, 2})}},
        {"no pixels", {MakeFrame(FrameFormat::Gray, 1, 0, 1, 8, {1})}},
        {"a pass missing",
         {MakeFrame(FrameFormat::Red, 1, 1, 1, 8, {1}), MakeFrame(FrameFormat::Blue, 1, 1, 1, 8, {1})}},
        {"passes of two widths",
         {MakeFrame(FrameFormat::Red, 2, 2, 1, 8, {1, 1}),
          MakeFrame(FrameFormat::Green, 1, 1, 1, 8, {1}),
          MakeFrame(FrameFormat::Blue, 2, 2, 1, 8, {1, 1})}},
    };
    for (const auto& [name, frames] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(scanner::FramesImage(frames).isNull());
    }
}

// Each test configures the library's test device.
class ScannerDevice : public ::testing::Test
{
protected:
    // The tests call this while their scanner's manager is closed, so that the next opening finds
    // the new configuration.
    static void Configure(const std::string& backends, const std::string& settings = {})
    {
        testsupport::ConfigureTestScanner(backends, settings);
    }
};

// Keeps what a scan reported. The members need no lock: both overrides run on the interface
// thread, which is the test's own while it waits in qWaitFor.
class RecordingScanner : public scanner::CTwain
{
public:
    QImage picture;
    // Set by a failed scan and not cleared by Scan, so a test that scans again after a failure
    // resets it first.
    bool failed = false;
    bool cancelled = false;
    std::string message;
    // Counts endings of either kind, so a wait for it ends for a failed scan as well.
    int ends = 0;

    bool Scan()
    {
        // Cleared before the scan starts, or the ending of an earlier scan would satisfy the wait
        // at once.
        ends = 0;
        if (!BeginAcquire())
            return false;
        // The wait must run the event loop, because the worker's end is delivered to this thread
        // as an event. True means only that the scan ended; whether it failed stands in the
        // members.
        return QTest::qWaitFor([this] { return ends > 0; }, 30000);
    }

protected:
    void OnPicture(const QImage& image) override
    {
        picture = image;
        ++ends;
    }
    void OnScanFailed(bool wasCancelled, const std::string& text) override
    {
        message = text;
        failed = true;
        cancelled = wasCancelled;
        ++ends;
    }
};

TEST_F(ScannerDevice, ScansOfEachModeGiveAPictureOfTheDevicesSize)
{
    struct Case
    {
        const char* settings;
        QImage::Format format;
    };
    // Depth 1 is expected as 8-bit grey, the same as depth 8, and three passes of one colour each
    // as the same RGB format as a single colour frame.
    const Case cases[] = {
        {"mode Gray\ndepth 8\n", QImage::Format_Grayscale8},
        {"mode Gray\ndepth 1\n", QImage::Format_Grayscale8},
        {"mode Gray\ndepth 16\n", QImage::Format_Grayscale16},
        {"mode Color\ndepth 8\ntest-picture \"Color pattern\"\n", QImage::Format_RGB888},
        {"mode Color\ndepth 16\n", QImage::Format_RGBX64},
        {"mode Color\ndepth 8\nthree-pass true\n", QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Configure("test\n", c.settings);
        RecordingScanner device;
        ASSERT_TRUE(device.Scan());
        EXPECT_FALSE(device.failed);
        EXPECT_EQ(device.picture.format(), c.format);
        // 80 × 100 mm at 50 dots an inch.
        EXPECT_EQ(device.picture.size(), QSize(157, 196));
        // Holds for the three-pass scan too, so both counters have to cover the same passes.
        EXPECT_EQ(device.BytesRead(), device.BytesExpected());
        // A second scan on the open source starts anew.
        device.picture = {};
        // The picture was emptied just before, so the size below can only come from this scan.
        ASSERT_TRUE(device.Scan());
        // 80 / 25.4 × 50 is 157.4 and 100 / 25.4 × 50 is 196.8; both are cut to whole pixels.
        EXPECT_EQ(device.picture.size(), QSize(157, 196));
        device.CloseSourceManager();
        EXPECT_FALSE(device.IsSourceManagerOpen());
    }
}

TEST_F(ScannerDevice, WithoutDevicesNoSourceOpensAndNoScanStarts)
{
    Configure("");
    RecordingScanner device;
    // With no backends the library still starts and the manager opens; only the calls that need a
    // device fail.
    EXPECT_TRUE(device.TwainAvailable());
    EXPECT_TRUE(device.OpenSourceManager());
    EXPECT_TRUE(device.Devices().empty());
    EXPECT_FALSE(device.OpenDefaultSource());
    EXPECT_FALSE(device.BeginAcquire());
    // Has to return without showing its list, as no driver is set up here to close a modal dialog.
    EXPECT_FALSE(device.SelectSource());
    EXPECT_TRUE(device.CloseSourceManager());
    EXPECT_FALSE(device.CloseSourceManager());
}

TEST_F(ScannerDevice, ACancelledScanEndsAsCancelledAndTheNextOneScans)
{
    Configure("test\n", testsupport::SlowTestScan);
    RecordingScanner device;
    ASSERT_TRUE(device.BeginAcquire());
    // Refused while the first scan runs, and the first one has to go on undisturbed.
    EXPECT_FALSE(device.BeginAcquire());
    // Waiting for the first bytes makes the cancel land in the middle of the reading and not
    // before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.BytesRead() > 0; }, 10000));
    // Only asks for the stop; the scan ends later, through OnScanFailed, so the test waits for
    // that.
    device.CancelAcquire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.ends > 0; }, 10000));
    EXPECT_TRUE(device.failed);
    EXPECT_TRUE(device.cancelled);
    EXPECT_TRUE(device.picture.isNull());
    EXPECT_FALSE(device.IsAcquiring());

    // The manager is closed first, so that the scan below starts the library again with the quick
    // configuration.
    device.CloseSourceManager();
    Configure("test\n");
    device.failed = false;
    ASSERT_TRUE(device.Scan()) << device.message << " ends " << device.ends << " acquiring "
                               << device.IsAcquiring();
    EXPECT_FALSE(device.failed);
    EXPECT_EQ(device.picture.size(), QSize(157, 196));
}

TEST_F(ScannerDevice, AScannerDestroyedWhileScanningStopsItsScan)
{
    Configure("test\n", testsupport::SlowTestScan);
    auto device = std::make_unique<RecordingScanner>();
    ASSERT_TRUE(device->BeginAcquire());
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->BytesRead() > 0; }, 10000));
    // The derived members are destroyed before the base destructor stops the worker, so an ending
    // that arrives late has no object left to report to.
    device.reset();
    // Nothing the worker sent arrives at the object that is gone.
    QTest::qWait(50);
}

TEST_F(ScannerDevice, TheChosenSourceIsTheDefaultForTheRestOfTheRun)
{
    Configure("test\n");
    RecordingScanner device;
    const std::vector<scanner::Device> devices = device.Devices();
    ASSERT_EQ(devices.size(), 2u);
    // The first device listed is the default before any choice, so choosing the second below is a
    // real change.
    EXPECT_EQ(devices[0].name, "test:0");

    testsupport::ModalDriver driver;
    QStringList shown;
    // Registered before SelectSource, which does not return until its dialog is closed.
    driver.HandleDialog<QDialog>([&shown](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("scannerSources"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        list->setCurrentRow(1);
        // Saving a picture does not create missing directories.
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/scan-source.png")));
        dialog.accept();
    });
    ASSERT_TRUE(device.SelectSource());
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("(test:1)")));
    // The choice is static, so it belongs to the process and outlives this scanner object.
    EXPECT_EQ(scanner::CTwain::ChosenSource(), "test:1");

    // Cancelled: the choice stays.
    driver.HandleDialog<QDialog>([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(device.SelectSource());
    EXPECT_EQ(scanner::CTwain::ChosenSource(), "test:1");
    EXPECT_TRUE(device.OpenDefaultSource());
    ASSERT_TRUE(device.Scan());
    EXPECT_FALSE(device.picture.isNull());
}

}
