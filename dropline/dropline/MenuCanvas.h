// The menu canvas without its window: the tree of nodes built from a menu's stored items
// and saved back, its layout, hit tests, focus, keyboard moves, the drag, and the edit
// commands. The view paints it and feeds it the user's input.
#pragma once
#include "dropline/CMenuFormLevel.h"

#include <QSize>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QPoint;

namespace dropline {

class MenuCanvas
{
public:
    // The size of a text in the regular font, or in bold for included menus.
    using MeasureText = std::function<QSize(const std::string& text, bool bold)>;
    // The 16 x 16 picture of a name; null when there is none.
    using LoadPicture = std::function<QImage(const std::string& name)>;

    explicit MenuCanvas(MeasureText measure);
    ~MenuCanvas();
    MenuCanvas(const MenuCanvas&) = delete;
    MenuCanvas& operator=(const MenuCanvas&) = delete;

    // Called after every change the canvas makes to the menu.
    std::function<void()> m_onModified;
    // Called when the canvas must be painted again.
    std::function<void()> m_onRepaint;
    // Reads pictures; without one no picture is read.
    LoadPicture m_loadPicture;

    int BuildFormFromResorce(const std::vector<RIMenuItemForm>& items);
    // Entries in pre-order, placeholders left out, each with its depth.
    int SaveFormToResource(std::vector<RIMenuItemForm>& items) const;
    // Mends the tree, reads missing pictures, lays it out and marks what is shown.
    void RefreshForm();
    // From (0,0) to the farthest right and bottom edge of every shown node.
    LevelRect CalcRequiredRect() const;
    // The scrolled area: the required rectangle and 10 pixels each way.
    QSize ScrollSize() const { return m_scrollSize; }

    CMenuFormLevel& Root() { return *m_root; }
    const CMenuFormLevel& Root() const { return *m_root; }
    CMenuFormLevel* Focus() const { return m_focus; }
    // The first shown entry (no box) in pre-order whose rectangle holds the point.
    CMenuFormLevel* GetFocusItem(int x, int y) const;
    CMenuFormLevel* GetParentItem(const CMenuFormLevel& node) const;
    // The node's place among the parent's children; -1 when it is none of them.
    static int GetItemIndex(const CMenuFormLevel& parent, const CMenuFormLevel& node);
    // The entry with the index of the stored list (pre-order, boxes and placeholders not
    // counted); null when none has it.
    CMenuFormLevel* ItemOfIndex(int index) const;

    // The open path goes to the new focus; refreshes.
    void ChangeFocus(CMenuFormLevel* node);
    // Opens the path to `node` alone, without changing the focus; repaints.
    void OpenMenuItem(CMenuFormLevel* node);

    enum class Key { Left, Right, Up, Down };
    void KeyDown(Key key);

    bool CanDelete() const { return m_focus != nullptr; }
    bool CanMove(Key direction) const;
    bool CanCopy() const { return m_focus && !m_focus->m_placeholder; }
    bool CanPaste() const { return !m_clipboard->m_placeholder; }
    void DeleteItem();
    void CopyItem();
    void CutItem();
    void PasteItem();
    void MoveItem(Key direction);
    void SetViewAsPopup(bool popup);
    bool IsViewAsPopup() const { return m_root->m_orientation == CMenuFormLevel::Popup; }
    const CMenuFormLevel& Clipboard() const { return *m_clipboard; }

    // The mouse, in canvas coordinates (the view adds its scroll position).
    void MousePress(int x, int y);
    // `leftOnly`: the left button alone is held, no other button or key flag.
    void MouseMove(int x, int y, bool leftOnly);
    // Ends a drag: moves, or with Alt copies, the dragged entry before the target.
    void MouseRelease(bool alt);
    bool IsDragging() const { return m_dragging; }
    CMenuFormLevel* DropTarget() const { return m_dropTarget; }

    // Before the item editor opens on a node: a placeholder of the bar becomes a group.
    void PrepareEditing(CMenuFormLevel& node);
    // After the editor ended with OK on the node.
    void EditingAccepted(CMenuFormLevel& node);
    // Every non-zero hot key of the menu with the record that has it (the first one).
    std::map<std::uint32_t, const RIMenuItemForm*> FillHotKeyMap() const;

private:
    void Modified();
    void Repaint();
    void MarkShown(CMenuFormLevel& node);
    void CalcItemsSize(CMenuFormLevel& node);
    void CalcItemsPos(CMenuFormLevel& node);
    void ClearOpen(CMenuFormLevel& node);
    void OpenPath(CMenuFormLevel* node);
    void ClearDrag();
    // The box of the focused entry and the entry's place in it; null without a focus.
    CMenuFormLevel* FocusBox(int& index) const;

    MeasureText m_measure;
    std::unique_ptr<CMenuFormLevel> m_root;
    std::unique_ptr<CMenuFormLevel> m_clipboard;
    CMenuFormLevel* m_focus = nullptr;
    CMenuFormLevel* m_dragged = nullptr;
    CMenuFormLevel* m_dropTarget = nullptr;
    bool m_dragging = false;
    std::optional<std::pair<int, int>> m_pressPoint;
    QSize m_scrollSize;
};

}
