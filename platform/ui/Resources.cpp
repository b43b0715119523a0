// The resource chain: modules in the order they joined, the current module first, string
// tables read once per module in the language chosen once per process.
#include "ui/Resources.h"

#include "ui/QtText.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ui {
namespace {

// Finds strings, pictures and other resources by number across a chain of modules. A module joins
// the chain when constructed and leaves it when destroyed. A lookup copies the search order under
// the chain's mutex, then asks the modules in turn with that lock released, and the first hit
// wins. Strings also depend on the interface language, which is settled on first use and kept
// until it is reset. CSetResourceHandle changes the current module for the length of a scope.
struct LanguageChoice
{
    std::mutex mutex;
    std::optional<Language> language;
};

LanguageChoice& TheLanguage()
{
    static LanguageChoice choice;
    return choice;
}

Language LanguageOfEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides, even when it is not Russian: LC_ALL=en_US with
        // LANG=ru_RU gives English. An empty variable counts as unset.
        if (value && *value)
            return (value[0] == 'r' && value[1] == 'u') ? Language::Russian : Language::English;
    }
    return Language::English;
}

struct Chain
{
    std::mutex mutex;
    std::vector<ResourceModule*> modules;
    ResourceModule* current = nullptr;
};

Chain& TheChain()
{
    static Chain chain;
    return chain;
}

// The modules in the order they are searched.
std::vector<ResourceModule*> SearchOrder()
{
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    std::vector<ResourceModule*> order;
    order.reserve(chain.modules.size() + 1);
    if (chain.current)
        order.push_back(chain.current);
    // The current module is already in front and is skipped here, so it is not searched twice: A,
    // B, C with B current gives B, A, C.
    for (ResourceModule* module : chain.modules)
        if (module != chain.current)
            order.push_back(module);
    return order;
}

const char* KindFolder(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Bitmap: return "/bitmap/";
    case ResourceKind::Icon: return "/icon/";
    case ResourceKind::Dialog: return "/dialog/";
    case ResourceKind::Menu: return "/menu/";
    case ResourceKind::Accelerators: return "/accelerator/";
    case ResourceKind::Toolbar: return "/toolbar/";
    case ResourceKind::Animation: return "/animation/";
    case ResourceKind::Cursor: return "/cursor/";
    }
    return "/";
}

const char* KindExtension(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Bitmap:
    case ResourceKind::Icon:
    case ResourceKind::Cursor: return ".png";
    case ResourceKind::Animation: return ".gif";
    default: return ".json";
    }
}

}

Language UiLanguage()
{
    LanguageChoice& choice = TheLanguage();
    std::lock_guard lock(choice.mutex);
    // The test and the store share one lock, so threads asking at the same time settle on one
    // language.
    if (!choice.language)
        choice.language = LanguageOfEnvironment();
    return *choice.language;
}

bool InstallToolkitTranslations()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application the language is not asked for, so this call does not fix it too early
    // for SetUiLanguage.
    if (!application || UiLanguage() != Language::Russian)
        return false;
    // Owned by the application: it goes with it, and a second call finds it.
    if (application->findChild<QTranslator*>(QStringLiteral("quor-toolkit-ru")))
        return true;
    auto* translator = new QTranslator(application);
    translator->setObjectName(QStringLiteral("quor-toolkit-ru"));
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Deleting it also takes it off the application's children; left there, the next call
        // would find it by name and report success.
        delete translator;
        return false;
    }
    return true;
}

bool SetUiLanguage(Language language)
{
    LanguageChoice& choice = TheLanguage();
    std::lock_guard lock(choice.mutex);
    // Once the language is settled it cannot be changed here; the result only tells whether it is
    // the one wanted. The call therefore belongs before the first UiLanguage().
    if (choice.language)
        return *choice.language == language;
    choice.language = language;
    return true;
}

void ResetUiLanguage()
{
    LanguageChoice& choice = TheLanguage();
    std::lock_guard lock(choice.mutex);
    choice.language.reset();
}

// Strings and paths have separate mutexes, so a thread reading a string table does not hold up
// path lookups.
struct ResourceModule::Impl
{
    std::string name;
    QString folder;
    std::mutex stringsMutex;
    std::optional<Language> stringsLanguage;   // the language the strings were read in
    std::unordered_map<std::uint32_t, std::string> strings;
    std::mutex pathsMutex;
    std::unordered_map<std::uint64_t, bool> compiledPaths;   // kind and id: present

    void ReadStrings(Language language)
    {
        strings.clear();
        // The language is recorded before the file is opened, so a missing file leaves an empty
        // table that counts as read and is not tried again at each lookup.
        stringsLanguage = language;
        const QString file = folder + (language == Language::Russian
                                           ? QStringLiteral("/strings/ru.json")
                                           : QStringLiteral("/strings/en.json"));
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return;
        const QJsonObject table = QJsonDocument::fromJson(input.readAll()).object();
        for (auto entry = table.begin(); entry != table.end(); ++entry) {
            bool number = false;
            const std::uint32_t id = entry.key().toUInt(&number);
            // Keys that are not whole decimal numbers and values that are not strings are skipped,
            // and the rest of the table still loads.
            if (number && entry.value().isString())
                strings.emplace(id, FromQString(entry.value().toString()));
        }
    }
};

ResourceModule::ResourceModule(std::string name, QString folder) : d(std::make_unique<Impl>())
{
    d->name = std::move(name);
    d->folder = std::move(folder);
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    // Joining comes last, when name and folder are set, because other threads can reach the module
    // through the chain from here on.
    chain.modules.push_back(this);
}

ResourceModule::~ResourceModule()
{
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    chain.modules.erase(std::remove(chain.modules.begin(), chain.modules.end(), this),
                        chain.modules.end());
    // The current module is held apart from the list, so it has to be cleared as well or the chain
    // would keep a dangling pointer.
    if (chain.current == this)
        chain.current = nullptr;
}

const std::string& ResourceModule::Name() const
{
    return d->name;
}

bool ResourceModule::FindString(std::uint32_t id, std::string& text) const
{
    const Language language = UiLanguage();
    std::lock_guard lock(d->stringsMutex);
    // An unset optional differs from either language, so the first lookup reads the table; after a
    // language reset the same test reads it anew if the language has changed.
    if (d->stringsLanguage != language)
        d->ReadStrings(language);
    const auto found = d->strings.find(id);
    if (found == d->strings.end())
        return false;
    text = found->second;
    return true;
}

QString ResourceModule::Path(ResourceKind kind, std::uint32_t id) const
{
    // For folder ":/app", a bitmap and id 12 this gives ":/app/bitmap/12.png".
    const QString path = d->folder + QLatin1String(KindFolder(kind)) + QString::number(id)
                         + QLatin1String(KindExtension(kind));
    // Resources compiled into the program do not change while it runs, and looking one up
    // walks the resource tree of every module searched: each answer is kept.
    if (!d->folder.startsWith(QLatin1Char(':')))
        return QFile::exists(path) ? path : QString();
    // The kind fills the upper 32 bits and the id the lower, so a bitmap and an icon with the same
    // id have separate entries.
    const std::uint64_t key = (std::uint64_t(kind) << 32) | id;
    std::lock_guard lock(d->pathsMutex);
    auto found = d->compiledPaths.find(key);
    if (found == d->compiledPaths.end())
        found = d->compiledPaths.emplace(key, QFile::exists(path)).first;
    return found->second ? path : QString();
}

ResourceModule* CurrentResourceModule()
{
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    return chain.current;
}

void SetCurrentResourceModule(ResourceModule* module)
{
    Chain& chain = TheChain();
    std::lock_guard lock(chain.mutex);
    chain.current = module;
}

bool FindString(std::uint32_t id, std::string& text)
{
    for (const ResourceModule* module : SearchOrder())
        if (module->FindString(id, text))
            return true;
    return false;
}

std::string LoadString(std::uint32_t id)
{
    std::string text;
    // The result is ignored on purpose: a failed search leaves the text empty, so a caller who
    // must tell a missing string from an empty one needs FindString.
    FindString(id, text);
    return text;
}

QString FindResource(ResourceKind kind, std::uint32_t id)
{
    for (const ResourceModule* module : SearchOrder()) {
        QString path = module->Path(kind, id);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QPixmap LoadBitmap(std::uint32_t id)
{
    const QString path = FindResource(ResourceKind::Bitmap, id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon LoadIcon(std::uint32_t id)
{
    const QString path = FindResource(ResourceKind::Icon, id);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QCursor LoadCursor(std::uint32_t id)
{
    const QString path = FindResource(ResourceKind::Cursor, id);
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    // A resource that is missing and a picture that cannot be read both end as the arrow.
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    // The hot spot comes from text entries stored in the image; an absent or non-numeric entry
    // converts to 0, the left or top edge.
    return QCursor(QPixmap::fromImage(image), image.text(QStringLiteral("HotSpotX")).toInt(),
                   image.text(QStringLiteral("HotSpotY")).toInt());
}

}

// The previous module is saved before the change, even for a null module, which leaves the current
// one in place.
CSetResourceHandle::CSetResourceHandle(ui::ResourceModule* module)
    : m_previous(ui::CurrentResourceModule())
{
    if (module)
        ui::SetCurrentResourceModule(module);
}

CSetResourceHandle::~CSetResourceHandle()
{
    // Restoring happens in either case, so nested objects have to end in reverse order of
    // creation, as scopes do.
    ui::SetCurrentResourceModule(m_previous);
}
