// JSON resource files of the chain.
#include "JsonResource_p.h"

#include <QFile>
#include <QJsonDocument>
#include <QtDebug>

namespace ui {

bool ReadJsonResource(ResourceKind kind, std::uint32_t id, const char* what, QJsonObject& out)
{
    const QString path = FindResource(kind, id);
    if (path.isEmpty()) {
        qWarning("%s %u: no module has it", what, id);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("%s %u: %s cannot be read", what, id, qPrintable(path));
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        WarnAboutResource(what, id,
                          error.error != QJsonParseError::NoError ? error.errorString()
                                                                  : QStringLiteral("no object"));
        return false;
    }
    out = document.object();
    return true;
}

void WarnAboutResource(const char* what, std::uint32_t id, const QString& problem)
{
    qWarning("%s %u: %s", what, id, qPrintable(problem));
}

}
