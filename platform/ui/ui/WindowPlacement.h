// The placement of an MDI child window as the framework's 44-byte placement record: the
// show state and the window's normal rectangle (its place when neither minimised nor
// maximised). Every program stores a child window's placement through these functions.
#pragma once
#include <array>
#include <cstdint>
#include <span>

class QMdiSubWindow;

namespace ui {

struct WindowPlacement
{
    enum ShowCommand : std::int32_t { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };
    static constexpr std::size_t Size = 44;

    bool operator==(const WindowPlacement&) const = default;

    std::int32_t length = Size;
    std::int32_t flags = 0;
    std::int32_t showCmd = ShowNormal;
    std::int32_t minX = 0, minY = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    // Little-endian, in the record's field order.
    std::array<std::uint8_t, Size> ToBytes() const;
    // False (and nothing changed) unless the bytes are 44 and their length field says so.
    bool FromBytes(std::span<const std::uint8_t> bytes);
};

// Keeps the window's normal rectangle from now on (Get and Set start it too).
void TrackWindowPlacement(QMdiSubWindow& window);
// The window's show state and normal rectangle. A window that was maximised or minimised
// since it was first tracked gives the rectangle it had before.
WindowPlacement GetWindowPlacement(QMdiSubWindow& window);
// Gives the window the normal rectangle, then the show state. False for a record of
// another length or an empty rectangle.
bool SetWindowPlacement(QMdiSubWindow& window, const WindowPlacement& placement);

}
