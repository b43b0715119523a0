// Dialogs saved on the fixture's repository, bound, designed and packed again: the stored
// bytes come back where nothing changed, and a designed dialog reads back the same from a
// second connection.
#include "DesignerFixture_p.h"
#include "RepositoryFixture.h"

#include <quorwidgets/CRookFormEditorCtrl.h>
#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/DesignControls.h>

#include <stockroom/CResourceManager.h>

#include <quillset/CFormWnd.h>
#include <testing/TestDatabase.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

namespace {

using designertest::Canvas;
using Bytes = std::vector<std::uint8_t>;

// Writes two lowercase digits per byte, high half first, so 0x2F becomes "2f". That is the form
// the database's hex encoding returns, which lets packed and stored bytes be compared as strings.
std::string Hex(const Bytes& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

// Adds a resource manager on the base fixture's connection and two ways to get a dialog's bytes:
// as the database holds them and as packing produces them now.
class DialogRoundTrip : public samples::Repository
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        samples::Repository::SetUp();
        ASSERT_EQ(manager.Init(&db, 0, 0, 0, 0), 1);
        manager.SetExtSegmentStatus(0);
        manager.SetUserPermitionsStatus(0);
    }

    // The [ObjectData] the repository holds for a dialog, as hex.
    std::string StoredHex(const char* name)
    {
        // Both sides are put in upper case, so the lookup does not depend on how the name was
        // stored. Type 1 limits it to dialogs.
        return Value("SELECT encode(objectdata, 'hex') FROM dbo.xobjects WHERE id_objecttype = 1 "
                     "AND upper(objectname) = upper('" + std::string(name) + "')");
    }

    // Packs without touching the database. A failure is reported but does not stop the test, as
    // the function has to return a string.
    static std::string Packed(const BRDialogForm& dialog)
    {
        Bytes bytes;
        EXPECT_EQ(CResourceManager::PackResourceToArray(dialog, bytes), RM_OK);
        return Hex(bytes);
    }

    // Being a member of the derived class, the manager is destroyed before the base fixture's
    // members.
    CResourceManager manager;
};

// Separates two effects: packing a loaded dialog must give the stored bytes, and binding it may do
// no more than move the tab and splitter records to the end.
TEST_F(DialogRoundTrip, LoadedBoundAndPackedGivesTheStoredBytes)
{
    auto plain = designertest::EveryKindDialog(false);
    plain->m_objectName = "EVERYKIND";
    ASSERT_EQ(manager.SaveResource(*plain), RM_OK);
    auto tabFirst = designertest::EveryKindDialog(true);
    tabFirst->m_objectName = "TABFIRST";
    ASSERT_EQ(manager.SaveResource(*tabFirst), RM_OK);

    Canvas canvas;
    for (const char* name : {"EVERYKIND", "TABFIRST"}) {
        SCOPED_TRACE(name);
        const std::string stored = StoredHex(name);
        // A missing row or a stub would make the comparisons below say little, so at least 51
        // stored bytes are required.
        ASSERT_GT(stored.size(), 100u);
        BRDialogForm loaded;
        ASSERT_EQ(manager.LoadResource(BRTypeDialog, name, loaded), RM_OK);
        ASSERT_EQ(Packed(loaded), stored) << "packing alone keeps the bytes";

        // The expected order: the tab and splitter records last, nothing else moved.
        BRDialogForm expected(loaded);
        auto& fields = expected.m_fields;
        // The stable form keeps the other records in their order, which the byte comparison
        // depends on.
        std::stable_partition(fields.begin(), fields.end(), [](const auto& field) {
            return !(field->m_flags & (RIDlgFieldForm::KindTab | RIDlgFieldForm::KindSplit));
        });
        // With the tab first, the partition leaves splitter, tab at the end, and the swap turns
        // them into tab, splitter. The size test keeps the subtraction from going below zero.
        if (fields.size() >= 2 && (fields[fields.size() - 2]->m_flags & RIDlgFieldForm::KindSplit))
            std::swap(fields[fields.size() - 2], fields[fields.size() - 1]);

        // Binding rearranges the caller's own dialog, so packing the same object afterwards shows
        // what the model did to it.
        canvas.Model().SetResFormDlg(&loaded, 1);
        EXPECT_EQ(Packed(loaded), Packed(expected));
        if (std::string(name) == "EVERYKIND") {
            EXPECT_EQ(Packed(loaded), stored) << "nothing to move: the same bytes";
        }
        // The canvas outlives this iteration's dialog, so the model must let go of it before it is
        // destroyed.
        canvas.Model().SetResFormDlg(nullptr, 0);
    }
}

// Goes through a whole design session by mouse and model calls, then saves and reads the result
// over a second connection. Later steps address records by index, so they depend on the order in
// which the kinds are placed.
TEST_F(DialogRoundTrip, ADesignedDialogReadsBackTheSameFromASecondConnection)
{
    BRDialogForm dialog;
    dialog.m_objectType = BRTypeDialog;
    dialog.m_objectName = "DESIGNED";
    dialog.m_windowRect = archive::Rect{0, 0, 640, 480};
    auto activeX = std::make_unique<RIDActiveXForm>();
    activeX->m_flags = RIDlgFieldForm::KindActiveX;
    // Placed in the lower right corner, clear of the drags below, which reach no further than 590
    // across and 390 down.
    activeX->m_rect = archive::Rect{600, 440, 630, 470};
    activeX->m_properties[1] = "Calendar.Control";
    dialog.m_fields.push_back(std::move(activeX));

    Canvas canvas;
    CRookFormEditorModel& model = canvas.Model();
    model.SetResFormDlg(&dialog, 1);
    // The old record stays at index 0, so the kinds land from 1 on: edit at 2, frame at 3. The tab
    // comes last and makes 13 records in all.
    const std::uint32_t kinds[] = {KindStaticText, KindEdit,     KindFrame,      KindButtons,
                                   KindCheckBoxes, KindRadioButtons, KindMemo, KindPicture,
                                   KindLookUp,     KindList,     KindDialog,     KindTabs};
    for (int index = 0; index < 12; ++index) {
        SCOPED_TRACE(kinds[index]);
        // Three columns 200 apart and rows 100 apart: index 4 starts at (210, 110). Each drag
        // covers 180 by 80, so neighbours do not overlap.
        const QPoint cell(10 + (index % 3) * 200, 10 + (index / 3) * 100);
        // Insert mode ends after one placement, so it is set anew for every kind.
        model.SetInsertMode(kinds[index]);
        designertest::Drag(canvas.Form(), cell, cell + QPoint(180, 80));
        EXPECT_FALSE(model.IsInsertMode());
    }
    ASSERT_EQ(dialog.m_fields.size(), 13u);
    EXPECT_EQ(dialog.m_fields.back()->m_flags, RIDlgFieldForm::KindTab);
    EXPECT_EQ(std::string(dialog.m_fields[0]->GetClassName()), "RIDActiveXForm")
        << "new records go in before the tab record, behind the old ones";

    // Move the edit field down and its label left.
    const auto* edit = dynamic_cast<RIDInputLineForm*>(dialog.m_fields[2].get());
    ASSERT_NE(edit, nullptr);
    // Copies of both rectangles, since the drags change the record that edit points at.
    const archive::Rect field = edit->m_rect;
    const archive::Rect label = edit->m_labelRect;
    designertest::Drag(canvas.Form(), QPoint(field.left + 20, field.top + 10),
                       QPoint(field.left + 20, field.top + 30));
    EXPECT_EQ(edit->m_rect.top, field.top + 20);
    // Dragging the label moves the label alone; the field must stay where the first drag left it.
    designertest::Drag(canvas.Form(), QPoint(label.left + 20, label.top + 10),
                       QPoint(label.left + 10, label.top + 10));
    EXPECT_EQ(edit->m_labelRect.left, label.left - 10);
    EXPECT_EQ(edit->m_rect.top, field.top + 20);

    // Delete the frame.
    for (const auto& item : model.GetItemList())
        if (model.GetFieldData(item.get()) == dialog.m_fields[3].get()) {
            // The loop stops at the match, and the deletion waits until after it, because deleting
            // changes the list being walked.
            model.SetSelection(item.get(), false);
            break;
        }
    model.DeleteSelItems();
    ASSERT_EQ(dialog.m_fields.size(), 12u);

    // The picture first in tab order.
    model.SetTabOrderMode();
    for (const auto& item : model.GetItemList())
        if (dynamic_cast<CMaximizeImageCtrl*>(item.get()))
            model.PlaceNextInTabOrder(item.get());
    model.ClearTabOrderMode();
    const auto* first = dynamic_cast<RIDInputLineForm*>(dialog.m_fields[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_inputOptions, 0x404);
    EXPECT_EQ(std::string(dialog.m_fields[10]->GetClassName()), "RIDActiveXForm");

    // Undo the tab order and do it again.
    const std::string designed = Packed(dialog);
    ASSERT_TRUE(model.UndoChange());
    EXPECT_NE(Packed(dialog), designed);
    ASSERT_TRUE(model.RedoChange());
    EXPECT_EQ(Packed(dialog), designed);
    designertest::SavePicture(canvas.Window(), "dialog-designer-designed.png");

    ASSERT_EQ(manager.SaveResource(dialog), RM_OK);
    // A separate connection with its own manager has to get the dialog from the database, not from
    // anything the first manager holds.
    CDatabaseEx second;
    ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString("QuorSecond").c_str()));
    CResourceManager secondManager;
    ASSERT_EQ(secondManager.Init(&second, 0, 0, 0, 0), 1);
    secondManager.SetExtSegmentStatus(0);
    secondManager.SetUserPermitionsStatus(0);
    BRDialogForm read;
    ASSERT_EQ(secondManager.LoadResource(BRTypeDialog, "DESIGNED", read), RM_OK);
    Canvas fresh;
    // The saved dialog already has its tab record last, so binding it moves nothing and its bytes
    // still equal the stored ones.
    fresh.Model().SetResFormDlg(&read, 1);
    EXPECT_EQ(Packed(read), StoredHex("DESIGNED"));
    ASSERT_EQ(read.m_fields.size(), dialog.m_fields.size());
    for (std::size_t index = 0; index < read.m_fields.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(read.m_fields[index]->Compare(*dialog.m_fields[index]));
        EXPECT_EQ(read.m_fields[index]->m_rect, dialog.m_fields[index]->m_rect);
    }
    EXPECT_EQ(fresh.Model().GetItemCount(), model.GetItemCount());
}

}
