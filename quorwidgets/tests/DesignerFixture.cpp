// Test support of the dialog designer.
#include "DesignerFixture_p.h"

#include <quorwidgets/CRookFormEditorCtrl.h>
#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/DesignControls.h>

#include <quillset/CFormWnd.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace designertest {

namespace {

// Lets the dialog below be written as position and size, while records store edges: At(20, 40,
// 200, 18) gives 20, 40, 220, 58.
archive::Rect At(int left, int top, int width, int height)
{
    return archive::Rect{left, top, left + width, top + height};
}

// Builds an input record with the parts that the input fields share. The label rectangle comes
// before the field's, and the caption goes into property 1. What makes the field special, such as
// a query or button texts, is added by the caller afterwards.
std::unique_ptr<RIDInputLineForm> Input(std::uint32_t flags, std::int32_t options, int field,
                                        archive::Rect label, archive::Rect rect,
                                        const char* caption)
{
    auto record = std::make_unique<RIDInputLineForm>();
    record->m_flags = flags;
    record->m_inputOptions = options;
    record->m_fieldNumber = field;
    record->m_labelRect = label;
    record->m_rect = rect;
    record->m_properties[1] = caption;
    record->m_hint = "Подсказка";
    return record;
}

// Queues one mouse event instead of sending it, so that Drag and Click can line up the rest of a
// gesture before the press that starts it.
void PostMouse(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Each event is made when its turn comes, so that it reports its own place.
    QPointer<QWidget> target(&window);
    // The queued call runs when an event loop next takes it, after this function has returned. The
    // lambda therefore copies its values, and the QPointer turns null if the window is deleted in
    // the meantime.
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            if (!target)
                return;
            QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                              buttons, modifiers);
            QApplication::sendEvent(target, &event);
        },
        Qt::QueuedConnection);
}

}

// The order matters: a record's field number is a zero-based index into this list. EveryKindDialog
// uses 0, 1, 4, 5, 6 and 7, and tests expect texts such as PRICE(3), so inserting a name in front
// shifts them all.
std::vector<std::string> FieldNames()
{
    return {"ID", "NAME", "PRICE", "NOTE", "PHOTO", "KIND", "FLAGS", "STATE"};
}

// Builds the tab and splitter first but moves them into the list at one of two places: splitter
// then tab at the front, or tab then splitter at the end. The second order is the one the designer
// keeps, so a dialog built that way is not rearranged on binding.
std::unique_ptr<BRDialogForm> EveryKindDialog(bool tabFirst)
{
    auto dialog = std::make_unique<BRDialogForm>();
    dialog->m_objectType = BRTypeDialog;
    dialog->m_objectName = "EVERYKIND";
    dialog->m_title = "Все виды полей";
    dialog->m_windowRect = archive::Rect{0, 0, 600, 470};
    auto& fields = dialog->m_fields;

    auto tab = std::make_unique<RIDTabForm>();
    tab->m_flags = RIDlgFieldForm::KindTab;
    tab->m_rect = At(8, 8, 584, 454);
    tab->m_options = 0x10;
    tab->m_properties[1] = "Главная;Цены";
    tab->m_count = 2;
    auto splitter = std::make_unique<RIDSplitForm>();
    splitter->m_flags = RIDlgFieldForm::KindSplit;
    splitter->m_options = -1;
    splitter->m_count = 4;
    splitter->m_rect = archive::Rect{100, 120, 140, 160};
    // Each pane has its own property, numbered 0 to 3 to match the count of four.
    for (int pane = 0; pane < 4; ++pane)
        splitter->m_properties[pane] = "dialog(0,0,20,20);";
    if (tabFirst) {
        fields.push_back(std::move(splitter));
        fields.push_back(std::move(tab));
    }

    auto text = std::make_unique<RIDStaticTextForm>();
    text->m_flags = RIDlgFieldForm::KindStaticText;
    text->m_rect = At(20, 40, 200, 18);
    text->m_text = "Карточка товара";
    text->m_options = 0x10;
    fields.push_back(std::move(text));
    fields.push_back(Input(0x20, 0, 0, At(20, 66, 90, 20), At(112, 66, 150, 20), "Код"));
    // Bound both ways: the flag makes the name decide, and field number 1 points at the same
    // entry, NAME.
    auto named = Input(0x20 | RIDlgFieldForm::FlagBoundByName, 0, 1, At(20, 92, 90, 20),
                       At(112, 92, 150, 20), "Наименование");
    named->m_fieldName = "NAME";
    fields.push_back(std::move(named));
    auto lookup = Input(0x20, RIDInputLineForm::InputLookup, 5, At(20, 118, 90, 20),
                        At(112, 118, 150, 20), "Вид");
    lookup->m_properties[2] = "SELECT id, name FROM kinds";
    // The look-up page opens on column choices 1 and 0 for the words 2 and 1, so these stored
    // words count columns from one.
    lookup->m_drawOrMemoOptions = 2;
    lookup->m_data = 1;
    fields.push_back(std::move(lookup));
    auto radio = Input(0x20, RIDInputLineForm::InputRadioGroup, 7, At(20, 146, 90, 20),
                       At(112, 146, 150, 54), "Состояние");
    // Property 2 holds the button texts, one to a line with CR LF between them; this makes three
    // buttons.
    radio->m_properties[2] = "Новый\r\nВ работе\r\nЗакрыт";
    fields.push_back(std::move(radio));
    auto check = Input(0x20, RIDInputLineForm::InputCheckGroup, 6, At(20, 206, 90, 20),
                       At(112, 206, 150, 40), "Признаки");
    check->m_properties[2] = "Скидка\r\nАкция";
    fields.push_back(std::move(check));
    auto frame = std::make_unique<RIDRectForm>();
    frame->m_flags = RIDlgFieldForm::KindRect;
    frame->m_rect = At(14, 34, 256, 220);
    frame->m_options = 2;
    fields.push_back(std::move(frame));
    // Field number 26003 is no index into the name list: it stands for number 3 of the MEMOS+
    // segment, which starts at 26000.
    auto memo = Input(0x22, 0, 26003, At(290, 40, 290, 16), At(290, 58, 290, 80), "Примечание");
    // The memo page opens on editor choice 0 with this word, and bit 0x4000 gives the page test a
    // ticked box to clear.
    memo->m_drawOrMemoOptions = 0x4008;
    memo->m_linkOrSize = 4000;
    fields.push_back(std::move(memo));
    // The flags equal those of a plain edit field; the input options 0x404 make this one a
    // picture.
    fields.push_back(Input(0x20, 0x404, 4, At(290, 146, 140, 16), At(290, 164, 140, 90), "Фото"));
    auto buttons = std::make_unique<RIDImplantForm>();
    buttons->m_flags = RIDlgFieldForm::KindImplant;
    buttons->m_implantKind = RIDImplantForm::ImplantButtons;
    buttons->m_fieldName = "MENU_GOODS";
    buttons->m_rect = At(440, 164, 140, 24);
    fields.push_back(std::move(buttons));
    auto list = std::make_unique<RIDImplantForm>();
    list->m_flags = RIDlgFieldForm::KindImplant;
    list->m_implantKind = RIDImplantForm::ImplantBrowser;
    list->m_fieldName = "PRICES";
    list->m_rect = At(20, 262, 290, 90);
    fields.push_back(std::move(list));
    auto embedded = std::make_unique<RIDImplantForm>();
    embedded->m_flags = RIDlgFieldForm::KindImplant;
    embedded->m_implantKind = RIDImplantForm::ImplantDialog;
    embedded->m_fieldName = "SUPPLIER";
    // This bit is set so that the page test has an option to switch off.
    embedded->m_options = 0x400;
    embedded->m_rect = At(320, 262, 260, 190);
    fields.push_back(std::move(embedded));
    auto activeX = std::make_unique<RIDActiveXForm>();
    activeX->m_flags = RIDlgFieldForm::KindActiveX;
    activeX->m_rect = At(20, 360, 100, 60);
    activeX->m_properties[1] = "Calendar.Control";
    activeX->m_controlBlock[3] = 7;
    fields.push_back(std::move(activeX));
    auto implant5 = std::make_unique<RIDImplantForm>();
    implant5->m_flags = RIDlgFieldForm::KindImplant;
    implant5->m_implantKind = RIDImplantForm::ImplantSplit;
    implant5->m_fieldName = "PANES";
    implant5->m_rect = At(130, 360, 100, 60);
    fields.push_back(std::move(implant5));
    if (!tabFirst) {
        fields.push_back(std::move(tab));
        fields.push_back(std::move(splitter));
    }
    return dialog;
}

// The control is a child of m_window, which deletes it, so m_ctrl needs no delete of its own. The
// model is reached through the control, hence it is set up last.
Canvas::Canvas()
{
    m_window.resize(700, 560);
    m_ctrl = new CRookFormEditorCtrl(&m_window);
    m_ctrl->setGeometry(0, 0, 700, 560);
    m_window.show();
    // Drag tests compare exact distances, such as 20 down or 10 to the left, so the grid is turned
    // off.
    Model().m_grid = false;
    Model().m_fieldNames = FieldNames();
}

Canvas::~Canvas() = default;

CRookFormEditorModel& Canvas::Model() const
{
    return *m_ctrl->GetRookFormModel();
}

QWidget& Canvas::Form() const
{
    return *Model().GetFormWnd();
}

// Returns borrowed pointers to items the model holds. Ask again after a step that adds, deletes or
// rebinds items instead of keeping the list.
std::vector<CFieldItemWnd*> Canvas::FieldItems() const
{
    std::vector<CFieldItemWnd*> items;
    for (const auto& item : Model().GetItemList())
        if (auto* field = dynamic_cast<CFieldItemWnd*>(item.get()))
            items.push_back(field);
    return items;
}

// Queues the moves and the release first and sends the press last. If the press handler runs an
// event loop of its own until the release, the gesture is already waiting there; sent in natural
// order, the press would not return to queue the rest.
void Drag(QWidget& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    constexpr int Steps = 4;
    // Four equal steps, the last exactly on the target: a drag by (180, 80) passes (45, 20), (90,
    // 40) and (135, 60). A move names no button of its own but reports the left one as held.
    for (int i = 1; i <= Steps; ++i)
        PostMouse(window, QEvent::MouseMove, from + (to - from) * i / Steps, Qt::NoButton,
                  Qt::LeftButton, modifiers);
    PostMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), window.mapToGlobal(QPointF(from)),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&window, &press);
    // Delivers what the press handler did not take itself, so the gesture is complete when the
    // call returns.
    QCoreApplication::processEvents();
}

// The same order as Drag without the moves: the release waits in the queue while the press is
// handled.
void Click(QWidget& window, QPoint at, Qt::KeyboardModifiers modifiers)
{
    PostMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), window.mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&window, &press);
    QCoreApplication::processEvents();
}

// Creates the folder when needed, then renders the widget into an image. The suffix of the name
// picks the file format, and the name is read as Latin-1.
void SavePicture(QWidget& window, const char* name)
{
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    const QString path = QStringLiteral(QUOR_TEST_PICTURES) + u'/' + QString::fromLatin1(name);
    EXPECT_TRUE(window.grab().save(path)) << name;
}

}
