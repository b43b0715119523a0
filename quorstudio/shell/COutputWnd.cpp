// The output window, its message pane and the search result lists.
#include "shell/COutputWnd.h"
#include "shell/CMainFrame.h"
#include "shell/ObjectLocator.h"
#include "shell/SegmentTables.h"

#include <quorcore/CConfigProfile.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>

#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace {

struct Column
{
    const char* title;
    int width;
};

// The order here is the order in which AddSearchHit lists its texts, eleven in both places. A
// column added, dropped or moved in one must change in the other, or the cells end up under the
// wrong headings.
constexpr Column Columns[] = {
    {"Имя", 150},          {"Тип", 60},           {"Сегмент", 60},
    {"Доп. сегмент", 60},  {"Группа", 60},        {"Роль", 60},
    {"Найденный текст", 300}, {"Дата создания", 70}, {"Кто создал", 100},
    {"Дата редактирования", 70}, {"Кто редактировал", 100},
};

// Escape and Cancel count with any modifiers, Pause only together with Ctrl. Both key handlers of
// COutputMsg ask this one test, so a press and its release are treated alike.
bool IsStopKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Escape
           || (event->key() == Qt::Key_Pause && (event->modifiers() & Qt::ControlModifier))
           || event->key() == Qt::Key_Cancel;
}

// A date without a valid status gives an empty text, which leaves its cell blank.
std::string DateText(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    return date.Format("%d.%m.%Y %H:%M");
}

}

COutputMsg::COutputMsg(QWidget* parent) : CMultiEditEx(parent)
{
    // Read-only stops typing by the user; text inserted through a QTextCursor, as ShowPending
    // does, still gets in.
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void COutputMsg::keyPressEvent(QKeyEvent* event)
{
    if (IsStopKey(event)) {
        // Accepting the event ends it here: neither the base class nor the parent widgets get to
        // see a stop key.
        event->accept();
        return;
    }
    CMultiEditEx::keyPressEvent(event);
}

void COutputMsg::keyReleaseEvent(QKeyEvent* event)
{
    if (IsStopKey(event)) {
        event->accept();
        return;
    }
    CMultiEditEx::keyReleaseEvent(event);
}

CObjectSearchWnd::CObjectSearchWnd(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    // The view may then measure one row and use its height for the rest, which keeps long result
    // lists quick.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titles;
    for (const Column& column : Columns)
        titles << ui::ToQString(column.title);
    // This also creates the columns, so it has to come before the widths: setColumnWidth has no
    // effect on a column that doesn't exist yet.
    setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(std::size(Columns)); ++i)
        setColumnWidth(i, Columns[i].width);
    // A double click or Enter opens the hit's object at the place of the hit and selects
    // it in its manager.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        // The row carries the index of its hit in m_hits, put there by AddSearchHit. No row gives
        // -1, which the range check below turns away.
        const int index = row ? row->data(0, Qt::UserRole).toInt() : -1;
        auto* frame = dynamic_cast<CMainFrame*>(ui::MainWindow());
        if (index < 0 || index >= static_cast<int>(m_hits.size()) || !frame || !frame->Locator())
            return;
        // A copy, because OpenHit runs other code: if that led to a cleared or grown m_hits, a
        // reference into the vector would dangle.
        const OS_RETURN_DATA hit = m_hits[static_cast<std::size_t>(index)];
        frame->Locator()->OpenHit(0x1, hit);
    });
}

void CObjectSearchWnd::AddSearchHit(const OS_RETURN_DATA& hit)
{
    // The hit is stored before its row is made, so the row's index is the new size less one: the
    // first hit gets 0, the third gets 2.
    m_hits.push_back(hit);
    auto* row = new QTreeWidgetItem(this);
    const std::string texts[] = {
        hit.m_strObjectName,
        quorstudio::ObjectTypeName(hit.m_nObjectType),
        quorstudio::SegmentName(hit.m_nSection),
        quorstudio::ExtSegmentTypeName(hit.m_nExtSegmentType),
        hit.m_strGroupName,
        hit.m_strRole,
        hit.m_strFoundText,
        DateText(hit.m_CreateDateFrom),
        hit.m_strCreator,
        DateText(hit.m_EditDateFrom),
        hit.m_strEditor,
    };
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i)
        row->setText(i, ui::ToQString(texts[i]));
    row->setData(0, Qt::UserRole, static_cast<int>(m_hits.size() - 1));
}

void CObjectSearchWnd::ClearSearchHits()
{
    // Rows and hits go together, or old rows would point at later hits. The headings and their
    // widths outlast clear().
    clear();
    m_hits.clear();
}

std::vector<OS_RETURN_DATA> CObjectSearchWnd::SearchHits() const
{
    return m_hits;
}

void CObjectSearchWnd::SaveListSettings(CConfigProfile& profile, const char* name) const
{
    // Each width is followed by ";", the last one too, as in "150;60;60;". LoadListSettings relies
    // on that closing mark.
    std::string widths;
    for (int i = 0; i < columnCount(); ++i)
        widths += std::to_string(columnWidth(i)) + ";";
    profile.WriteResourceProfileString(name, "ColumnWidths", widths.c_str());
}

void CObjectSearchWnd::LoadListSettings(const CConfigProfile& profile, const char* name)
{
    const std::string widths = profile.ReadResourceProfileString(name, "ColumnWidths", "");
    std::size_t start = 0;
    // A short or empty text leaves the remaining columns as they are. With "200;0;80;" the first
    // column becomes 200, the second keeps its width and the third becomes 80.
    for (int i = 0; i < columnCount() && start < widths.size(); ++i) {
        const std::size_t end = widths.find(';', start);
        // A piece without its closing ";" is taken as cut off and dropped.
        if (end == std::string::npos)
            break;
        const int width = std::atoi(widths.substr(start, end - start).c_str());
        if (width > 0)
            setColumnWidth(i, width);
        start = end + 1;
    }
}

COutputWnd::COutputWnd(QWidget* parent) : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    const char* titles[] = {"Поиск", "Поиск 2"};
    for (int i = 0; i < 2; ++i) {
        m_search[i] = new CObjectSearchWnd(this);
        // ActivateSearchPage compares and selects by these indexes, so no tab may later be
        // inserted before them or moved.
        m_searchTab[i] = addTab(m_search[i], ui::ToQString(titles[i]));
    }
    // The comparison page of the repository administration takes this place.
    m_compare = new QWidget(this);
    addTab(m_compare, QStringLiteral("Сравнение"));
    m_messages = new COutputMsg(this);
    addTab(m_messages, QStringLiteral("Вывод"));
}

void COutputWnd::OnExpProtocol(std::string_view text, bool clear)
{
    if (clear)
        ClearMessages();
    // Shows the nearest dock window around this widget, since a hidden dock would hide the
    // protocol too.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(up)) {
            dock->setVisible(true);
            break;
        }
    AddMessage(std::string(text));
}

void COutputWnd::ClearMessages()
{
    // Text still waiting is dropped as well; otherwise a queued timer would write it into the
    // emptied pane.
    m_pending.clear();
    m_messages->clear();
}

// Drawing is held to about once per ShownEvery milliseconds. Ten messages in quick succession are
// written in two goes: the first at once, the other nine together when the timer fires.
void COutputWnd::AddMessage(const std::string& text)
{
    // Protocols end their lines with "\r\n".
    QString added = ui::ToQString(text);
    // Taking out each '\r' by itself also copes with a "\r\n" that is split between two messages.
    added.remove(QLatin1Char('\r'));
    m_pending += added;
    if (!m_shown.isValid() || m_shown.elapsed() >= ShownEvery) {
        ShowPending();
        return;
    }
    if (!m_showQueued) {
        m_showQueued = true;
        // At most one timer is queued at a time. With this as its context, it is dropped if the
        // window is destroyed first.
        QTimer::singleShot(ShownEvery, this, [this] {
            m_showQueued = false;
            ShowPending();
        });
    }
}

void COutputWnd::ShowPending()
{
    // Brings the message tab to the front and restarts the interval even when nothing is waiting,
    // as happens when a later AddMessage has already written the text before the timer fires.
    setCurrentWidget(m_messages);
    m_shown.start();
    if (m_pending.isEmpty())
        return;
    // Works on a copy of the pane's cursor, so the text goes to the end wherever the user has
    // clicked. Setting the copy back moves the caret there and gives up the user's selection.
    QTextCursor cursor = m_messages->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_pending);
    m_pending.clear();
    cursor.clearSelection();
    m_messages->setTextCursor(cursor);
    m_messages->ensureCursorVisible();
    // Paints right away instead of waiting for the event loop, so progress shows while the caller
    // is busy.
    m_messages->viewport()->repaint();
}

std::string COutputWnd::Messages() const
{
    // Includes the text not yet drawn, so callers needn't wait for the timer.
    return ui::FromQString(m_messages->toPlainText() + m_pending);
}

CObjectSearchWnd* COutputWnd::ActivateSearchPage()
{
    // A search started from the second result page stays there; from any other tab it goes to the
    // first.
    const int index = currentIndex() == m_searchTab[1] ? 1 : 0;
    setCurrentIndex(m_searchTab[index]);
    return m_search[index];
}

void COutputWnd::SaveListSettings(CConfigProfile& profile) const
{
    m_search[0]->SaveListSettings(profile, "COutputWnd_Page0");
    m_search[1]->SaveListSettings(profile, "COutputWnd_Page1");
}

void COutputWnd::LoadListSettings(const CConfigProfile& profile)
{
    // The section names must match those in SaveListSettings, one for each page.
    m_search[0]->LoadListSettings(profile, "COutputWnd_Page0");
    m_search[1]->LoadListSettings(profile, "COutputWnd_Page1");
}
