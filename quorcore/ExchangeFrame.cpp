// Encoding and decoding of the frames of the process link.
#include "ExchangeFrame_p.h"

#include <archive/Reader.h>
#include <archive/Writer.h>

namespace quorcore {

std::vector<std::uint8_t> EncodeFrame(std::uint32_t message, std::uint32_t kind,
                                      std::uint32_t serial, std::uint32_t command,
                                      std::span<const std::uint8_t> image)
{
    archive::Writer writer;
    writer.WriteUInt32(message);
    writer.WriteUInt32(kind);
    writer.WriteUInt32(serial);
    writer.WriteUInt32(command);
    writer.WriteUInt32(static_cast<std::uint32_t>(image.size()));
    writer.WriteBytes(image);
    return writer.TakeBytes();
}

std::optional<ExchangeFrame> TakeFrame(std::vector<std::uint8_t>& received, bool& damaged)
{
    damaged = false;
    if (received.size() < FrameHeaderSize)
        return std::nullopt;
    archive::Reader reader(received);
    ExchangeFrame frame;
    frame.message = reader.ReadUInt32();
    frame.kind = reader.ReadUInt32();
    frame.serial = reader.ReadUInt32();
    frame.command = reader.ReadUInt32();
    const std::uint32_t size = reader.ReadUInt32();
    if (size > MaxFrameImage) {
        damaged = true;
        return std::nullopt;
    }
    if (reader.Remaining() < size)
        return std::nullopt;
    frame.image.assign(received.begin() + FrameHeaderSize,
                       received.begin() + FrameHeaderSize + size);
    received.erase(received.begin(), received.begin() + FrameHeaderSize + size);
    return frame;
}

}
