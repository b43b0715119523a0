// The browser view as the tree's linked pane (the tree window's link to its browser).
#pragma once
#include "browsers/sTreeWindow.h"
#include "browsers/sWindow.h"

#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>

#include <QHeaderView>
#include <QPointer>

#include <string>

// The browser view as the tree's linked pane: a level's records listed in its grid (the
// tree's managers keep them), or a browser object or layout text built in the view.
class sWindowTreeLink : public sTreeLinkedPane
{
public:
    sWindowTreeLink(sWindow& view, sTreeWindow& tree) : m_view(view), m_tree(&tree) {}
    ~sWindowTreeLink() override
    {
        Unbind();
        if (m_tree)
            m_tree->LinkPane(nullptr);
    }
    sWindowTreeLink(const sWindowTreeLink&) = delete;
    sWindowTreeLink& operator=(const sWindowTreeLink&) = delete;

    bool BuildByFieldsManager(sFieldsManager* manager, const CBRItem* item,
                              const std::string& text, std::uint32_t conversion,
                              std::uint32_t flags) override
    {
        sShowTable& grid = *m_view.Grid();
        if (!manager) {
            Unbind();
            m_object.clear();
            if (!m_view.BuildByFieldsManager(nullptr, item, text.c_str(),
                                             static_cast<int>(conversion), flags))
                return false;
            m_object = text;
            return true;
        }
        if (manager != m_manager)
            Unbind();
        m_object.clear();
        m_view.ResetColumns();
        if (grid.BuildByFieldsManager(manager) != 1)
            return false;
        m_manager = manager;
        grid.horizontalHeader()->setVisible(true);
        // The tree hands over the rows to list; they stay its managers'.
        grid.RemoveAll();
        return true;
    }
    void ResetColumns() override
    {
        if (m_manager)
            m_view.Grid()->RemoveAll();
        else
            m_view.ResetColumns();
    }
    bool HasColumns() const override { return m_view.Grid()->GetCountInfo() > 0; }
    int AddRecord(sOneRecord* record, int index) override
    {
        return m_view.Grid()->AddRecord(record, 0, index);
    }
    QWidget* PaneView() const override { return &m_view; }
    void SetRecordCount(int count) override
    {
        sShowTable& grid = *m_view.Grid();
        grid.m_MaxRow = count;
        grid.m_fetchState |= sShowTable::AtStart | sShowTable::AllFetched;
        grid.viewport()->update();
    }
    void FocusFirst() override
    {
        if (m_view.Grid()->GetItemCount() > 0)
            m_view.Grid()->SetCurrentRow(0);
    }
    bool ReRead() override
    {
        if (m_manager || !m_view.OnGetRecordset())
            return false;
        m_view.OnResetCompileBut();
        return true;
    }
    std::string ShownObject() const override { return m_object; }
    sTreeWindow* Tree() const { return m_tree; }

private:
    // The grid lets go of a level's rows and their manager.
    void Unbind()
    {
        if (!m_manager)
            return;
        m_view.Grid()->RemoveAll();
        if (sFieldsManager::ValidPtr(m_manager))
            m_manager->FreeControl(m_view.Grid());
        m_manager = nullptr;
    }

    sWindow& m_view;
    QPointer<sTreeWindow> m_tree;
    sFieldsManager* m_manager = nullptr;
    std::string m_object;
};
