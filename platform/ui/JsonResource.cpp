// JSON resource files of the chain.
#include "JsonResource_p.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QtDebug>

#include <mutex>

namespace ui {

namespace {

// The objects read from resources compiled into the program, by path: they do not change
// while it runs, and every window's bars and templates read the same few again.
struct KeptObjects
{
    std::mutex mutex;
    QHash<QString, QJsonObject> objects;
};

KeptObjects& Kept()
{
    static KeptObjects kept;
    return kept;
}

}

bool ReadJsonResource(ResourceKind kind, std::uint32_t id, const char* what, QJsonObject& out)
{
    const QString path = FindResource(kind, id);
    if (path.isEmpty()) {
        qWarning("%s %u: no module has it", what, id);
        return false;
    }
    const bool compiled = path.startsWith(QLatin1Char(':'));
    if (compiled) {
        std::lock_guard lock(Kept().mutex);
        const auto found = Kept().objects.constFind(path);
        if (found != Kept().objects.constEnd()) {
            out = *found;
            return true;
        }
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
    if (compiled) {
        std::lock_guard lock(Kept().mutex);
        Kept().objects.insert(path, out);
    }
    return true;
}

void WarnAboutResource(const char* what, std::uint32_t id, const QString& problem)
{
    qWarning("%s %u: %s", what, id, qPrintable(problem));
}

}
