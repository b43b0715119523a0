// The thread message record: its bytes, and reads and writes of whole records on pipes.
#include <quorstores/CRookThreadMessage.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the record both as bytes and as traffic on a pipe. Serialize turns a record into an image
// of two length-prefixed texts, a four-byte data length and the data; WriteData and ReadData move
// such records through a descriptor and return 1 for a whole record, 0 otherwise. Tests make
// records with Message, or write an image by hand where no writer would produce it, and pass it
// through a Pipe.
Bytes BytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

CRookThreadMessage Message(std::string channel, std::string procedure, Bytes data)
{
    CRookThreadMessage message;
    message.m_strChannel = std::move(channel);
    message.m_strProcedure = std::move(procedure);
    message.m_data = std::move(data);
    return message;
}

Bytes ImageOf(const CRookThreadMessage& message)
{
    archive::Writer writer;
    message.Serialize(writer);
    return writer.TakeBytes();
}

// A pipe whose ends close with it.
struct Pipe
{
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe()
    {
        CloseWrite();
        if (ends[0] >= 0)
            ::close(ends[0]);
    }
    // Closing this end lets the reader see the end of the stream once the waiting bytes are used
    // up. The -1 keeps the destructor from closing the descriptor twice.
    void CloseWrite()
    {
        if (ends[1] >= 0)
            ::close(ends[1]);
        ends[1] = -1;
    }
    // The same thread reads later, so the bytes must fit into the pipe's buffer or this write
    // would block.
    void Put(const Bytes& bytes) const
    {
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Counts the bytes not yet read, without taking them; a failed query gives -1.
    int Waiting() const
    {
        int count = -1;
        ::ioctl(ends[0], FIONREAD, &count);
        return count;
    }
    int ends[2] = {-1, -1};
};

TEST(CRookThreadMessage, WritesItsFieldsAsTheStoredFormatsDo)
{
    struct Case
    {
        const char* what;
        CRookThreadMessage message;
        Bytes expected;
    };
    // A length of 255 no longer fits the one-byte form, because 0xFF there announces a 16-bit
    // length: 0xFF, then 0xFF 0x00. 254 is the longest text with a single length byte, 0xFE.
    Bytes procedure255 = {0xFF, 0xFF, 0x00};
    procedure255.insert(procedure255.end(), 255, 'p');
    Bytes procedure254 = {0xFE};
    procedure254.insert(procedure254.end(), 254, 'p');
    // Surrounds the procedure's bytes with an empty channel, one zero byte, and an empty data
    // block, four zero bytes.
    const auto withEmpty = [](Bytes middle) {
        Bytes bytes = {0x00};
        bytes.insert(bytes.end(), middle.begin(), middle.end());
        bytes.insert(bytes.end(), {0, 0, 0, 0});
        return bytes;
    };
    // The empty record takes 1 + 1 + 4 = 6 bytes. Lengths count stored bytes, so "Сканер" has
    // length 6 in code page 1251, and a zero byte inside the data ends nothing.
    const Case cases[] = {
        {"empty", Message("", "", {}), {0, 0, 0, 0, 0, 0}},
        {"a scanned block with a zero byte", Message("SCANNER1", "OnScan", {'1', 0, '2'}),
         [] {
             Bytes bytes = {8};
             const Bytes channel = BytesOf("SCANNER1");
             bytes.insert(bytes.end(), channel.begin(), channel.end());
             bytes.push_back(6);
             const Bytes procedure = BytesOf("OnScan");
             bytes.insert(bytes.end(), procedure.begin(), procedure.end());
             bytes.insert(bytes.end(), {3, 0, 0, 0, '1', 0, '2'});
             return bytes;
         }()},
        {"Cyrillic in code page 1251", Message("", "Сканер", {}),
         {0, 6, 0xD1, 0xEA, 0xE0, 0xED, 0xE5, 0xF0, 0, 0, 0, 0}},
        {"255 characters", Message("", std::string(255, 'p'), {}), withEmpty(procedure255)},
        {"254 characters", Message("", std::string(254, 'p'), {}), withEmpty(procedure254)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes image = ImageOf(c.message);
        EXPECT_EQ(image, c.expected);
        CRookThreadMessage back;
        archive::Reader reader(image);
        back.Serialize(reader);
        EXPECT_EQ(back.m_strChannel, c.message.m_strChannel);
        EXPECT_EQ(back.m_strProcedure, c.message.m_strProcedure);
        EXPECT_EQ(back.m_data, c.message.m_data);
        // Leftover bytes would mean that reading and writing disagree about the record's length.
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(CRookThreadMessage, ReadsATextStoredInUtf16)
{
    // "SCANNER2" in one byte per character, "АБ" as UTF-16 behind the wide marker.
    Bytes image = {8};
    const Bytes channel = BytesOf("SCANNER2");
    image.insert(image.end(), channel.begin(), channel.end());
    // After the marker FF FE FF the length 2 counts UTF-16 units, not bytes: 10 04 is U+0410 and
    // 11 04 is U+0411, low byte first. The data length 1 and "z" follow.
    image.insert(image.end(), {0xFF, 0xFE, 0xFF, 2, 0x10, 0x04, 0x11, 0x04, 1, 0, 0, 0, 'z'});
    Pipe pipe;
    pipe.Put(image);
    CRookThreadMessage message;
    ASSERT_EQ(message.ReadData(pipe.ends[0]), 1);
    EXPECT_EQ(message.m_strChannel, "SCANNER2");
    EXPECT_EQ(message.m_strProcedure, "АБ");
    EXPECT_EQ(message.m_data, BytesOf("z"));
    EXPECT_EQ(pipe.Waiting(), 0);
}

TEST(CRookThreadMessage, RecordsWaitingInOnePipeAreReadOneByOne)
{
    // The lengths alone separate the records, so the set includes data that starts with zero
    // bytes, a channel name that begins with another one, and an empty data block.
    const CRookThreadMessage written[] = {
        Message("SCANNER1", "OnScan", BytesOf("4600000000017")),
        Message("SCANNER1", "OnScan", {0, 0, 7}),
        Message("SCANNER12", "Приём", {}),
    };
    Pipe pipe;
    for (const CRookThreadMessage& message : written)
        ASSERT_EQ(message.WriteData(pipe.ends[1]), 1);
    for (const CRookThreadMessage& expected : written) {
        SCOPED_TRACE(expected.m_strChannel);
        CRookThreadMessage message;
        // A read must not take bytes beyond its own record, or the next one would start in the
        // middle.
        ASSERT_EQ(message.ReadData(pipe.ends[0]), 1);
        EXPECT_EQ(message.m_strChannel, expected.m_strChannel);
        EXPECT_EQ(message.m_strProcedure, expected.m_strProcedure);
        EXPECT_EQ(message.m_data, expected.m_data);
    }
    EXPECT_EQ(pipe.Waiting(), 0);
    pipe.CloseWrite();
    CRookThreadMessage after;
    // An ended stream with nothing waiting reads as 0, too.
    EXPECT_EQ(after.ReadData(pipe.ends[0]), 0);
}

TEST(CRookThreadMessage, ARecordCutOffByItsWriterReadsAsNothing)
{
    const Bytes image = ImageOf(Message("SCANNER1", "OnScan", BytesOf("12345")));
    // The image has 1 + 8 + 1 + 6 + 4 + 5 = 25 bytes. The cuts fall after the channel's length,
    // after the channel itself, and one byte before the end of the data.
    for (std::size_t cut : {std::size_t{1}, std::size_t{9}, image.size() - 1}) {
        SCOPED_TRACE(cut);
        Pipe pipe;
        pipe.Put(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)));
        pipe.CloseWrite();
        CRookThreadMessage message;
        EXPECT_EQ(message.ReadData(pipe.ends[0]), 0);
    }
}

TEST(CRookThreadMessage, AHostileLengthIsRefusedWithoutWaitingForItsBytes)
{
    // The write end stays open: a reader that believed these lengths would wait for
    // bytes that never come.
    struct Case
    {
        const char* what;
        Bytes image;
    };
    // The lengths are just past their limits: 01 00 10 00 is 1048577, one above 1 MiB, and 01 00
    // 01 00 is 65537, one above 64 KiB. Four FF bytes read as -1.
    const Case cases[] = {
        {"a negative data length", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"data above 1 MiB", {0, 0, 0x01, 0x00, 0x10, 0x00}},
        {"a text above 64 KiB", {0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00}},
        {"a wide text above 64 KiB", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00}},
        {"two wide markers", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe pipe;
        pipe.Put(c.image);
        CRookThreadMessage message;
        EXPECT_EQ(message.ReadData(pipe.ends[0]), 0);
        archive::Reader reader(c.image);
        // The same image makes Serialize throw, while ReadData reports it as 0.
        EXPECT_THROW(message.Serialize(reader), CArchiveException);
    }
    // A writer does not write what no reader would take.
    Pipe pipe;
    const CRookThreadMessage tooLong =
        Message("SCANNER1", "OnScan", Bytes(CRookThreadMessage::MaxDataLength + 1, 'x'));
    EXPECT_EQ(tooLong.WriteData(pipe.ends[1]), 0);
    // The length is checked before anything is sent, so no part of the record is left in the pipe.
    EXPECT_EQ(pipe.Waiting(), 0);
}

TEST(CRookThreadMessage, AWriteWithoutReaderFailsWithoutSignal)
{
    Pipe pipe;
    ::close(pipe.ends[0]);
    // The descriptor is already closed, and the destructor must not close that number again.
    pipe.ends[0] = -1;
    const CRookThreadMessage message = Message("SCANNER1", "OnScan", BytesOf("1"));
    EXPECT_EQ(message.WriteData(pipe.ends[1]), 0);
    EXPECT_EQ(message.WriteDataNoWait(pipe.ends[1]), 0);
    sigset_t pending;
    sigpending(&pending);
    // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default. A signal
    // merely held back would still be pending here and strike once unblocked.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(CRookThreadMessage, AWriterThatMustNotWaitLeavesAFullPipeAlone)
{
    Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.ends[1], F_SETFL, O_NONBLOCK), 0);
    // One record takes 33 bytes. A pipe of 65536 bytes holds 1985 of them and has 31 left, so the
    // last attempt meets some room, but too little for a whole record.
    const CRookThreadMessage message = Message("SCANNER1", "OnScan", Bytes(13, '7'));
    // Record after record goes in while there is room for it whole, then none.
    int written = 0;
    while (message.WriteDataNoWait(pipe.ends[1]) == 1)
        ++written;
    ASSERT_GT(written, 0);
    const int waiting = pipe.Waiting();
    EXPECT_EQ(message.WriteDataNoWait(pipe.ends[1]), 0);
    // The refused write added nothing; a partial record would spoil the reading of those after it.
    EXPECT_EQ(pipe.Waiting(), waiting);
    // Every record that went in is whole.
    for (int i = 0; i < written; ++i) {
        CRookThreadMessage back;
        ASSERT_EQ(back.ReadData(pipe.ends[0]), 1);
        EXPECT_EQ(back.m_data, message.m_data);
    }
    EXPECT_EQ(pipe.Waiting(), 0);
    // Once the pipe is drained, the same writer succeeds again.
    EXPECT_EQ(message.WriteDataNoWait(pipe.ends[1]), 1);
}

}
