// The edit with a browse button whose context menu also offers to edit the object the
// edit names. The edit does not know the object: it asks the dialog it lies in.
#pragma once
#include <quorcore/CBrowserEdit.h>

#include <memory>

class QMenu;

namespace ui {
class CommandRouter;
}

class CBrowserEditSon;

// The dialog that holds such an edit opens the object the edit names.
class IBrowserEditOwner
{
public:
    virtual void OnEditObject(CBrowserEditSon& edit) = 0;

protected:
    ~IBrowserEditOwner() = default;
};

class CBrowserEditSon : public CBrowserEdit
{
public:
    explicit CBrowserEditSon(QWidget* parent = nullptr);
    ~CBrowserEditSon() override;

    // "Edit the object": asks the owning dialog later, from the event loop, when the edit
    // has a visible browse button; otherwise nothing.
    void OnRookEditObj();
    bool CanEditObject() const;

    // The context menu's items with their states, as it is shown.
    void FillContextMenu(QMenu& menu);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<ui::CommandRouter> m_router;
};
