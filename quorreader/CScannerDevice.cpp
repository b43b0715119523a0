// Block reads of a scanner's serial port.
#include "CScannerDevice_p.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>

namespace {

// How often a read that waits for a block looks at the stop request.
constexpr qint64 StopCheckMilliseconds = 50;

}

bool CScannerDevice::SendReceiveData(unsigned char* request, short& requestLength,
                                     unsigned char* answer, short& answerLength)
{
    if (request && requestLength >= 1)
        return CCOMDevice::SendReceiveData(request, requestLength, answer, answerLength);
    requestLength = 0;
    if (!IsDeviceOpen()) {
        answerLength = 0;
        return false;
    }
    if (answerLength <= 0)
        return true;
    const qint64 wanted = answerLength;
    qint64 read = 0;
    QElapsedTimer sinceLastByte;
    sinceLastByte.start();
    while (read < wanted) {
        if (m_port->bytesAvailable() > 0) {
            const qint64 got = m_port->read(reinterpret_cast<char*>(answer) + read, wanted - read);
            if (got < 0) {
                answerLength = static_cast<short>(read);
                m_port->clearError();
                return false;
            }
            read += got;
            sinceLastByte.restart();
            continue;
        }
        const qint64 left = static_cast<qint64>(m_answerTimeout) - sinceLastByte.elapsed();
        if (left <= 0 || (read == 0 && m_stop.load()))
            break;
        if (!m_port->waitForReadyRead(static_cast<int>(std::min(left, StopCheckMilliseconds)))) {
            const QSerialPort::SerialPortError error = m_port->error();
            m_port->clearError();
            if (error != QSerialPort::TimeoutError && error != QSerialPort::NoError) {
                answerLength = static_cast<short>(read);
                return false;
            }
        }
    }
    answerLength = static_cast<short>(read);
    return true;
}
