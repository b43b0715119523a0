// The serial port device on QtSerialPort.
#include "quorkit/CCOMDevice.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <waypoint/ProfilePaths.h>

#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/ioctl.h>

namespace {

constexpr std::uint32_t BaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                       19200, 38400, 56000, 57600, 115200, 128000, 256000};

std::string Setting(const std::string& section, const char* key)
{
    std::string value = GetPrivateProfileStringPP(section.c_str(), key, "");
    text::Trim(value);
    return value;
}

QSerialPort::Parity ParityOf(std::uint8_t code)
{
    switch (code) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits StopBitsOf(std::uint8_t code)
{
    switch (code) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

int MillisecondsLeft(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

}

CCOMDevice::CCOMDevice() = default;

CCOMDevice::CCOMDevice(const CCOMDevice& other)
    : m_baudRate(other.m_baudRate),
      m_parity(other.m_parity),
      m_stopBits(other.m_stopBits),
      m_byteSize(other.m_byteSize),
      m_dtrControl(other.m_dtrControl),
      m_answerTimeout(other.m_answerTimeout),
      m_writeTimeout(other.m_writeTimeout)
{
}

CCOMDevice& CCOMDevice::operator=(const CCOMDevice& other)
{
    if (this != &other) {
        Close();
        m_baudRate = other.m_baudRate;
        m_parity = other.m_parity;
        m_stopBits = other.m_stopBits;
        m_byteSize = other.m_byteSize;
        m_dtrControl = other.m_dtrControl;
        m_answerTimeout = other.m_answerTimeout;
        m_writeTimeout = other.m_writeTimeout;
    }
    return *this;
}

CCOMDevice::~CCOMDevice()
{
    Close();
}

std::string CCOMDevice::DevicePath(short port) const
{
    const std::string device = Setting(text::Format("COM%d", port), "DEVICE");
    if (!device.empty())
        return device;
    return port >= 1 ? text::Format("/dev/ttyS%d", port - 1) : std::string();
}

void CCOMDevice::InitialState(short port)
{
    const std::string section = text::Format("COM%d", port);
    if (const std::string value = Setting(section, "BAUDRATE"); !value.empty()) {
        const long rate = std::atol(value.c_str());
        const bool known = std::find(std::begin(BaudRates), std::end(BaudRates), rate)
                           != std::end(BaudRates);
        m_baudRate = known ? static_cast<std::uint32_t>(rate) : 9600;
    }
    if (const std::string value = Setting(section, "PARITY"); !value.empty()) {
        m_parity = 0;
        if (text::EqualNoCase(value, "ODDPARITY"))
            m_parity = 1;
        else if (text::EqualNoCase(value, "EVENPARITY"))
            m_parity = 2;
        else if (text::EqualNoCase(value, "MARKPARITY"))
            m_parity = 3;
        else if (text::EqualNoCase(value, "SPACEPARITY"))
            m_parity = 4;
    }
    if (const std::string value = Setting(section, "STOPBIT"); !value.empty()) {
        m_stopBits = 0;
        if (text::EqualNoCase(value, "ONE5STOPBITS"))
            m_stopBits = 1;
        else if (text::EqualNoCase(value, "TWOSTOPBITS"))
            m_stopBits = 2;
    }
    if (const std::string value = Setting(section, "BYTESIZE"); !value.empty()) {
        const int size = std::atoi(value.c_str());
        m_byteSize = size >= 4 && size <= 7 ? static_cast<std::uint8_t>(size) : 8;
    }
    if (const std::string value = Setting(section, "DTR_CONTROL"); !value.empty()) {
        m_dtrControl = 0;
        if (text::EqualNoCase(value, "ENABLE"))
            m_dtrControl = 1;
        else if (text::EqualNoCase(value, "HANDSHAKE"))
            m_dtrControl = 2;
    }
    if (const std::string value = Setting(section, "TIMEOUT_WAIT_ANSWER"); !value.empty())
        m_answerTimeout = static_cast<std::uint32_t>(std::atol(value.c_str()));
    if (const std::string value = Setting(section, "TIMEOUT_WRITE"); !value.empty())
        m_writeTimeout = static_cast<std::uint32_t>(std::atol(value.c_str()));
}

bool CCOMDevice::Open(short port)
{
    if (IsDeviceOpen())
        return true;
    const std::string path = DevicePath(port);
    if (path.empty())
        return false;
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!serial->open(QIODevice::ReadWrite))
        return false;
    InitialState(port);
    const bool lineSet = m_byteSize >= 5 && serial->setBaudRate(static_cast<qint32>(m_baudRate))
                         && serial->setParity(ParityOf(m_parity))
                         && serial->setStopBits(StopBitsOf(m_stopBits))
                         && serial->setDataBits(static_cast<QSerialPort::DataBits>(m_byteSize))
                         && serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        serial->clear(QSerialPort::AllDirections);
        serial->close();
        return false;
    }
    // A device without modem lines (a pseudo-terminal, some USB adapters) refuses these;
    // its data lines work all the same.
    serial->setDataTerminalReady((m_dtrControl & 3) != 0);
    serial->setRequestToSend(false);
    serial->clear(QSerialPort::AllDirections);
    serial->setBreakEnabled(false);
    serial->clearError();
    m_port = std::move(serial);
    return true;
}

void CCOMDevice::Close()
{
    if (!m_port)
        return;
    m_port->clear(QSerialPort::AllDirections);
    m_port->close();
    m_port.reset();
}

bool CCOMDevice::IsDeviceOpen() const
{
    return m_port && m_port->isOpen();
}

void CCOMDevice::ClearAndEmpty()
{
    m_port->clearError();
    m_port->clear(QSerialPort::AllDirections);
}

bool CCOMDevice::SendReceiveData(unsigned char* request, short& requestLength,
                                 unsigned char* answer, short& answerLength)
{
    if (!IsDeviceOpen()) {
        requestLength = 0;
        answerLength = 0;
        return false;
    }
    const bool sending = request && requestLength >= 1;
    m_port->clear(sending ? QSerialPort::AllDirections : QSerialPort::Output);

    if (sending) {
        // The write time-out counts per byte and once more for the whole request.
        const qint64 length = requestLength;
        QDeadlineTimer deadline(static_cast<qint64>(m_writeTimeout) * (length + 1));
        bool written = m_port->write(reinterpret_cast<const char*>(request), length) == length;
        while (written && m_port->bytesToWrite() > 0)
            written = m_port->waitForBytesWritten(MillisecondsLeft(deadline))
                      && !deadline.hasExpired();
        // The request counts as sent when it has left the line's output queue.
        int queued = 0;
        while (written && ::ioctl(m_port->handle(), TIOCOUTQ, &queued) == 0 && queued > 0) {
            if (deadline.hasExpired())
                written = false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!written) {
            requestLength = static_cast<short>(length - m_port->bytesToWrite() - queued);
            answerLength = 0;
            ClearAndEmpty();
            return false;
        }
    } else {
        requestLength = 0;
    }
    // The output queue is empty now; emptying it again would, on a pseudo-terminal,
    // take back what the peer has not read yet.
    m_port->clearError();

    if (answerLength > 0) {
        // The answer time-out bounds the gap between two bytes, once the first has come,
        // and, per byte and once more, the whole answer.
        const qint64 wanted = answerLength;
        QDeadlineTimer whole(static_cast<qint64>(m_answerTimeout) * (wanted + 1));
        qint64 read = 0;
        while (read < wanted) {
            if (m_port->bytesAvailable() > 0) {
                const qint64 got =
                    m_port->read(reinterpret_cast<char*>(answer) + read, wanted - read);
                if (got < 0) {
                    answerLength = static_cast<short>(read);
                    ClearAndEmpty();
                    return false;
                }
                read += got;
                continue;
            }
            int wait = MillisecondsLeft(whole);
            if (read > 0)
                wait = std::min(wait, static_cast<int>(m_answerTimeout));
            if (wait <= 0 || !m_port->waitForReadyRead(wait)) {
                if (m_port->error() != QSerialPort::TimeoutError
                    && m_port->error() != QSerialPort::NoError) {
                    answerLength = static_cast<short>(read);
                    ClearAndEmpty();
                    return false;
                }
                break;
            }
        }
        answerLength = static_cast<short>(read);
        ClearAndEmpty();
    } else {
        answerLength = 0;
        m_port->clear(QSerialPort::Input);
    }
    return true;
}
