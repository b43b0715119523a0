// The status line's push button.
#include "controls/sButton.h"

#include "controls/ControlDefinitions.h"

#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <frame/CMenuItemData.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <quorcore/TData.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <ui/CDialog.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <memory>

namespace {

// Push buttons that turn a menu entry into a command. The constructor settles the command id, the
// code and the hot key. OnEnable works out caption, picture and enabled state for the view that
// ViewForState finds. A click runs OnClicked, which goes to the designer handler, opens a submenu,
// or queues the command for a view, a dialog or the application. PictureGeometry gives paintEvent
// its rectangles. The handler below is one for all buttons.
std::function<void(const TEditObject&)>& EditObjectHandler()
{
    static std::function<void(const TEditObject&)> handler;
    return handler;
}

// A picture caption opens with the icon delimiter or with the two characters backslash and 4.
// `skip`, the start of the picture's name, is written only on true.
bool StartsWithPicture(const std::string& text, std::size_t& skip)
{
    if (!text.empty() && text[0] == controls::xIconDelimeter) {
        skip = 1;
        return true;
    }
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '4') {
        skip = 2;
        return true;
    }
    return false;
}

// The record of the form view's document, for captions that are statements.
CLaunchpadDoc* DocumentOf(QWidget* view)
{
    if (!view)
        return nullptr;
    if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view))
        return dynamic_cast<CLaunchpadDoc*>(frame->GetActiveDocument());
    return nullptr;
}

}

sButton::sButton(QWidget* parent) : QPushButton(parent) {}

sButton::sButton(const std::uint32_t* stylePair, std::int32_t commandId, std::int16_t code,
                 std::string caption, std::uint16_t key, QMenu* subMenu, QWidget* forSend,
                 std::string menuName, QWidget* parent)
    : QPushButton(parent),
      m_code(code),
      m_key(key),
      m_hMenu(subMenu),
      m_forSend(forSend),
      m_menuName(std::move(menuName)),
      m_caption(std::move(caption)),
      m_commandId(commandId)
{
    if (stylePair) {
        m_style = stylePair[0];
        m_exStyle = stylePair[1];
    }
    // These codes move from the program's command to the frame's. This must come before AddKey, so
    // that the key and the click carry the same command id.
    if (m_commandId == ProgramCommand) {
        switch (code) {
        case 2008:
        case 2019:
        case 2021:
        case 2009:
        case 2034:
        case 3: m_commandId = FrameCommand; break;
        default: break;
        }
    }
    // The entry packs the command id into the upper 16 bits and the code into the lower. The
    // 16-bit cast keeps a negative code out of the upper half: command 2 with code -1 gives
    // 0x2FFFF.
    if (key && code)
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            app->AddKey(key, (static_cast<std::uint32_t>(m_commandId) << 16)
                                 + static_cast<std::uint16_t>(code));
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

sButton::~sButton() = default;

void sButton::SetEditObjectHandler(std::function<void(const TEditObject&)> handler)
{
    EditObjectHandler() = std::move(handler);
}

void sButton::SetNameButton(const std::string& text)
{
    const std::size_t delimiter = text.find(controls::xNameDelimeter);
    if (delimiter != std::string::npos)
        m_name = text.substr(delimiter + 1);
}

void sButton::SetScaleBmp(const QPixmap& bitmap, bool scale)
{
    m_bitmap = bitmap;
    m_scaleBitmap = scale;
    repaint();
}

sFormView* sButton::ViewForState() const
{
    // A view set beforehand wins. Otherwise the active view counts only while the main frame has a
    // visible active child window, and only if it is a form view.
    if (m_view)
        return m_view;
    if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
        if (CMainFrame* frame = app->GetMainFrame())
            if (QMdiArea* area = frame->findChild<QMdiArea*>())
                if (QMdiSubWindow* child = area->activeSubWindow(); child && child->isVisible())
                    return dynamic_cast<sFormView*>(app->GetActiveView());
    return nullptr;
}

void sButton::OnEnable(bool enable)
{
    sFormView* view = ViewForState();
    if (m_commandId == 0) {
        enable = false;
    } else {
        std::string text = m_caption;
        bool changed = false;
        // The caption is worked out from m_caption on each call, in a fixed order: statement,
        // disabling mark, picture. So a statement may itself yield the mark: a result of !Save
        // shows Save, disabled.
        if (!text.empty() && text[0] == '@') {
            CLaunchpadDoc* document = DocumentOf(view);
            sStatement statement(text.c_str() + 1, nullptr);
            statement.subst(document ? document->GetsTable() : nullptr);
            text = statement.getString();
            changed = true;
        }
        if (!text.empty() && text[0] == '!') {
            text.erase(0, 1);
            enable = false;
            changed = true;
        }
        std::size_t skip = 0;
        // The name runs to the first slash and the rest is the text: \4disk/Save gives skip 2, the
        // picture disk and the text Save. Without a slash the text becomes empty.
        if ((m_style & StyleBitmap) && StartsWithPicture(text, skip)) {
            const std::size_t slash = text.find('/', skip);
            std::string name = text.substr(skip, slash == std::string::npos ? std::string::npos
                                                                            : slash - skip);
            if (name.size() > static_cast<std::size_t>(controls::PictureNameLength))
                name.resize(controls::PictureNameLength);
            text = slash == std::string::npos ? std::string() : text.substr(slash + 1);
            std::string developer;
            if (CLaunchpadDoc* document = DocumentOf(view))
                if (const CBRItem* item = document->GetResource())
                    developer = item->m_strDeveloperId;
            CLaunchpadApp* app = CLaunchpadApp::App();
            if (developer.empty() && app)
                developer = app->m_strDeveloperId;
            // A picture that does not load leaves the image as it was.
            if (app && app->GetResourceConnect() && !name.empty()) {
                std::unique_ptr<sBitmap> picture(LoadBitmapFromDB(
                    app->GetResourceConnect(), name.c_str(), "", developer.c_str()));
                // SetScaleBmp repaints at once, so the images are compared first and an unchanged
                // picture costs no repaint.
                if (picture && !picture->Bitmap().isNull()
                    && picture->Bitmap().toImage() != m_bitmap.toImage())
                    SetScaleBmp(picture->Bitmap(), m_scaleBitmap);
            }
            changed = true;
        }
        if (changed && ui::FromQString(this->text()) != text)
            setText(ui::ToQString(text));
        // This step can only disable. The key is the button's name if it has one, else the text
        // just worked out, which may vary with the record.
        if (enable && view) {
            const std::set<std::string>* disabled = view->DisabledCommands();
            CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
            if ((disabled && !disabled->empty()) || app) {
                std::string key;
                sUtil::deltilda(key, (m_name.empty() ? text : m_name).c_str());
                if ((disabled && disabled->count(key)) || (app && app->IsDiscomCMD(key)))
                    enable = false;
            }
        }
    }
    // The set view serves one call; the next one looks for the active view unless it is set again.
    m_view = nullptr;
    setEnabled(enable);
    update();
}

void sButton::OnClicked()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    // A menu's button opens the menu in the designer on Ctrl+click in the trace modes, for a
    // user who may use the designer link.
    if (!m_menuName.empty()
        && ((sRuntimeHost::m_flags & 0x40) || (sRuntimeHost::m_trace & 0x1))
        && (QApplication::keyboardModifiers() & Qt::ControlModifier) && app
        && app->MayUseFunction(11, true)) {
        TEditObject record;
        record.m_nObjectType = 5;
        record.m_strObjectName = m_menuName;
        // The click ends here even without a handler, so the menu itself does not open.
        if (EditObjectHandler())
            EditObjectHandler()(record);
        return;
    }
    if (m_commandId == 0)
        return;
    if (m_hMenu) {
        // exec returns when the menu closes. Its result is not used: a choice is carried out by
        // the menu's own actions.
        m_hMenu->exec(mapToGlobal(rect().bottomLeft()));
        return;
    }
    if (!m_forSend)
        m_forSend = ui::MainWindow();
    if (app) {
        // The record gets the caption as given, not the text OnEnable worked out. It is written
        // before posting, so it is in place when the command arrives.
        CMenuItemData& record = app->MenuItems()[static_cast<std::uint32_t>(m_commandId)];
        record.m_strItemText = m_caption;
        if (!m_name.empty())
            record.m_strItemText += controls::xNameDelimeter + m_name;
    }
    // The command arrives as a posted one: after the click has ended.
    const std::int32_t command = m_commandId;
    const std::intptr_t code = m_code;
    QWidget* target = m_forSend;
    // The queued calls hold copies and not the button, which may be deleted before they run. The
    // target is their context object: if it is destroyed first, Qt drops the call. A view gets id
    // and code, a dialog the id alone.
    if (auto* view = dynamic_cast<CRuntimeView*>(target)) {
        QMetaObject::invokeMethod(
            target, [view, command, code] { view->OnWindowCommand(command, code); },
            Qt::QueuedConnection);
    } else if (auto* dialog = dynamic_cast<CDialog*>(target)) {
        QMetaObject::invokeMethod(
            dialog, [dialog, command] { dialog->SendCommand(command); }, Qt::QueuedConnection);
    } else if (app) {
        app->PostCommand(command, static_cast<int>(code));
    }
}

void sButton::PictureGeometry(QSize picture, QRect target, bool scale, QRect& source,
                              QRect& destination)
{
    source = QRect(QPoint(0, 0), picture);
    const int pw = picture.width();
    const int ph = picture.height();
    const int tw = target.width();
    const int th = target.height();
    if (pw <= 0 || ph <= 0 || tw <= 0 || th <= 0) {
        destination = QRect();
        return;
    }
    if (!scale) {
        int x = target.left() + (tw - pw) / 2;
        int y = target.top() + (th - ph) / 2;
        int width = pw;
        int height = ph;
        // Wider (or higher) than the rectangle: its middle part fills it.
        if (x <= 1) {
            // The bound is an absolute coordinate and suits paintEvent's target, which starts at
            // 2, where a picture that fits gives x of at least 2. A picture 60 wide in a width of
            // 40 gives 2 - 10 = -8, so 40 columns from column 10 on are shown.
            x = target.left();
            width = tw;
            source.setLeft((pw - tw) / 2);
            // The width is set after the left edge, because setLeft keeps the right edge and so
            // changes the width.
            source.setWidth(tw);
        }
        if (y <= 1) {
            y = target.top();
            height = th;
            source.setTop((ph - th) / 2);
            source.setHeight(th);
        }
        destination = QRect(x, y, width, height);
        return;
    }
    // The whole picture is fitted with its proportions kept: 100 by 50 in 40 by 40 has ratio 0.5
    // against 1, so the height becomes 20 and the picture starts 10 below the top.
    const double ratio = static_cast<double>(ph) / pw;
    const double targetRatio = static_cast<double>(th) / tw;
    int width = tw;
    int height = th;
    if (ratio < targetRatio)
        height = static_cast<int>(width * ratio);
    else if (ratio > targetRatio)
        width = static_cast<int>(height / ratio);
    destination = QRect(target.left() + (tw - width) / 2, target.top() + (th - height) / 2,
                        width, height);
}

void sButton::paintEvent(QPaintEvent* event)
{
    if (m_bitmap.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With text and icon cleared the style draws only the bevel, so a button with a picture shows
    // no caption.
    option.text.clear();
    option.icon = QIcon();
    if (m_style & StyleFlat)
        option.features |= QStyleOptionButton::Flat;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QRect source;
    QRect destination;
    PictureGeometry(m_bitmap.size(), rect().adjusted(2, 2, -2, -2), m_scaleBitmap, source,
                    destination);
    // The greyed copy is asked for at the picture's own size, because the source rectangle is
    // counted in that picture's pixels.
    const QPixmap shown = isEnabled()
                              ? m_bitmap
                              : QIcon(m_bitmap).pixmap(m_bitmap.size(), QIcon::Disabled);
    painter.drawPixmap(destination, shown, source);
    if (hasFocus() || isDefault()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
