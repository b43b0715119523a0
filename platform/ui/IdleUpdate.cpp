// The idle update pass over the registered command routers.
#include "ui/IdleUpdate.h"

#include "ui/CommandRouter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {
namespace {

// Arms the pass on input, focus and activation, so that it runs after them once the
// event queue is empty, never in a loop of its own.
class IdleWatch : public QObject
{
public:
    IdleWatch()
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [] { RunIdleUpdate(); });
        // Installed on the application, the filter sees events for its objects in general. If no
        // application exists yet, no filter is set and the pass starts only through explicit calls
        // to Arm.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::Show:
            Arm();
            break;
        default:
            break;
        }
        // False lets the event go on to its receiver; the filter just watches.
        return false;
    }

    void Arm()
    {
        // A timer already running is left alone, so a burst of events leads to one pass. Nothing
        // is started while the program drives the passes itself or nobody is registered.
        if (!m_driven && (!m_routers.empty() || !m_handlers.empty()) && !m_timer.isActive())
            m_timer.start();
    }

    std::vector<CommandRouter*> m_routers;
    std::vector<std::pair<const void*, std::function<void()>>> m_handlers;
    bool m_driven = false;
    QTimer m_timer;
};

IdleWatch& Watch()
{
    // Never deleted, so objects that unregister late in shutdown still find the lists.
    static IdleWatch* watch = new IdleWatch;
    return *watch;
}

}

void RegisterIdleUpdate(CommandRouter* router)
{
    auto& routers = Watch().m_routers;
    if (router && std::find(routers.begin(), routers.end(), router) == routers.end())
        routers.push_back(router);
    Watch().Arm();
}

void UnregisterIdleUpdate(CommandRouter* router)
{
    auto& routers = Watch().m_routers;
    routers.erase(std::remove(routers.begin(), routers.end(), router), routers.end());
}

void RegisterIdleHandler(const void* owner, std::function<void()> handler)
{
    // An owner has one handler at most, and a new one replaces the old. An empty handler therefore
    // just removes.
    UnregisterIdleHandler(owner);
    if (owner && handler)
        Watch().m_handlers.emplace_back(owner, std::move(handler));
    Watch().Arm();
}

void UnregisterIdleHandler(const void* owner)
{
    auto& handlers = Watch().m_handlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [owner](const auto& entry) { return entry.first == owner; }),
                   handlers.end());
}

void RequestIdleUpdate()
{
    Watch().Arm();
}

void SetIdleUpdateDrivenByProgram(bool driven)
{
    Watch().m_driven = driven;
    // Cancels a pass already pending. Switching back starts none; the next event or request does.
    if (driven)
        Watch().m_timer.stop();
}

void RunIdleUpdate()
{
    // A handler may close a window and so unregister its router meanwhile.
    const std::vector<CommandRouter*> routers = Watch().m_routers;
    // Walks a copy but checks the live list before each call, so a router unregistered during the
    // pass is not touched.
    for (CommandRouter* router : routers)
        if (std::find(Watch().m_routers.begin(), Watch().m_routers.end(), router)
            != Watch().m_routers.end())
            router->UpdateCommands();
    // The copy also keeps a handler's function object alive if it unregisters itself while
    // running.
    const auto handlers = Watch().m_handlers;
    for (const auto& [owner, handler] : handlers) {
        const auto& live = Watch().m_handlers;
        if (std::any_of(live.begin(), live.end(),
                        [owner = owner](const auto& entry) { return entry.first == owner; }))
            handler();
    }
}

}
