// The frames of the process link on its local socket. Each is a header of five 32-bit
// little-endian numbers (message, kind, serial, command, size) and `size` bytes of image.
// Copy-data frames carry the commands and records; every frame but a reply, a result and
// a hello is answered by a result frame with its serial and the receiver's 64-bit value.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorcore {

enum ExchangeMessage : std::uint32_t {
    WM_COPYDATA = 0x004A,       // kind 1 one-way, 2 request, 3 reply (serial: the request's)
    CloseMessage = 1126,        // the receiver closes its main window
    HelloMessage = 0xFFFF0001,  // the started side's token; answered by an empty hello
    ResultMessage = 0xFFFF0002, // the value of the frame with the same serial
    ActivateMessage = 0xFFFF0003,
    MaximizeMessage = 0xFFFF0004,
};

enum ExchangeKind : std::uint32_t { OneWayKind = 1, RequestKind = 2, ReplyKind = 3 };

inline constexpr std::size_t FrameHeaderSize = 20;
// A larger frame is no frame of the system's: the peer is cut off.
inline constexpr std::uint32_t MaxFrameImage = 64u << 20;

struct ExchangeFrame
{
    std::uint32_t message = 0;
    std::uint32_t kind = 0;
    std::uint32_t serial = 0;
    std::uint32_t command = 0;
    std::vector<std::uint8_t> image;
};

// The frame's bytes.
std::vector<std::uint8_t> EncodeFrame(std::uint32_t message, std::uint32_t kind,
                                      std::uint32_t serial, std::uint32_t command,
                                      std::span<const std::uint8_t> image);

// Takes one whole frame from the front of the bytes received so far (removing it). Empty
// while the frame is incomplete; `damaged` becomes true for a frame that is too large.
std::optional<ExchangeFrame> TakeFrame(std::vector<std::uint8_t>& received, bool& damaged);

// The value of the started side's environment variable: "<token>:<socket path>".
inline constexpr const char* ExchangeVariable = "HWND_EXCHANGE";
inline constexpr std::size_t TokenLength = 32;

}
