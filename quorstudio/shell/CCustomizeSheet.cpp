// The customize sheet.
#include "shell/CCustomizeSheet.h"
#include "shell/CMainFrame.h"
#include "CommandIcons_p.h"

#include <ui/CommandRouter.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The commands of a group are dragged as their ids.
class CommandList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override
    {
        return {QString::fromLatin1(quorstudio::CommandMimeType)};
    }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(quorstudio::CommandMimeType),
                      QByteArray::number(items.front()->data(Qt::UserRole).toUInt()));
        return data;
    }
};

// The button groups of the sheet: the frame's toolbars but the form editors' controls.
constexpr std::uint32_t GroupBars[] = {
    CMainFrame::FileBar,       CMainFrame::EditBar,       CMainFrame::ViewBar,
    CMainFrame::DesignBar,     CMainFrame::CodeEditorBar, CMainFrame::ListEditorBar,
    CMainFrame::MenuEditorBar, CMainFrame::LayoutBar,
};

}

CCustomizeSheet::CCustomizeSheet(CMainFrame& frame)
    : QDialog(&frame),
      m_frame(frame),
      m_toolBars(new QListWidget(this)),
      m_largeButtons(new QCheckBox(QStringLiteral("&Large Buttons"), this)),
      m_new(new QPushButton(QStringLiteral("New..."), this)),
      m_groups(new QListWidget(this)),
      m_commands(new CommandList(this))
{
    setWindowTitle(QStringLiteral("Customize"));
    auto* tabs = new QTabWidget(this);

    auto* barsPage = new QWidget(tabs);
    auto* barsLayout = new QHBoxLayout(barsPage);
    barsLayout->addWidget(m_toolBars, 1);
    auto* barsButtons = new QVBoxLayout;
    barsButtons->addWidget(m_new);
    barsButtons->addWidget(m_largeButtons);
    barsButtons->addStretch();
    barsLayout->addLayout(barsButtons);
    m_largeButtons->setEnabled(false);
    tabs->addTab(barsPage, QStringLiteral("Toolbars"));

    auto* commandsPage = new QWidget(tabs);
    auto* commandsLayout = new QHBoxLayout(commandsPage);
    commandsLayout->addWidget(m_groups);
    commandsLayout->addWidget(m_commands, 2);
    m_commands->setDragEnabled(true);
    m_commands->setDragDropMode(QAbstractItemView::DragOnly);
    for (const std::uint32_t id : GroupBars)
        if (QToolBar* bar = frame.ToolBar(id))
            m_groups->addItem(bar->windowTitle());
    m_groups->addItem(QStringLiteral("Menu"));
    tabs->addTab(commandsPage, QStringLiteral("Command"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewToolBar(); });
    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) { ShowGroup(row); });
    connect(m_toolBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (auto* bar = static_cast<QToolBar*>(item->data(Qt::UserRole).value<void*>()))
            bar->setVisible(item->checkState() == Qt::Checked);
    });
    FillToolBars();
    m_groups->setCurrentRow(0);
    resize(460, 340);
}

void CCustomizeSheet::FillToolBars()
{
    const QSignalBlocker blocker(m_toolBars);
    m_toolBars->clear();
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : m_frame.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        const std::vector<std::uint32_t>& hidden = m_frame.HiddenToolBars();
        const bool isHidden = std::any_of(hidden.begin(), hidden.end(), [&](std::uint32_t id) {
            return m_frame.ToolBar(id) == bar;
        });
        if (!isHidden)
            bars.push_back(bar);
    }
    for (QToolBar* bar : bars) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_toolBars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->isVisible() ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(bar)));
    }
}

QToolBar* CCustomizeSheet::OnNewToolBar()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("New Toolbar"),
                                               QStringLiteral("Toolbar name:"), QLineEdit::Normal,
                                               QString(), &ok);
    if (!ok || name.trimmed().isEmpty())
        return nullptr;
    QToolBar* bar = m_frame.AddUserToolBar(name.trimmed());
    bar->show();
    FillToolBars();
    return bar;
}

void CCustomizeSheet::ShowGroup(int group)
{
    m_commands->clear();
    if (group < 0)
        return;
    std::vector<std::uint32_t> ids;
    if (group < static_cast<int>(std::size(GroupBars))) {
        if (QToolBar* bar = m_frame.ToolBar(GroupBars[group]))
            for (QAction* action : bar->actions())
                if (const std::uint32_t id = action->data().toUInt(); id)
                    ids.push_back(id);
        if (GroupBars[group] == CMainFrame::DesignBar)
            ids.insert(ids.begin() + std::min<std::size_t>(ids.size(), 5), 1153);
    } else {
        // The menu group: the commands of the menu bar.
        for (QAction* top : m_frame.menuBar()->actions())
            if (QMenu* popup = top->menu())
                for (QAction* action : popup->actions())
                    if (const std::uint32_t id = action->data().toUInt(); id)
                        ids.push_back(id);
    }
    for (const std::uint32_t id : ids) {
        QAction& action = m_frame.Router().Action(id);
        QString text = action.toolTip().isEmpty() ? action.text() : action.toolTip();
        if (text.isEmpty())
            text = QString::number(id);
        auto* item = new QListWidgetItem(action.icon(), text, m_commands);
        item->setData(Qt::UserRole, id);
    }
}
