// The console windows and the input dialog, placed in dialog units as the library's
// templates give them.
#include "Consoles.h"

#include "Messages.h"

#include <text/Format.h>
#include <ui/DialogUnits.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr int ConsoleSlots = 3;
constexpr int ConsoleLines = 5;
constexpr std::size_t LineLimit = 79;
// A run puts a line per record, and painting the window at each would cost more than the work:
// the widgets take every line at once, but the window paints at most this often.
constexpr std::chrono::milliseconds PaintInterval{100};
// Pending events are handled by a put at most this often.
constexpr std::chrono::milliseconds EventInterval{10};
std::chrono::steady_clock::time_point g_eventsHandledAt;

struct ConsoleSlot
{
    std::array<std::string, ConsoleLines> lines;
    std::string title;
    QPointer<ZConsoleDialog> window;
    int shown = 0;
    int cancel = 0;   // 0 none, 1 the user asked, 2 closed because of that
    bool used = false;
    int maximum = 0;
    std::chrono::steady_clock::time_point paintedAt{};
    bool held = false;   // the window's updates held until the interval is over
};

std::array<ConsoleSlot, ConsoleSlots> g_consoles;

ConsoleSlot* UsedSlot(int index)
{
    if (index < 0 || index >= ConsoleSlots || !g_consoles[static_cast<std::size_t>(index)].used)
        return nullptr;
    return &g_consoles[static_cast<std::size_t>(index)];
}

// The owner of a new console: the window the library's boxes are placed over, but never
// another console, whose closing would take this one with it.
QWidget* ConsoleOwner()
{
    QWidget* owner = zmessages::OwnerWindow();
    while (dynamic_cast<ZConsoleDialog*>(owner) != nullptr)
        owner = zmessages::ShownWindow(owner->parentWidget());
    return owner;
}

void DestroyWindow(ConsoleSlot& slot)
{
    if (slot.window) {
        slot.window->hide();
        slot.window->deleteLater();
    }
    slot.window = nullptr;
}


// Lets the window paint what its widgets hold now.
void ReleasePainting(ConsoleSlot& slot)
{
    if (!slot.held)
        return;
    slot.held = false;
    slot.paintedAt = std::chrono::steady_clock::now();
    if (slot.window) {
        slot.window->Refresh();
        slot.window->setUpdatesEnabled(true);   // updates the whole window
    }
}

// Called before the widgets change: within the interval after the last paint the window's
// updates are held, and a timer lets them go at its end, so the last state is painted even
// when no further line comes.
void HoldPainting(ConsoleSlot& slot)
{
    if (!slot.window || slot.held)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - slot.paintedAt;
    if (since >= PaintInterval) {
        slot.paintedAt = now;
        return;
    }
    slot.held = true;
    ZConsoleDialog* window = slot.window;
    window->setUpdatesEnabled(false);
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(PaintInterval - since),
                       window, [&slot, window] {
                           if (slot.window == window)
                               ReleasePainting(slot);
                       });
}

void SetProgressRange(ConsoleSlot& slot)
{
    if (!slot.window)
        return;
    QProgressBar* bar = slot.window->Progress();
    // The bar's range is a 16-bit one.
    bar->setRange(0, std::min(slot.maximum, 0xFFFF));
    bar->setVisible(slot.maximum != 0);
}

void Place(QWidget& control, ui::DialogBaseUnits base, int x, int y, int width, int height)
{
    control.setGeometry(ui::DialogRect(base, x, y, width, height));
}

}

ZConsoleDialog::ZConsoleDialog(int slot, QWidget* owner) : QDialog(owner), m_slot(slot)
{
    setFont(ui::DialogFont());
    const ui::DialogBaseUnits base = ui::BaseUnitsOf(font());
    setFixedSize(ui::DialogUnitsX(base, 250), ui::DialogUnitsY(base, 100));
    setModal(false);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Place(*m_cancel, base, 100, 82, 50, 14);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    Place(*m_progress, base, 9, 6, 224, 12);
    for (int i = 0; i < ConsoleLines; ++i) {
        m_lines[i] = new QLabel(this);
        Place(*m_lines[i], base, 10, 24 + 10 * i, 224, 10);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

QLabel* ZConsoleDialog::Line(int index) const
{
    Refresh();
    return m_lines[index];
}

void ZConsoleDialog::Put(const std::array<std::string, ConsoleLines>& lines)
{
    m_put = lines;
    m_stale = true;
}

void ZConsoleDialog::Refresh() const
{
    if (!m_stale)
        return;
    m_stale = false;
    for (int i = 0; i < ConsoleLines; ++i)
        m_lines[i]->setText(ui::ToQString(m_put[static_cast<std::size_t>(i)]));
}

void ZConsoleDialog::paintEvent(QPaintEvent* event)
{
    Refresh();
    QDialog::paintEvent(event);
}

void ZConsoleDialog::Cancel()
{
    ConsoleSlot* slot = UsedSlot(m_slot);
    if (slot == nullptr || slot->window != this) {
        zInfo(false, 0, "Uconsole: WM_COMMAND неверен параметер ucon");
        return;
    }
    if (slot->cancel != 0)
        DestroyWindow(*slot);
    else
        slot->cancel = 1;
}

void ZConsoleDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    ConsoleSlot* slot = UsedSlot(m_slot);
    if (slot == nullptr || slot->window != this) {
        zInfo(false, 0, "Uconsole: WM_CLOSE неверен параметер ucon");
        return;
    }
    if (slot->cancel != 0)
        Cancel();
    else
        slot->cancel = 1;
}

// Escape is the close box.
void ZConsoleDialog::reject()
{
    QCloseEvent event;
    closeEvent(&event);
}

int zConsoleOpen(const std::string& title, int maximum)
{
    if (QApplication::instance() == nullptr)
        return -1;
    const auto free = std::find_if(g_consoles.begin(), g_consoles.end(),
                                   [](const ConsoleSlot& slot) { return !slot.used; });
    if (free == g_consoles.end())
        return -1;
    const int index = static_cast<int>(free - g_consoles.begin());
    ConsoleSlot& slot = *free;
    slot = ConsoleSlot{};
    slot.title = title.substr(0, LineLimit);
    slot.used = true;
    slot.maximum = std::max(maximum, 0);
    slot.window = new ZConsoleDialog(index, ConsoleOwner());
    slot.window->setAttribute(Qt::WA_DeleteOnClose, false);
    slot.window->setWindowTitle(ui::ToQString(slot.title));
    SetProgressRange(slot);
    slot.window->show();
    return index;
}

int zConsolePut(int index, const std::string& text, int position)
{
    ConsoleSlot* slot = UsedSlot(index);
    if (slot == nullptr)
        return -1;
    position = std::clamp(position, 0, slot->maximum);
    // The program runs in the thread of the windows: pending events (the Cancel button
    // among them) are handled here, or the user could never stop it. A program that puts
    // line after line has them handled every few milliseconds, which a user cannot tell
    // from every line, instead of at every line, which costs it as much as its own work.
    const auto now = std::chrono::steady_clock::now();
    if (now - g_eventsHandledAt >= EventInterval) {
        g_eventsHandledAt = now;
        QCoreApplication::processEvents();
    }
    HoldPainting(*slot);
    if (slot->shown < ConsoleLines) {
        slot->lines[static_cast<std::size_t>(slot->shown++)] = text.substr(0, LineLimit);
    } else {
        std::rotate(slot->lines.begin(), slot->lines.begin() + 1, slot->lines.end());
        slot->lines.back() = text.substr(0, LineLimit);
    }
    if (slot->window) {
        slot->window->Put(slot->lines);
        if (!slot->held)
            slot->window->Refresh();
    }
    if (slot->cancel != 0) {
        DestroyWindow(*slot);
        slot->cancel = 2;
        return 0;
    }
    if (slot->window) {
        slot->window->CancelButton()->setFocus();
        if (position != 0)
            slot->window->Progress()->setValue(position);
    }
    return 1;
}

int zConsoleClose(int index)
{
    ConsoleSlot* slot = UsedSlot(index);
    if (slot == nullptr)
        return -1;
    if (slot->cancel != 2)
        DestroyWindow(*slot);
    slot->used = false;
    return 0;
}

int zConsoleSetProgress(int index, int maximum)
{
    ConsoleSlot* slot = UsedSlot(index);
    if (slot == nullptr)
        return -1;
    slot->maximum = std::max(maximum, 0);
    SetProgressRange(*slot);
    return 0;
}

int zConsoleSetCancel(int index, bool on)
{
    ConsoleSlot* slot = UsedSlot(index);
    if (slot == nullptr)
        return -1;
    if (slot->window) {
        slot->window->CancelButton()->setEnabled(on);
        slot->window->CancelButton()->setVisible(on);
    }
    return 0;
}

int closeAllConsoles()
{
    for (int i = 0; i < ConsoleSlots; ++i) {
        ConsoleSlot& slot = g_consoles[static_cast<std::size_t>(i)];
        if (!slot.used)
            continue;
        // Without the application (the library unloading at the process's end) the
        // windows have gone with it.
        if (QApplication::instance() == nullptr) {
            slot = ConsoleSlot{};
            continue;
        }
        zConsoleClose(i);
    }
    return 0;
}

namespace zconsole {

ZConsoleDialog* Window(int index)
{
    ConsoleSlot* slot = UsedSlot(index);
    if (slot == nullptr)
        return nullptr;
    ReleasePainting(*slot);
    return slot->window.data();
}

std::string NumberStartText(double value, int width)
{
    if (width < 1)
        return {};
    std::string text = text::Format("%.*g", width, value);
    if (text.find_first_of(".eEn") == std::string::npos)
        text += '.';
    if (static_cast<int>(text.size()) > width)
        text.resize(static_cast<std::size_t>(width));
    if (static_cast<int>(text.size()) == width && (text.back() < '0' || text.back() > '9'))
        text.pop_back();
    return text;
}

}

ZInputDialog::ZInputDialog(ZInputField& field, QWidget* owner) : QDialog(owner), m_field(field)
{
    setFont(ui::DialogFont());
    const ui::DialogBaseUnits base = ui::BaseUnitsOf(font());
    setFixedSize(ui::DialogUnitsX(base, 244), ui::DialogUnitsY(base, 99));
    setWindowTitle(QStringLiteral("z введите"));
    auto* prompt = new QLabel(ui::ToDisplayText(field.prompt), this);
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(*prompt, base, 5, 8, 231, 41);
    m_edit = new QLineEdit(this);
    Place(*m_edit, base, 5, 48, 180, 12);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    Place(*m_ok, base, 34, 77, 50, 14);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Place(*m_cancel, base, 98, 77, 50, 14);

    std::string start;
    if (field.kind == 2)
        start = zconsole::NumberStartText(field.number != nullptr ? *field.number : 0,
                                          field.width);
    else if (field.text != nullptr)
        start = field.text->substr(0, static_cast<std::size_t>(std::max(field.width, 0)));
    m_edit->setMaxLength(std::max(field.width, 1));
    m_edit->setText(ui::ToQString(start));
    m_edit->setFocus();
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void ZInputDialog::OnOk()
{
    const std::string typed = ui::FromQString(m_edit->text()).substr(0, 78);
    if (m_field.kind == 2) {
        char* end = nullptr;
        const double value = std::strtod(typed.c_str(), &end);
        if (*end != 0) {
            QApplication::beep();
            return;
        }
        if (m_field.number != nullptr)
            *m_field.number = value;
    } else if (m_field.text != nullptr) {
        *m_field.text = typed;
    }
    accept();
}

int zInputDialog(int count, ZInputField* fields)
{
    if (count < 1 || fields == nullptr || QApplication::instance() == nullptr)
        return 0;
    ZInputField& field = fields[0];
    field.width = std::min(field.width, field.kind == 2 ? 20 : 79);
    ZInputDialog dialog(field, zmessages::OwnerWindow());
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
