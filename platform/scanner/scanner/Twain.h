// Scanning through the system's scanner access library: its device list, one device opened
// at a time, a scan run on a worker thread whose picture reaches the interface thread, and
// the frames the devices send turned into a QImage.
#pragma once
#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace scanner {

// One frame as a device describes it: a grey or colour picture whole, or one colour of a
// picture sent in three passes.
enum class FrameFormat { Gray, Rgb, Red, Green, Blue };

struct Frame
{
    FrameFormat format = FrameFormat::Gray;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0;      // -1 when the device did not know: the bytes then tell
    int depth = 8;      // bits a sample: 1, 8 or 16
    std::vector<std::uint8_t> bytes;
};

// The picture of a scan's frames: grey at 1 bit (1 is black) or 8 bits as an 8-bit grey
// image, at 16 bits (samples in this machine's byte order) as a 16-bit grey one; colour at
// 1 or 8 bits as 24-bit RGB, at 16 bits as 64-bit RGBX. Three frames of one colour each
// make one colour picture. A null image for frames that do not make a picture (no bytes,
// a depth the library does not send, passes of different sizes).
QImage FramesImage(const std::vector<Frame>& frames);

struct Device
{
    std::string name;    // what the library opens it by
    std::string vendor;
    std::string model;
    std::string type;
};

class CTwain
{
public:
    CTwain();
    // Stops a scan under way and waits for its thread, then closes source and manager.
    virtual ~CTwain();
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    // True when the scanner library starts (it is closed again unless the manager was
    // open before).
    bool TwainAvailable();
    bool OpenSourceManager(QWidget* parent = nullptr);
    // The device chosen in this run (SelectSource), else the first the library lists.
    bool OpenDefaultSource();
    void CloseSource();
    // Closes the source too; false when the manager was not open.
    bool CloseSourceManager(QWidget* parent = nullptr);
    bool IsSourceManagerOpen() const { return m_managerOpen; }
    bool IsSourceOpen() const { return m_source != nullptr; }
    // The open source's name; empty when none is open.
    const std::string& SourceName() const { return m_sourceName; }

    // The devices the library finds (the manager opened for it when it was not).
    std::vector<Device> Devices();
    // A modal list of the devices; the one chosen is this run's default source (the open
    // source closed when it is another). False when cancelled or when there are none.
    bool SelectSource(QWidget* parent = nullptr);
    // The device SelectSource chose in this process; empty before.
    static std::string ChosenSource();

    // Starts a scan on the default source (manager and source opened as needed) on a
    // worker thread; OnPicture or OnScanFailed runs on the interface thread when it ends.
    // False when no scan could start or one is under way.
    bool BeginAcquire(QWidget* parent = nullptr);
    bool IsAcquiring() const { return m_acquiring.load(); }
    // Asks the scan to stop before its next read; it then ends as failed (cancelled).
    void CancelAcquire();
    // Of the scan under way: the bytes read, and those expected (0 while unknown).
    std::int64_t BytesRead() const { return m_bytesRead.load(); }
    std::int64_t BytesExpected() const { return m_bytesExpected.load(); }

protected:
    // The interface thread, once a scan has ended. The default keeps nothing.
    virtual void OnPicture(const QImage& picture);
    // `cancelled` when CancelAcquire stopped it; `message` the library's words otherwise.
    virtual void OnScanFailed(bool cancelled, const std::string& message);

private:
    struct Worker;
    void ScanEnded(QImage picture, bool cancelled, std::string message);
    void JoinWorker();

    bool m_managerOpen = false;
    void* m_source = nullptr;
    std::string m_sourceName;
    std::atomic<bool> m_acquiring{false};
    std::atomic<std::int64_t> m_bytesRead{0};
    std::atomic<std::int64_t> m_bytesExpected{0};
    std::unique_ptr<Worker> m_worker;
    // On the interface thread: the worker's end is sent to it.
    std::unique_ptr<QObject> m_receiver;
};

}
