// Announcements of records waiting in a reader thread's pipe.
#include "quorstores/CRookDataEvent.h"

#include <unistd.h>

CRookDataEvent::CRookDataEvent(int channel, int readEnd)
    : QEvent(EventType), m_channel(channel), m_readEnd(readEnd)
{
}

CRookDataEvent::~CRookDataEvent() = default;

QEvent::Type CRookDataEndEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CRookDataEndEvent::CRookDataEndEvent(int channel, int readEnd)
    : QEvent(EventType()), m_channel(channel), m_readEnd(readEnd)
{
}

CRookDataEndEvent::~CRookDataEndEvent()
{
    if (m_readEnd >= 0)
        ::close(m_readEnd);
}
