// The serial device of one scanner channel: it reads blocks as a scanner sends them.
#pragma once
#include <quorkit/CCOMDevice.h>

#include <atomic>

class CScannerDevice : public CCOMDevice
{
public:
    // `stop` is the channel's stop request, looked at while no block has begun.
    explicit CScannerDevice(const std::atomic<bool>& stop) : m_stop(stop) {}

    // Without a request: reads until `answerLength` bytes have come or the answer time-out
    // passes without a new byte, however slowly the peer sends them; what comes after
    // the block stays in the port for the next read. While no byte of a block has come, a
    // stop request ends the read at once. A length of 0 or less reads nothing. With a
    // request, the exchange of the device.
    bool SendReceiveData(unsigned char* request, short& requestLength, unsigned char* answer,
                         short& answerLength) override;

private:
    const std::atomic<bool>& m_stop;
};
