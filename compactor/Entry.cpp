// Writing and reading entries of the archive container, chunk by chunk.
#include "Entry_p.h"

#include "ArchiveFile_p.h"
#include "ArchiveFormat_p.h"
#include "Chunk_p.h"
#include "Texts_p.h"

#include <except/CException.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace compactor {

namespace {

constexpr std::size_t RawSizeOffset = 4;
constexpr std::size_t PackedSizeOffset = 8;
constexpr std::size_t ChunkCountOffset = 12;
constexpr std::size_t ChunkRawSizeOffset = 12;
constexpr std::size_t ChunkPackedSizeOffset = 16;
constexpr std::uint64_t ReserveRatio = 64;

void PutEntryHeader(std::uint8_t* header, std::uint32_t rawSize, std::uint32_t packedSize,
                    std::uint32_t chunkCount)
{
    PutU32(header, Signature);
    PutU32(header + RawSizeOffset, rawSize);
    PutU32(header + PackedSizeOffset, packedSize);
    PutU32(header + ChunkCountOffset, chunkCount);
}

// Coders working side by side: one a processor, at most eight.
unsigned CoderThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Runs work(worker, item) for every item of a batch on up to `threads` threads, worker 0
// being the caller's, which may do other work between Start and Wait. The helpers are new
// threads for every batch: the system places a new thread on an idle processor, where a
// waiting one woken for the next batch is kept beside the thread that wakes it, which on a
// busy machine runs the batch on fewer processors. A thread that cannot be started leaves
// its items to the others.
class CoderPool
{
public:
    explicit CoderPool(std::size_t threads) : m_threads(threads) {}
    CoderPool(const CoderPool&) = delete;
    CoderPool& operator=(const CoderPool&) = delete;
    ~CoderPool() { Join(); }

    template <typename Work>
    void Start(std::size_t count, Work work)
    {
        m_each = std::move(work);
        m_count = count;
        m_next = 0;
        const std::size_t workers = std::min(m_threads, count);
        for (std::size_t w = 1; w < workers; ++w) {
            try {
                m_helpers.emplace_back([this, w] { Take(w); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    // Takes the items left and waits until the batch is done.
    void Wait()
    {
        Take(0);
        Join();
    }

    template <typename Work>
    void Run(std::size_t count, Work work)
    {
        Start(count, std::move(work));
        Wait();
    }

private:
    void Take(std::size_t worker)
    {
        for (std::size_t i = m_next++; i < m_count; i = m_next++)
            m_each(worker, i);
    }

    void Join()
    {
        for (std::thread& helper : m_helpers)
            helper.join();
        m_helpers.clear();
    }

    std::size_t m_threads;
    std::vector<std::thread> m_helpers;
    std::function<void(std::size_t, std::size_t)> m_each;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
};

// The chunks of an entry are independent LZMA streams: a batch of them is encoded side by
// side, each thread with an encoder of its own at the caller's level, and written in their
// order, so the archive holds the same bytes as when they are encoded one after another.
class ChunkBatch
{
public:
    explicit ChunkBatch(ChunkEncoder& encoder)
        : m_encoder(encoder), m_threads(CoderThreads()), m_pool(m_threads),
          m_chunks(m_threads * 2)
    {
    }

    // Fills the batch from the source; false when the source had nothing more.
    bool Read(EntrySource& source)
    {
        m_count = 0;
        while (m_count < m_chunks.size()) {
            Chunk& chunk = m_chunks[m_count];
            chunk.raw.resize(ChunkRawLimit);
            chunk.rawLength = source.Read(chunk.raw.data(), chunk.raw.size());
            if (chunk.rawLength == 0)
                break;
            ++m_count;
        }
        return m_count > 0;
    }

    void Encode()
    {
        while (m_helpers.size() + 1 < std::min<std::size_t>(m_threads, m_count))
            m_helpers.push_back(std::make_unique<ChunkEncoder>(m_encoder.Level()));
        m_pool.Run(m_count, [&](std::size_t worker, std::size_t i) {
            ChunkEncoder& encoder = worker == 0 ? m_encoder : *m_helpers[worker - 1];
            Chunk& chunk = m_chunks[i];
            chunk.result = encoder.Encode(chunk.raw.data(), chunk.rawLength, chunk.packed);
        });
    }

    std::size_t Count() const { return m_count; }
    std::size_t RawLength(std::size_t i) const { return m_chunks[i].rawLength; }
    const TErrState& Result(std::size_t i) const { return m_chunks[i].result; }
    const std::vector<std::uint8_t>& Packed(std::size_t i) const { return m_chunks[i].packed; }

private:
    struct Chunk
    {
        std::vector<std::uint8_t> raw;
        std::size_t rawLength = 0;
        std::vector<std::uint8_t> packed;
        TErrState result;
    };

    ChunkEncoder& m_encoder;
    std::size_t m_threads;
    CoderPool m_pool;
    std::vector<Chunk> m_chunks;
    std::size_t m_count = 0;
    std::vector<std::unique_ptr<ChunkEncoder>> m_helpers;
};

TErrState WriteChunks(ArchiveFile& archive, EntrySource& source, ChunkEncoder& encoder)
{
    const std::uint64_t headerPosition = archive.Position();
    std::uint8_t header[EntryHeaderSize];
    PutEntryHeader(header, 0, 0, 0);
    archive.Write(header, sizeof header);

    ChunkBatch batch(encoder);
    std::uint64_t rawSize = 0;
    std::uint32_t chunkCount = 0;
    while (batch.Read(source)) {
        batch.Encode();
        for (std::size_t i = 0; i < batch.Count(); ++i) {
            if (!batch.Result(i).IsOk())
                throw batch.Result(i);
            const std::vector<std::uint8_t>& chunk = batch.Packed(i);
            rawSize += batch.RawLength(i);
            if (rawSize > SizeLimit || archive.Position() + chunk.size() > SizeLimit)
                throw Fail(TextSizeLimit);
            archive.Write(chunk.data(), chunk.size());
            ++chunkCount;
        }
    }
    const std::uint64_t packedSize = archive.Position() - headerPosition - EntryHeaderSize;
    PutEntryHeader(header, static_cast<std::uint32_t>(rawSize),
                   static_cast<std::uint32_t>(packedSize), chunkCount);
    archive.WriteAt(headerPosition, header, sizeof header);
    return TErrState();
}

TErrState ReadChunks(ArchiveFile& archive, EntrySink& sink)
{
    const std::uint64_t headerPosition = archive.Position();
    std::uint8_t header[EntryHeaderSize];
    if (archive.Read(header, sizeof header) < sizeof header)
        throw Fail(TextUnpackDamaged);
    if (GetU32(header) != Signature)
        return Fail(TextUnpackDamaged);
    const std::uint32_t rawSize = GetU32(header + RawSizeOffset);
    const std::uint32_t packedSize = GetU32(header + PackedSizeOffset);
    const std::uint32_t chunkCount = GetU32(header + ChunkCountOffset);
    const std::uint64_t length = archive.Length();
    if (length < headerPosition || length - headerPosition < packedSize)
        return Fail(TextUnpackDamaged);

    // Growing a large entry step by step costs more than decoding it; the raw size is only
    // trusted as far as LZMA usually compresses, so a lying one cannot claim much memory.
    sink.Reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(rawSize, packedSize * ReserveRatio + ChunkRawLimit)));

    // Chunks are read and checked one after another, decoded a batch side by side, and
    // handed to the sink in their order; a damaged chunk stops the reading where it lies,
    // after the chunks before it, as when they are decoded one by one. The next batch is
    // decoded while the sink takes the one before.
    struct Slot
    {
        std::vector<std::uint8_t> packed;
        std::vector<std::uint8_t> decoded;
        TErrState result;
    };
    struct Batch
    {
        std::vector<Slot> chunkSlots;
        std::size_t count = 0;
        std::optional<TErrState> damaged;
        bool thrown = false;
    };
    const std::size_t threads = CoderThreads();
    Batch batches[2];
    for (Batch& batch : batches)
        batch.chunkSlots.resize(threads * 2);
    // After the batches: its helpers end, their work done, before the batches go.
    CoderPool pool(threads);
    std::uint64_t left = packedSize;
    std::uint64_t decodedSize = 0;
    std::uint32_t next = 0;
    const auto read = [&](Batch& batch) {
        batch.count = 0;
        while (batch.count < batch.chunkSlots.size() && next < chunkCount) {
            std::vector<std::uint8_t>& chunk = batch.chunkSlots[batch.count].packed;
            chunk.resize(ChunkHeaderSize);
            if (archive.Read(chunk.data(), ChunkHeaderSize) < ChunkHeaderSize
                || GetU32(chunk.data()) != Signature) {
                batch.damaged = Fail(TextUnpackDamaged);
                batch.thrown = true;
                return;
            }
            const std::uint32_t chunkRawSize = GetU32(chunk.data() + ChunkRawSizeOffset);
            const std::uint32_t chunkPackedSize = GetU32(chunk.data() + ChunkPackedSizeOffset);
            // Inside an archive a chunk holds at most 65,535 bytes and lies within its entry.
            if (left < ChunkHeaderSize || chunkRawSize > ChunkRawLimit
                || chunkPackedSize > left - ChunkHeaderSize) {
                batch.damaged = Fail(TextUnpackDamaged);
                return;
            }
            chunk.resize(ChunkHeaderSize + chunkPackedSize);
            if (archive.Read(chunk.data() + ChunkHeaderSize, chunkPackedSize) < chunkPackedSize) {
                batch.damaged = Fail(TextUnpackDamaged);
                return;
            }
            left -= chunk.size();
            ++batch.count;
            ++next;
        }
    };
    const auto decode = [&](Batch& batch) {
        pool.Start(batch.count, [&batch](std::size_t, std::size_t i) {
            Slot& slot = batch.chunkSlots[i];
            slot.result = DecodeChunk(slot.packed.data(), slot.packed.size(), slot.decoded);
        });
    };
    Batch* now = &batches[0];
    Batch* ahead = &batches[1];
    read(*now);
    decode(*now);
    pool.Wait();
    for (;;) {
        const bool more = !now->damaged && next < chunkCount;
        if (more) {
            read(*ahead);
            decode(*ahead);
        }
        for (std::size_t i = 0; i < now->count; ++i) {
            if (!now->chunkSlots[i].result.IsOk())
                throw now->chunkSlots[i].result;
            sink.Write(now->chunkSlots[i].decoded.data(), now->chunkSlots[i].decoded.size());
            decodedSize += now->chunkSlots[i].decoded.size();
        }
        if (now->damaged) {
            if (now->thrown)
                throw *now->damaged;
            return *now->damaged;
        }
        if (!more)
            break;
        pool.Wait();
        std::swap(now, ahead);
    }
    if (decodedSize != rawSize)
        return Fail(TextUnpackDamaged);
    return TErrState();
}

// Raised failures and failures of the file layer get the entry's own line in front; the
// same guard serves writing and reading.
template <typename Operation>
TErrState GuardEntry(Operation operation)
{
    try {
        return operation();
    } catch (const TErrState& inner) {
        return Fail(TextUnpackUnknown, inner);
    } catch (const CException& exception) {
        return Fail(TextUnpackUnknown, ExceptionText(exception));
    }
}

}

EntrySource::~EntrySource() = default;
EntrySink::~EntrySink() = default;

std::size_t FileSource::Read(std::uint8_t* data, std::size_t size)
{
    return m_file.Read(data, size);
}

std::size_t MemorySource::Read(std::uint8_t* data, std::size_t size)
{
    const std::size_t n = std::min(size, m_size - m_position);
    if (n > 0)
        std::memcpy(data, m_data + m_position, n);
    m_position += n;
    return n;
}

void FileSink::Write(const std::uint8_t* data, std::size_t size)
{
    m_file.Write(data, size);
}

void MemorySink::Reserve(std::size_t size)
{
    m_bytes.reserve(size);
}

void MemorySink::Write(const std::uint8_t* data, std::size_t size)
{
    m_bytes.insert(m_bytes.end(), data, data + size);
}

TErrState WriteEntry(ArchiveFile& archive, EntrySource& source, ChunkEncoder& encoder)
{
    return GuardEntry([&] { return WriteChunks(archive, source, encoder); });
}

TErrState ReadEntry(ArchiveFile& archive, EntrySink& sink)
{
    return GuardEntry([&] { return ReadChunks(archive, sink); });
}

}
