// The announcements by which a reader thread (the scanner's channels) tells the main
// thread that a record waits in its pipe. Both are posted to the application object and
// arrive in the order they were posted.
//
// CRookDataEvent (number 1174) announces one record, written whole before the event was
// posted: the handler reads it with CRookThreadMessage::ReadData on ReadEnd(), drops it
// when that gives 0, and hands the record's bytes on as a quoted text literal, so that
// nothing scanned can change the call it makes. CRookDataEndEvent follows a channel's
// last announcement: when it is done with (handled or not, also when the application
// ends first) it closes the read end, after every record announced before it has been
// read.
#pragma once
#include <QEvent>

class CRookDataEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(1174);

    CRookDataEvent(int channel, int readEnd);
    ~CRookDataEvent() override;

    int Channel() const { return m_channel; }
    int ReadEnd() const { return m_readEnd; }

private:
    int m_channel;
    int m_readEnd;
};

class CRookDataEndEvent : public QEvent
{
public:
    static QEvent::Type EventType();

    // Takes the read end over.
    CRookDataEndEvent(int channel, int readEnd);
    ~CRookDataEndEvent() override;

    int Channel() const { return m_channel; }
    int ReadEnd() const { return m_readEnd; }

private:
    int m_channel;
    int m_readEnd;
};
