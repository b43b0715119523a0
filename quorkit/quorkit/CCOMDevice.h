// A serial port device: opens port n with the line parameters and time-outs of section
// "COMn" of the settings file, and exchanges a request and an answer of known length.
//
// Section "COMn" also names the device: key "DEVICE" (for example /dev/ttyUSB0); without
// it port n is /dev/ttyS<n-1>, as the system numbers its serial ports.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class QSerialPort;

class CCOMDevice
{
public:
    CCOMDevice();
    // Copies the settings; the copy is closed (an open port has one owner).
    CCOMDevice(const CCOMDevice& other);
    CCOMDevice& operator=(const CCOMDevice& other);
    virtual ~CCOMDevice();

    // True when the port is open afterwards (also when it already was).
    bool Open(short port);
    // Empties both queues and closes the port.
    void Close();
    bool IsDeviceOpen() const;

    // Writes requestLength bytes (none when 0), then reads answerLength bytes (none when
    // 0); on return both hold the bytes written and read. A short answer (the peer fell
    // silent for the answer time-out) is no failure: answerLength tells. False when the
    // device is closed, the request could not be written within the write time-out, or
    // reading failed; the queues are empty and errors cleared afterwards.
    virtual bool SendReceiveData(unsigned char* request, short& requestLength,
                                 unsigned char* answer, short& answerLength);

protected:
    // Reads the settings of section "COM<port>" into the fields below.
    virtual void InitialState(short port);

    std::uint32_t m_baudRate = 9600;
    std::uint8_t m_parity = 0;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t m_stopBits = 0;    // 0 one, 1 one and a half, 2 two
    std::uint8_t m_byteSize = 8;
    std::uint8_t m_dtrControl = 0;  // 0 off, 1 on, 2 handshake (on: the line has no DTR flow)
    std::unique_ptr<QSerialPort> m_port;
    std::uint32_t m_answerTimeout = 2500;   // milliseconds
    std::uint32_t m_writeTimeout = 500;     // milliseconds

private:
    std::string DevicePath(short port) const;
    void ClearAndEmpty();
};
