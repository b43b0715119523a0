// The tree browser's window: the tree pane in the first column of the frame's splitter and
// this view beside it, linked as the pane that shows the selected level.
#include "browsers/sWindow.h"

#include "sWindowTree_p.h"

#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sMDISplitter.h>

#include <QPointer>

int sWindow::InitTree(CLaunchpadDoc* document, QSize size, sMDISplitter* splitter)
{
    if (!document || !splitter || splitter->indexOf(this) < 0)
        return 0;
    splitter->setOrientation(Qt::Horizontal);
    auto* tree = new sTreeWindow;
    tree->setObjectName(QStringLiteral("TreePane"));
    tree->setMinimumSize(10, 10);
    splitter->insertWidget(0, tree);
    tree->resize(size);
    tree->SetDocument(document);
    document->SetActiveView(tree);
    tree->OnInitialUpdate();
    if (!(tree->GetState() & sTreeWindow::Filled) && tree->Levels().Count() == 0) {
        document->SetActiveView(this);
        delete tree;
        return 0;
    }
    if (tree->GetState() & sTreeWindow::StandAloneTree) {
        // A stand-alone tree has no pane beside it.
        hide();
        splitter->setSizes({splitter->width(), 0});
        return 1;
    }
    m_treeLink = std::make_unique<sWindowTreeLink>(*this, *tree);
    tree->LinkPane(m_treeLink.get());
    splitter->setSizes({size.width(), 2 * size.width()});
    SetPosItem(1);
    return 1;
}

sTreeWindow* sWindow::TreePane() const
{
    if (m_treeLink)
        return m_treeLink->Tree();
    auto* splitter = dynamic_cast<sMDISplitter*>(parentWidget());
    return splitter ? dynamic_cast<sTreeWindow*>(splitter->widget(0)) : nullptr;
}

const CBRItem* sWindow::DesignerItem() const
{
    const CLaunchpadDoc* document = GetDocument();
    const CBRItem* item = document ? document->GetResource() : nullptr;
    return item && !item->m_strName.empty() ? item : nullptr;
}
