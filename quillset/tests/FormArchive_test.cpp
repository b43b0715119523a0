// The stored form byte for byte: empty forms, a control with its label and link, a short
// class reference, long texts; store and load give the same form; damaged or foreign
// archives are refused before anything is made.
#include "FormEditorTestModel_p.h"
#include "QuillsetTest_p.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <quillset/CFormWnd.h>
#include <testing/ResourceBounds.h>
#include <ui/WindowStyles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace quillsettest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the model's storing and loading against byte streams put together by hand. The builder
// chains numbers, texts, class tags and window records; the fixture gives each test a model in a
// shown host window and a way to store a model to bytes. Some tests compare stored bytes with
// built ones and load them again. Others feed built bytes to the reader, where a refused archive
// has to leave the model or window as it was.
struct ByteBuilder
{
    Bytes bytes;
    // The low byte goes first: 0x300 becomes 00 03 00 00.
    ByteBuilder& U32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    ByteBuilder& U16(std::uint16_t value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    ByteBuilder& Raw(std::initializer_list<std::uint8_t> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    // The length counts bytes, not characters. Below 255 it takes one byte; from 255 on, 0xFF
    // announces a 16-bit length, so 300 is written as FF 2C 01.
    ByteBuilder& Text(const std::string& text)
    {
        if (text.size() < 255) {
            bytes.push_back(static_cast<std::uint8_t>(text.size()));
        } else {
            bytes.push_back(0xFF);
            U16(static_cast<std::uint16_t>(text.size()));
        }
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // 0xFFFF announces a class at its first use; later items refer back to it by a number with the
    // high bit set. The name has a 16-bit length and no end mark: CLabelCtrl gives FF FF 01 00 0A
    // 00 and its ten letters.
    ByteBuilder& NewClass(const std::string& name)
    {
        U16(0xFFFF).U16(1).U16(static_cast<std::uint16_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        return *this;
    }
    // Width and height come last and pass through U32 unchecked, so a height of -1 is stored as FF
    // FF FF FF.
    ByteBuilder& Form(int cx, int cy)
    {
        return U32(1).U32(100).Text("Dialog").U32(WS_CHILD | WS_VISIBLE).U32(0x300).U32(cx).U32(cy);
    }
    // The rectangle is stored as its left, top, right and bottom edges, not as a size. The class
    // tag and window class name are left to the caller, so the same bytes also serve as a bare
    // window record for SerializeWnd.
    ByteBuilder& Item(std::uint32_t id, const std::string& text, const QRect& rect)
    {
        U32(id).Text(text).U32(WS_CHILD | WS_VISIBLE).U32(0);
        return U32(rect.x()).U32(rect.y()).U32(RightOf(rect)).U32(BottomOf(rect));
    }
};

class FormArchiveTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        m_host.resize(760, 560);
        m_host.show();
        ASSERT_TRUE(m_model.Init(&m_host));
        m_model.m_grid = false;
    }

    Bytes Store(const CFormEditorModel& model) const
    {
        archive::Writer writer;
        model.Serialize(writer);
        return writer.TakeBytes();
    }

    QWidget m_host;
    TestFormModel m_model;
};

TEST_F(FormArchiveTest, EmptyForm)
{
    // The last two zeros are the item count and the link count.
    const Bytes expected = ByteBuilder().U32(1).Form(640, 480).U32(0).U32(0).bytes;
    EXPECT_EQ(Store(m_model), expected);
}

TEST_F(FormArchiveTest, ControlWithLabelAndASecondItemOfTheSameClass)
{
    // One call makes two items, the control and its label. The width of 102 is split into 50 for
    // the label at x 10, a gap of 2, and 50 for the control at x 62. The control comes first in
    // the list, with id 101, and the label follows with 102.
    CFormItemWnd* control = m_model.AddItem(EditKind, QRect(10, 10, 102, 20));
    ASSERT_NE(control, nullptr);
    CFormItemWnd* label = m_model.AddItem(LabelKind, QRect(10, 40, 60, 20));
    const std::string longText(300, 'x');
    label->SetWindowText(longText);
    ByteBuilder expected;
    expected.U32(1).Form(640, 480).U32(3);
    expected.NewClass("CEditCtrl").Text("Edit").Item(101, "Поле", QRect(62, 10, 50, 20));
    expected.NewClass("CLabelCtrl").Text("Static").Item(102, "Метка", QRect(10, 10, 50, 20));
    // The second label refers to its class by index 2; the long text has the 0xFF prefix.
    expected.U16(0x8002).Text("Static").Item(103, longText, QRect(10, 40, 60, 20));
    // One link, given by positions in the item list: item 0 is the parent and item 1 its label.
    // The label added by itself has no link.
    expected.U32(1).U32(0).U32(1);
    const Bytes stored = Store(m_model);
    EXPECT_EQ(stored, expected.bytes);
    // Gives the position of the first differing byte when the comparison above fails.
    const auto differ = std::mismatch(stored.begin(), stored.end(), expected.bytes.begin(),
                                      expected.bytes.end());
    EXPECT_EQ(differ.first - stored.begin(), static_cast<long>(stored.size()));
    // Counted from the end: 12 bytes of link count and link, 16 of rectangle, 8 of the two style
    // numbers, 300 of text and 3 of length prefix. This lands on the first byte of the prefix.
    EXPECT_EQ(stored[stored.size() - 12 - 16 - 8 - 300 - 3], 0xFF);

    // Loading gives the same form, and loading it again adds a second copy with links.
    TestFormModel copy;
    QWidget host;
    ASSERT_TRUE(copy.Init(&host));
    archive::Reader reader(stored);
    copy.Serialize(reader);
    // Bytes left over would mean that the reader and the writer disagree about the length of some
    // record.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(Store(copy), stored);
    archive::Reader again(stored);
    copy.Serialize(again);
    EXPECT_EQ(copy.GetItemCount(), 6);
    ASSERT_EQ(copy.GetRelatedItemCount(), 2);
    // Link positions count from the first item of the archive being loaded, not of the model. With
    // three items already there, the stored parent 0 becomes item 3.
    EXPECT_EQ(copy.GetRelatedList().back().parent, copy.Items()[3]);
}

TEST_F(FormArchiveTest, DamagedOrForeignArchivesAreRefusedBeforeAnythingIsMade)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    // The size differs from the 640 x 480 of the fixture's form, so a size applied before the rest
    // was checked would show up below.
    const Bytes head = ByteBuilder().U32(1).Form(300, 200).bytes;
    const auto with = [&](const ByteBuilder& tail) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
        return bytes;
    };
    // A complete form with one label, so that the rectangle is the only thing that can be refused.
    const auto label = [&](const QRect& rect) {
        return with(
            ByteBuilder().U32(1).NewClass("CLabelCtrl").Text("Static").Item(101, "x", rect).U32(0));
    };
    // Counts and lengths larger than the remaining bytes end as EndOfFile, an unknown class as
    // BadClass, and values out of range as BadFormat. In the huge text, 0xFF and then 0xFFFF lead
    // on to a 32-bit length. The item to the far right ends near 2147483600, which still fits an
    // int, so it is refused for its range and not because a sum wrapped.
    const Case cases[] = {
        {"a huge item count", with(ByteBuilder().U32(0xFFFFFFF0)), CArchiveException::Cause::EndOfFile},
        {"a huge text length",
         with(ByteBuilder().U32(1).NewClass("CLabelCtrl").Text("Static").U32(101).Raw({0xFF, 0xFF, 0xFF}).U32(0xFFFFFFF0)),
         CArchiveException::Cause::EndOfFile},
        {"an unregistered class",
         with(ByteBuilder().U32(1).NewClass("CShellCtrl").Text("Static").Item(101, "x", QRect(0, 0, 9, 9)).U32(0)),
         CArchiveException::Cause::BadClass},
        {"a huge link count",
         with(ByteBuilder().U32(1).NewClass("CLabelCtrl").Text("Static").Item(101, "x", QRect(0, 0, 9, 9)).U32(0x10000000)),
         CArchiveException::Cause::EndOfFile},
        {"a cut record", with(ByteBuilder().U32(1).NewClass("CLabelCtrl").Text("Static").U32(101)),
         CArchiveException::Cause::EndOfFile},
        // Sizes no editor makes, items beyond the window system's coordinates.
        {"20000 x 20000", ByteBuilder().U32(1).Form(20000, 20000).U32(0).U32(0).bytes,
         CArchiveException::Cause::BadFormat},
        {"100000 x 100000", ByteBuilder().U32(1).Form(100000, 100000).U32(0).U32(0).bytes,
         CArchiveException::Cause::BadFormat},
        {"a width one above the largest", ByteBuilder().U32(1).Form(16385, 300).U32(0).U32(0).bytes,
         CArchiveException::Cause::BadFormat},
        {"a negative height", ByteBuilder().U32(1).Form(300, -1).U32(0).U32(0).bytes,
         CArchiveException::Cause::BadFormat},
        {"an item to the far right", label(QRect(2147483000, 0, 600, 20)),
         CArchiveException::Cause::BadFormat},
        {"an item far above", label(QRect(0, -40000, 60, 20)), CArchiveException::Cause::BadFormat},
    };
    // The cases share one model, so each refusal must leave it unchanged for the next case to mean
    // anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive::Reader reader(c.bytes);
        try {
            m_model.Serialize(reader);
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_EQ(m_model.GetItemCount(), 0);
        EXPECT_EQ(m_model.GetFormSize(), QSize(640, 480)) << "the form stays as it was";
        // An item could have been made as a child window without entering the model's list, and
        // the item count would not show it.
        for (const QObject* child : m_model.GetFormWnd()->children())
            EXPECT_EQ(dynamic_cast<const CFormItemWnd*>(child), nullptr);
    }

    // A window class the item's class does not know leaves the item out; its link goes.
    const Bytes foreignWindow = with(ByteBuilder()
                                         .U32(2)
                                         .NewClass("CLabelCtrl").Text("Button").Item(101, "x", QRect(0, 0, 9, 9))
                                         .U16(0x8001).Text("Static").Item(102, "y", QRect(0, 20, 9, 9))
                                         .U32(1).U32(0).U32(1));
    // The first label names the window class Button and is left out, but its record must still be
    // read to its end for the second to be found. 0x8001 refers back to CLabelCtrl, the first
    // class of the archive. The link joins items 0 and 1 and cannot stand without item 0.
    archive::Reader reader(foreignWindow);
    m_model.Serialize(reader);
    EXPECT_EQ(m_model.GetItemCount(), 1);
    EXPECT_EQ(m_model.GetRelatedItemCount(), 0);
}

// A form window record claiming a size no editor makes, or a window beyond the window
// system's coordinates, leaves the window as it was.
TEST_F(FormArchiveTest, HostileSizesAndRectanglesOfWindowRecordsAreRefused)
{
    // Here the form window reads its own record without the model, so the size limit has to hold
    // at this level too.
    archive::Reader formRecord(ByteBuilder().Form(20000, 20000).bytes);
    EXPECT_THROW(m_model.GetFormWnd()->Serialize(formRecord), CArchiveException);
    EXPECT_EQ(m_model.GetFormSize(), QSize(640, 480));

    TestLabel other;
    other.setParent(&m_host);
    other.setGeometry(5, 5, 20, 10);
    archive::Reader window(ByteBuilder().Item(7, "y", QRect(-2147483000, 0, 10, 10)).bytes);
    EXPECT_THROW(SerializeWnd(window, other), CArchiveException);
    EXPECT_EQ(other.geometry(), QRect(5, 5, 20, 10));
    // The text comes before the rectangle in the record, so this shows that nothing is applied
    // until the rectangle has been accepted.
    EXPECT_NE(other.GetWindowText(), "y");
}

// The limits of editing and of loading have to agree, or a form could be saved that can't be
// opened again. If one of them changes, the other must follow.
TEST_F(FormArchiveTest, TheEditorMakesNoFormItsReaderRefuses)
{
    const QSize largest = CFormEditorModel::GetFormMaxSize();
    // Only the side that is too long is cut; the height of 300 stays.
    m_model.SetFormSize(QSize(20000, 300));
    EXPECT_EQ(m_model.GetFormSize(), QSize(largest.width(), 300));
    m_model.SetFormSize(largest);
    m_model.SizeSelItem(32022);   // one step wider
    m_model.SizeSelItem(32024);   // one step higher
    EXPECT_EQ(m_model.GetFormSize(), largest);
    // The item's right edge lies exactly on the form's largest width, the outermost place inside
    // the form, and must still load.
    CFormItemWnd* item = m_model.AddItem(LabelKind, QRect(largest.width() - 60, 10, 60, 20));
    ASSERT_NE(item, nullptr);

    const Bytes stored = Store(m_model);
    TestFormModel copy;
    QWidget host;
    ASSERT_TRUE(copy.Init(&host));
    archive::Reader reader(stored);
    copy.Serialize(reader);
    EXPECT_EQ(copy.GetFormSize(), largest);
    ASSERT_EQ(copy.GetItemCount(), 1);
    EXPECT_EQ(copy.Items()[0]->geometry(), item->geometry());
}

// Reading hostile forms, and showing the largest form with its grid, take little memory and
// time: the grid is no picture of the whole form.
TEST_F(FormArchiveTest, HostileAndLargestFormsCostLittle)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, instead of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in the child process, where a failed expectation would not reach this test's
    // result. It therefore reports by exit code: 3 if a hostile form was loaded, 4 if the largest
    // form did not get its size.
    EXPECT_EXIT(testsupport::ExitWithinBounds({32, 10}, [this] {
        // A 32-bit picture of 20000 x 20000 pixels alone would take 1.6 GB, so giving a form such
        // a size before checking it would be costly.
        for (const int side : {20000, 100000}) {
            const Bytes bytes = ByteBuilder().U32(1).Form(side, side).U32(0).U32(0).bytes;
            archive::Reader reader(bytes);
            try {
                m_model.Serialize(reader);
                std::_Exit(3);
            } catch (const CArchiveException&) {
            }
        }
        const QSize largest = CFormEditorModel::GetFormMaxSize();
        const Bytes bytes = ByteBuilder().U32(1).Form(largest.width(), largest.height())
                                .U32(0).U32(0).bytes;
        archive::Reader reader(bytes);
        m_model.Serialize(reader);
        m_model.m_grid = true;
        // A step of one pixel both ways is the densest grid there is, the worst case for drawing
        // it.
        m_model.m_gridStepH = m_model.m_gridStepV = 1;
        m_model.GetFormWnd()->OnRebuildBackground(0);
        m_host.repaint();
        // The picture has the size of the host, not of the form, and rendering into it makes the
        // painting really happen.
        QImage shown(m_host.size(), QImage::Format_RGB32);
        m_host.render(&shown);
        if (m_model.GetFormSize() != largest)
            std::_Exit(4);
    }), ::testing::ExitedWithCode(0), "");
}

TEST_F(FormArchiveTest, WindowRecordAndLongWindowClassNames)
{
    CFormItemWnd* item = m_model.AddItem(LabelKind, QRect(10, 10, 60, 20));
    archive::Writer writer;
    SerializeWnd(writer, *item);
    archive::Reader reader(writer.Bytes());
    TestLabel other;
    other.setParent(&m_host);
    SerializeWnd(reader, other);
    EXPECT_EQ(other.GetWindowText(), "Метка");
    EXPECT_EQ(other.GetDlgCtrlID(), item->GetDlgCtrlID());
    // Compared on the screen because the two windows have different parents, so their positions
    // inside these need not agree.
    EXPECT_EQ(ScreenRectOf(other), ScreenRectOf(*item));

    const std::string longClass(120, 'W');
    m_model.RegisterItemClass("CWideCtrl", 1, {longClass}, [] { return std::make_unique<TestLabel>(); });
    std::unique_ptr<CFormItemWnd> wide = m_model.CreateItemObject("CWideCtrl");
    ASSERT_TRUE(wide->Create(QRect(0, 0, 10, 10), 150, m_model.GetFormWnd()));
    archive::Writer itemWriter;
    SaveDlgItemToArchive(itemWriter, *wide);
    const Bytes& bytes = itemWriter.Bytes();
    // The class tag takes 6 bytes and the name CWideCtrl 9, so byte 15 is the length of the window
    // class name. Of the 120 letters 95 are kept, which still fits the one-byte length.
    EXPECT_EQ(bytes[6 + 9], 95) << "cut to 95 characters";
}

}
}
