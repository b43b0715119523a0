// Reading the resources of the chain that are JSON files (dialog templates, menus,
// accelerator tables), with the reason of a failure in Qt's warning log.
#pragma once
#include "ui/Resources.h"

#include <QJsonObject>

#include <cstdint>

namespace ui {

// The JSON object of resource `id` of the kind; false when no module of the chain has it
// or it is no JSON object. `what` names the kind in the warning ("dialog template").
bool ReadJsonResource(ResourceKind kind, std::uint32_t id, const char* what, QJsonObject& out);
// The warning of a resource that was found but holds something else than expected.
void WarnAboutResource(const char* what, std::uint32_t id, const QString& problem);

}
