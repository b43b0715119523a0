// The window-list tab strip.
#include "controls/sTabButton.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sStatement.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <ui/CStatusBar.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QEvent>
#include <QLabel>
#include <QMdiArea>

namespace {

constexpr std::int32_t BusyAction = 0x8000;
constexpr std::uint32_t HiddenOrEmbedded = 0x220000;
constexpr int TipLength = 79;

sTabButton::DocumentLinks& Links()
{
    static sTabButton::DocumentLinks links;
    return links;
}

// Tabs carry their document as a guarded pointer, so a deleted document is never used.
using DocumentPointer = QPointer<CLaunchpadDoc>;

}

Q_DECLARE_METATYPE(DocumentPointer)

void sTabButton::SetDocumentLinks(DocumentLinks links)
{
    Links() = std::move(links);
}

sTabButton::sTabButton(QWidget* parent) : QTabBar(parent)
{
    setShape(QTabBar::RoundedSouth);
    setDrawBase(false);
    setExpanding(false);
    setIconSize(QSize(16, 16));
    hide();
    connect(this, &QTabBar::currentChanged, this, [this](int) { ActivateSelected(); });
    connect(this, &QTabBar::tabBarClicked, this, [this](int) { ActivateSelected(); });
}

sTabButton::~sTabButton() = default;

sTabButton* sTabButton::Create(CStatusBar* bar)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!bar || (app && app->IsTerminalMode()))
        return nullptr;
    auto* strip = new sTabButton(bar);
    strip->setObjectName(QStringLiteral("sTabButton"));
    strip->setFont(bar->font());
    strip->m_pane = bar->Pane(0);
    if (strip->m_pane)
        strip->m_pane->installEventFilter(strip);
    strip->FollowPane();
    return strip;
}

void sTabButton::FollowPane()
{
    if (!m_pane)
        return;
    QRect place = m_pane->geometry();
    if (m_pane->parentWidget() != parentWidget() && parentWidget())
        place.moveTopLeft(m_pane->parentWidget()->mapTo(parentWidget(), place.topLeft()));
    setGeometry(place);
    raise();
}

bool sTabButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pane && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FollowPane();
    return QTabBar::eventFilter(watched, event);
}

CLaunchpadDoc* sTabButton::DocumentAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return tabData(index).value<DocumentPointer>().data();
}

int sTabButton::AddDocument(CLaunchpadDoc* document)
{
    if (!document || (document->m_action & BusyAction))
        return -1;
    update();
    if (Links().currentChild)
        if (CLaunchpadDoc* child = Links().currentChild(document))
            document = child;
    if (!document || (document->m_showOptions & HiddenOrEmbedded) || (document->m_action & BusyAction))
        return -2;
    if (document->IsModal() || sRuntimeHost::GetModal()) {
        hide();
        return -2;
    }
    if (Links().parent && Links().parent(document)) {
        if (count() > 0)
            show();
        return -2;
    }
    show();
    FollowPane();
    sStatement statement(document->GetTitle().c_str(), nullptr);
    statement.subst(nullptr);
    std::string title = statement.getString();
    if (title.empty())
        title = std::to_string(count() + 1);
    std::string tip = document->GetTitle();
    if (tip.size() > static_cast<std::size_t>(TipLength))
        tip.resize(TipLength);
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        if (DocumentAt(i) != document)
            continue;
        setTabText(i, ui::ToQString(title));
        setTabToolTip(i, ui::ToQString(tip));
        setCurrentIndex(i);
        return i;
    }
    const int index = addTab(ui::ToQString(title));
    setTabData(index, QVariant::fromValue(DocumentPointer(document)));
    setTabToolTip(index, ui::ToQString(tip));
    for (QWidget* view : document->Views())
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view)) {
            if (!frame->windowIcon().isNull())
                setTabIcon(index, frame->windowIcon());
            break;
        }
    setCurrentIndex(index);
    return index;
}

void sTabButton::RemoveDocument(CLaunchpadDoc* document)
{
    if (count() == 0)
        return;
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        // A document already deleted is removed too: its tab holds a null pointer.
        if (DocumentAt(i) != document)
            continue;
        removeTab(i);
        if (count() == 0)
            hide();
        return;
    }
}

void sTabButton::ActivateSelected()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    CLaunchpadDoc* document = DocumentAt(index);
    if (!document || document->Views().empty()) {
        const QSignalBlocker blocker(this);
        removeTab(index);
        if (count() == 0)
            hide();
        return;
    }
    if (document->IsModal() || sRuntimeHost::GetModal()) {
        hide();
        return;
    }
    CMDIChildWnd* frame = CMDIChildWnd::FrameOf(document->Views().front());
    if (!frame || !frame->isEnabled())
        return;
    frame->showNormal();
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    else
        frame->activateWindow();
}
