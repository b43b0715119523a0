// The scanner access library behind CTwain: the manager is the library's init and exit, a
// source one opened device, a scan a worker thread reading frames until the device ends.
#include "scanner/Twain.h"

#include "ScannerTexts_p.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMetaObject>
#include <QObject>
#include <QVBoxLayout>

#include <sane/sane.h>

#include <pthread.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace scanner {

namespace {

std::mutex s_choiceLock;
std::string s_chosenSource;

// A device's reader thread is stopped with an asynchronous cancel. The C library loads its
// unwinder the first time a thread of the process exits or is cancelled, under the loader's
// lock; a reader cancelled inside that load dies holding the lock, and the next library
// unloaded (the manager's exit) waits for ever. One thread that exits before the library
// starts loads the unwinder while nothing can cancel it.
void LoadThreadUnwinder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, [](void*) -> void* { pthread_exit(nullptr); },
                           nullptr) == 0)
            pthread_join(thread, nullptr);
    });
}

int Channels(FrameFormat format)
{
    return format == FrameFormat::Rgb ? 3 : 1;
}

// Bytes one line of the frame needs at least.
std::int64_t LineBytes(const Frame& frame)
{
    const std::int64_t samples = std::int64_t(frame.pixelsPerLine) * Channels(frame.format);
    return frame.depth == 1 ? (samples + 7) / 8 : samples * (frame.depth / 8);
}

// The lines of the frame that its bytes hold whole; 0 when it makes no picture.
int UsableLines(const Frame& frame)
{
    if (frame.depth != 1 && frame.depth != 8 && frame.depth != 16)
        return 0;
    if (frame.pixelsPerLine <= 0 || frame.bytesPerLine <= 0 || LineBytes(frame) > frame.bytesPerLine)
        return 0;
    const std::int64_t whole = std::int64_t(frame.bytes.size()) / frame.bytesPerLine;
    const std::int64_t lines = frame.lines < 0 ? whole : std::min<std::int64_t>(frame.lines, whole);
    return static_cast<int>(std::min<std::int64_t>(lines, 1 << 20));
}

// Sample `index` of a line as 16 bits; a 1-bit sample is full when set, or, for grey
// (where 1 is black), when clear.
std::uint16_t Sample(const std::uint8_t* line, std::int64_t index, int depth, bool oneIsBlack)
{
    switch (depth) {
    case 1: {
        const bool set = (line[index / 8] >> (7 - index % 8)) & 1;
        return set != oneIsBlack ? 0xFFFF : 0;
    }
    case 8:
        return static_cast<std::uint16_t>(line[index] * 0x101);
    default: {
        std::uint16_t value;
        std::memcpy(&value, line + index * 2, 2);
        return value;
    }
    }
}

QImage GrayImage(const Frame& frame, int lines)
{
    const bool deep = frame.depth == 16;
    QImage image(frame.pixelsPerLine, lines, deep ? QImage::Format_Grayscale16
                                                  : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const std::uint8_t* line = frame.bytes.data() + std::int64_t(y) * frame.bytesPerLine;
        uchar* out = image.scanLine(y);
        for (int x = 0; x < frame.pixelsPerLine; ++x) {
            const std::uint16_t value = Sample(line, x, frame.depth, true);
            if (deep)
                std::memcpy(out + x * 2, &value, 2);
            else
                out[x] = static_cast<uchar>(value >> 8);
        }
    }
    return image;
}

// A colour picture from one frame of three samples a pixel, or from three single passes.
QImage ColourImage(const Frame* planes[3], int width, int lines, int depth, bool interleaved)
{
    const bool deep = depth == 16;
    QImage image(width, lines, deep ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    for (int y = 0; y < lines; ++y) {
        uchar* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint16_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                const Frame& frame = *planes[interleaved ? 0 : c];
                const std::uint8_t* line =
                    frame.bytes.data() + std::int64_t(y) * frame.bytesPerLine;
                rgb[c] = Sample(line, interleaved ? std::int64_t(x) * 3 + c : x, depth, false);
            }
            if (deep) {
                const QRgba64 pixel = QRgba64::fromRgba64(rgb[0], rgb[1], rgb[2], 0xFFFF);
                std::memcpy(out + x * 8, &pixel, 8);
            } else {
                for (int c = 0; c < 3; ++c)
                    out[x * 3 + c] = static_cast<uchar>(rgb[c] >> 8);
            }
        }
    }
    return image;
}

}

QImage FramesImage(const std::vector<Frame>& frames)
{
    if (frames.empty())
        return {};
    const Frame& first = frames.front();
    if (first.format == FrameFormat::Gray || first.format == FrameFormat::Rgb) {
        const int lines = UsableLines(first);
        if (lines == 0)
            return {};
        if (first.format == FrameFormat::Gray)
            return GrayImage(first, lines);
        const Frame* planes[3] = {&first, &first, &first};
        return ColourImage(planes, first.pixelsPerLine, lines, first.depth, true);
    }
    // Three passes: the last frame of each colour counts; all of one size and depth.
    const Frame* planes[3] = {};
    for (const Frame& frame : frames) {
        switch (frame.format) {
        case FrameFormat::Red: planes[0] = &frame; break;
        case FrameFormat::Green: planes[1] = &frame; break;
        case FrameFormat::Blue: planes[2] = &frame; break;
        default: return {};
        }
    }
    if (!planes[0] || !planes[1] || !planes[2])
        return {};
    int lines = UsableLines(*planes[0]);
    for (const Frame* plane : planes) {
        if (plane->pixelsPerLine != planes[0]->pixelsPerLine || plane->depth != planes[0]->depth)
            return {};
        lines = std::min(lines, UsableLines(*plane));
    }
    if (lines == 0)
        return {};
    return ColourImage(planes, planes[0]->pixelsPerLine, lines, planes[0]->depth, false);
}

// The thread of one scan.
struct CTwain::Worker
{
    std::thread thread;
    std::atomic<bool> cancelled{false};
};

CTwain::CTwain() : m_receiver(std::make_unique<QObject>()) {}

CTwain::~CTwain()
{
    CancelAcquire();
    JoinWorker();
    CloseSourceManager();
    // Deleted last: an end the worker sent and nobody received goes with it.
    m_receiver.reset();
}

void CTwain::JoinWorker()
{
    if (m_worker && m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker.reset();
}

bool CTwain::TwainAvailable()
{
    if (m_managerOpen)
        return true;
    LoadThreadUnwinder();
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return false;
    sane_exit();
    return true;
}

bool CTwain::OpenSourceManager(QWidget*)
{
    if (m_managerOpen)
        return true;
    LoadThreadUnwinder();
    SANE_Int version = 0;
    m_managerOpen = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    return m_managerOpen;
}

std::vector<Device> CTwain::Devices()
{
    std::vector<Device> found;
    if (!OpenSourceManager())
        return found;
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return found;
    for (int i = 0; list[i]; ++i) {
        const SANE_Device& device = *list[i];
        found.push_back({device.name ? device.name : "", device.vendor ? device.vendor : "",
                         device.model ? device.model : "", device.type ? device.type : ""});
    }
    return found;
}

std::string CTwain::ChosenSource()
{
    std::lock_guard lock(s_choiceLock);
    return s_chosenSource;
}

bool CTwain::OpenDefaultSource()
{
    if (m_source)
        return true;
    if (!OpenSourceManager())
        return false;
    std::string name = ChosenSource();
    if (name.empty()) {
        const std::vector<Device> devices = Devices();
        if (devices.empty())
            return false;
        name = devices.front().name;
    }
    SANE_Handle handle = nullptr;
    if (sane_open(name.c_str(), &handle) != SANE_STATUS_GOOD)
        return false;
    m_source = handle;
    m_sourceName = name;
    return true;
}

void CTwain::CloseSource()
{
    if (!m_source)
        return;
    CancelAcquire();
    JoinWorker();
    m_acquiring = false;
    sane_close(static_cast<SANE_Handle>(m_source));
    m_source = nullptr;
    m_sourceName.clear();
}

bool CTwain::CloseSourceManager(QWidget*)
{
    CloseSource();
    if (!m_managerOpen)
        return false;
    sane_exit();
    m_managerOpen = false;
    return true;
}

bool CTwain::SelectSource(QWidget* parent)
{
    const std::vector<Device> devices = Devices();
    if (devices.empty())
        return false;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("scannerSourceDialog"));
    dialog.setWindowTitle(Text(TextId::SelectTitle));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("scannerSources"));
    const std::string chosen = ChosenSource();
    for (const Device& device : devices) {
        auto* item = new QListWidgetItem(QString::fromStdString(
            device.vendor + " " + device.model + " (" + device.name + ")"), list);
        item->setData(Qt::UserRole, QString::fromStdString(device.name));
        if (device.name == chosen || (chosen.empty() && list->count() == 1))
            list->setCurrentItem(item);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return false;
    const std::string name = list->currentItem()->data(Qt::UserRole).toString().toStdString();
    if (name != ChosenSource())
        CloseSource();
    std::lock_guard lock(s_choiceLock);
    s_chosenSource = name;
    return true;
}

namespace {

FrameFormat FormatOf(SANE_Frame frame)
{
    switch (frame) {
    case SANE_FRAME_RGB: return FrameFormat::Rgb;
    case SANE_FRAME_RED: return FrameFormat::Red;
    case SANE_FRAME_GREEN: return FrameFormat::Green;
    case SANE_FRAME_BLUE: return FrameFormat::Blue;
    default: return FrameFormat::Gray;
    }
}

}

bool CTwain::BeginAcquire(QWidget*)
{
    if (m_acquiring || !OpenDefaultSource())
        return false;
    JoinWorker();
    m_worker = std::make_unique<Worker>();
    m_acquiring = true;
    m_bytesRead = 0;
    m_bytesExpected = 0;
    Worker* worker = m_worker.get();
    SANE_Handle handle = static_cast<SANE_Handle>(m_source);
    QObject* receiver = m_receiver.get();
    worker->thread = std::thread([this, worker, handle, receiver] {
        std::vector<Frame> frames;
        std::string message;
        bool ended = false;
        SANE_Status status = sane_start(handle);
        while (status == SANE_STATUS_GOOD) {
            SANE_Parameters parameters{};
            status = sane_get_parameters(handle, &parameters);
            if (status != SANE_STATUS_GOOD)
                break;
            Frame frame;
            frame.format = FormatOf(parameters.format);
            frame.bytesPerLine = parameters.bytes_per_line;
            frame.pixelsPerLine = parameters.pixels_per_line;
            frame.lines = parameters.lines;
            frame.depth = parameters.depth;
            if (parameters.lines > 0)
                m_bytesExpected += std::int64_t(parameters.bytes_per_line) * parameters.lines;
            std::uint8_t buffer[64 * 1024];
            SANE_Int length = 0;
            while (!worker->cancelled.load()
                   && (status = sane_read(handle, buffer, sizeof buffer, &length)) == SANE_STATUS_GOOD) {
                frame.bytes.insert(frame.bytes.end(), buffer, buffer + length);
                m_bytesRead += length;
            }
            if (worker->cancelled.load())
                status = SANE_STATUS_CANCELLED;
            if (status != SANE_STATUS_EOF)
                break;
            const bool last = parameters.last_frame;
            frames.push_back(std::move(frame));
            if (last) {
                ended = true;
                break;
            }
            status = worker->cancelled.load() ? SANE_STATUS_CANCELLED : sane_start(handle);
        }
        if (!ended)
            message = sane_strstatus(status);
        // The operation ends with one cancel, also after its last frame, so that the next scan
        // starts anew. It is made here, between reads: a backend cancelled while another thread
        // reads stops its own reader thread wherever it stands, even inside the allocator.
        sane_cancel(handle);
        QImage picture = ended ? FramesImage(frames) : QImage();
        if (ended && picture.isNull())
            message = Text(TextId::NoPicture).toStdString();
        const bool cancelled = worker->cancelled.load() || status == SANE_STATUS_CANCELLED;
        QMetaObject::invokeMethod(
            receiver,
            [this, picture = std::move(picture), cancelled, message]() mutable {
                ScanEnded(std::move(picture), cancelled, std::move(message));
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CTwain::CancelAcquire()
{
    if (!m_acquiring || !m_worker)
        return;
    // The worker sees it after the read it is in and cancels the device itself.
    m_worker->cancelled = true;
}

void CTwain::ScanEnded(QImage picture, bool cancelled, std::string message)
{
    JoinWorker();
    m_acquiring = false;
    if (!picture.isNull())
        OnPicture(picture);
    else
        OnScanFailed(cancelled, message);
}

void CTwain::OnPicture(const QImage&) {}

void CTwain::OnScanFailed(bool, const std::string&) {}

}
