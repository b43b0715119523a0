// Toolbar resources read from the chain's JSON files.
#include "ui/ToolbarResources.h"

#include "JsonResource_p.h"

#include <QJsonArray>

namespace ui {
namespace {

// Reads a toolbar's version, picture size and command numbers from its JSON resource. All of it is
// checked in a local value that is moved to the caller only at the end, so a rejected file leaves
// the caller's object unchanged.
constexpr char ToolbarWhat[] = "toolbar";

// A 16-bit number of the file, or false.
bool Number16(const QJsonValue& value, std::uint16_t& number)
{
    if (!value.isDouble())
        return false;
    const double read = value.toDouble();
    // The range is tested first, which keeps the conversion to int defined; the round trip then
    // refuses fractions, as 12.5 comes back as 12.
    if (read < 0 || read > 0xFFFF || read != static_cast<double>(static_cast<int>(read)))
        return false;
    number = static_cast<std::uint16_t>(read);
    return true;
}

}

bool LoadToolbarResource(std::uint32_t id, ToolbarResource& out)
{
    QJsonObject object;
    if (!ReadJsonResource(ResourceKind::Toolbar, id, ToolbarWhat, object))
        return false;
    ToolbarResource toolbar;
    if (!Number16(object.value(QStringLiteral("version")), toolbar.version)
        || toolbar.version != 1) {
        WarnAboutResource(ToolbarWhat, id, QStringLiteral("its version is not 1"));
        return false;
    }
    if (!Number16(object.value(QStringLiteral("width")), toolbar.width)
        || !Number16(object.value(QStringLiteral("height")), toolbar.height)
        || !toolbar.width || !toolbar.height) {
        WarnAboutResource(ToolbarWhat, id, QStringLiteral("it has no picture size"));
        return false;
    }
    // A missing or non-array entry becomes an empty array, so the toolbar loads with no items.
    const QJsonArray items = object.value(QStringLiteral("items")).toArray();
    for (const QJsonValue& item : items) {
        std::uint16_t command = 0;
        if (!Number16(item, command)) {
            WarnAboutResource(
                ToolbarWhat, id,
                QStringLiteral("item %1 is no command id").arg(toolbar.items.size() + 1));
            return false;
        }
        toolbar.items.push_back(command);
    }
    out = std::move(toolbar);
    return true;
}

}
