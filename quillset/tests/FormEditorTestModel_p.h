// A small form model of the tests' own: a label kind and an edit kind (with a label to
// its left), each change logged as an undo step, and helpers that drive the mouse.
#pragma once
#include <quillset/CFormEditorModel.h>

#include <QPoint>

#include <memory>
#include <vector>

class QLineEdit;
class QWidget;

namespace ui {
class ResourceModule;
}

namespace quillsettest {

inline constexpr std::uint32_t LabelKind = 32901;
inline constexpr std::uint32_t EditKind = 32902;

// A label: paints its text; answers the style and item-list questions.
class TestLabel : public CFormItemWnd
{
public:
    bool Create(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    // One page with the text; OK takes the page's text.
    bool OnFormProperties(CPropertySheetInfo& info) override;
    // The style the designer keeps for the item (the visible bit decides IsVisibleItem).
    std::uint32_t m_storedStyle = 0x50000000;
};

// An edit field with a real edit inside, which must never see the mouse.
class TestEdit : public TestLabel
{
public:
    TestEdit();
    bool Create(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    QLineEdit* Inner() const { return m_inner; }
    int m_innerMouseEvents = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_inner = nullptr;
};

class TestFormModel : public CFormEditorModel
{
public:
    TestFormModel();

    const CItemDescription* GetItemDescription(std::uint32_t kind) const override;
    bool GetIDBitmapItemList(std::uint32_t& bitmapId) const override;

    void PreMoveSelItem() override { LogFormSnapshot(); }
    void PreLayoutSelItems() override { LogFormSnapshot(); }
    void PreSizeSelItem() override { LogFormSnapshot(); }
    void PreNewTabOrder() override { ++m_tabOrderHooks; }
    void PreDeleteSelItems() override { LogFormSnapshot(); }
    void PreInsertItems(const QRect&, std::uint32_t) override { LogFormSnapshot(); }

    // An item of a kind at a rectangle of the form, as the mouse would make it.
    CFormItemWnd* AddItem(std::uint32_t kind, const QRect& rect);
    std::vector<CFormItemWnd*> Items() const;
    int m_tabOrderHooks = 0;

private:
    CItemDescription m_label;
    CItemDescription m_edit;
};

// The mouse: a press at `from` in `window`, moves to `to` in steps and the release, as
// the window system sends them (the moves and the release wait in the queue, so a tracker
// started by the press receives them).
// The moves and the release of a drag alone, for a tracker the test starts itself.
void PostDrag(QWidget& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
void Drag(QWidget& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
void Click(QWidget& window, QPoint at, Qt::KeyboardModifiers modifiers = {});

// The tests' resources: the kinds' strings and the label kind's picture.
ui::ResourceModule& FormTestResources();

}
