// Our word processor: documents of platform/office typed through the selection (text,
// paragraphs, font, alignment) with tables whose cells take text, as scripts drive a word
// processor.
#include "quorcore/OfficeApplications.h"

#include "OfficeObject_p.h"

#include <office/WordDocument.h>
#include <text/Format.h>

#include <memory>
#include <utility>

namespace quorcore {

// Gives scripts a word processor made of small objects over shared documents. Creating
// "Word.Application" makes a WordApplication, whose Documents collection adds or opens a Document;
// the selection, font, table and cell objects hold that Document by shared pointer and work
// directly on its content. Its `closed` flag ties them together: once Close or Quit sets it, the
// document objects a script still holds refuse their calls. Typing stays in memory until SaveAs,
// Save, a Close or Quit with SaveChanges, or Visible turning true writes it to a file.
const automation::Guid WordApplicationClassId = {
    0x9E4C27A1, 0x0B3D, 0x4F68, {0xA5, 0x12, 0x7C, 0x3E, 0xD0, 0x84, 0x6B, 0x29}};

}

namespace {

using automation::Arguments;
using automation::DispatchPtr;
using automation::Variant;
using quorcore::OfficeObject;
using quorcore::Refuse;

// A named array, because its address is a template argument of OfficeFile and a string literal
// cannot be one.
constexpr char DocumentClosed[] = "Документ закрыт.";
// One document, the font typed with and the file it was opened from or saved to.
struct Document : quorcore::OfficeFile<office::WordDocument, DocumentClosed>
{
    // Kept whole, since SetFont takes the font in one piece: setting Bold sends the current face
    // and size along.
    office::Font font;
};
using DocumentPtr = std::shared_ptr<Document>;

// Has no font of its own: the WordFont objects of one document read and write the same
// Document::font, so a change through one shows in the others.
class WordFont : public OfficeObject<WordFont>
{
public:
    // A negative index means no default member: a call with id 0 is refused as an unknown member.
    static constexpr int DefaultMember = -1;
    explicit WordFont(DocumentPtr document) : m_document(std::move(document)) {}

    static const std::vector<Member>& Members()
    {
        // Built at the first use and shared by the objects of the class. A member's id is its
        // place counted from 1 (Bold 1, Name 2, Size 3), so reordering the entries changes the
        // ids.
        static const std::vector<Member> members = {
            {"Bold", {}, &WordFont::GetBold, &WordFont::PutBold},
            {"Name", {}, &WordFont::GetName, &WordFont::PutName},
            {"Size", {}, &WordFont::GetSize, &WordFont::PutSize},
        };
        return members;
    }

private:
    // The getters and setters reach the font through here, so this one check covers them all.
    office::Font& Font()
    {
        m_document->CheckOpen();
        return m_document->font;
    }
    // Makes no open check itself; the setters call it after Font() has made one.
    void Apply() { m_document->content.SetFont(m_document->font); }
    Variant GetBold(const Arguments&) { return Variant(Font().bold); }
    Variant GetName(const Arguments&) { return Variant(Font().face); }
    Variant GetSize(const Arguments&) { return Variant(static_cast<double>(Font().size)); }
    void PutBold(const Variant& value)
    {
        // The right side of an assignment is evaluated first, so a conversion that throws leaves
        // the font unchanged.
        Font().bold = value.ToBool();
        Apply();
    }
    void PutName(const Variant& value)
    {
        Font().face = value.ToText();
        Apply();
    }
    void PutSize(const Variant& value)
    {
        const double size = value.ToDouble();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // 10.5 passes, 0.5 and 1639 do not.
        if (!(size >= 1 && size <= 1638))
            Refuse("Размер шрифта должен быть от 1 до 1638.");
        Font().size = static_cast<float>(size);
        Apply();
    }

    DocumentPtr m_document;
};

class WordParagraphFormat : public OfficeObject<WordParagraphFormat>
{
public:
    static constexpr int DefaultMember = -1;
    explicit WordParagraphFormat(DocumentPtr document) : m_document(std::move(document)) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Alignment", {}, &WordParagraphFormat::GetAlignment,
             &WordParagraphFormat::PutAlignment},
        };
        return members;
    }

private:
    Variant GetAlignment(const Arguments&)
    {
        m_document->CheckOpen();
        // A negative answer from the document is reported as 0, the value scripts know as left.
        return Variant(std::int32_t{std::max(0, m_document->content.GetAlignment())});
    }
    void PutAlignment(const Variant& value)
    {
        m_document->CheckOpen();
        const std::int32_t alignment = value.ToInt32();
        // Checked before the document is touched: -1 and 4 are refused and the alignment stays as
        // it was.
        if (alignment < office::WordDocument::Left || alignment > office::WordDocument::Justify)
            Refuse(text::Format("Выравнивание %d неизвестно: 0 влево, 1 по центру, 2 вправо, "
                                "3 по ширине.",
                                alignment));
        m_document->content.SetAlignment(alignment);
    }

    DocumentPtr m_document;
};

// Bound to the document that was active when the script asked for Selection; a selection kept in a
// variable goes on typing there after another document becomes active.
class WordSelection : public OfficeObject<WordSelection>
{
public:
    static constexpr int DefaultMember = -1;
    explicit WordSelection(DocumentPtr document) : m_document(std::move(document)) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"TypeText", {"Text"}, &WordSelection::TypeText, nullptr},
            {"TypeParagraph", {}, &WordSelection::TypeParagraph, nullptr},
            {"Font", {}, &WordSelection::GetFont, nullptr},
            {"ParagraphFormat", {}, &WordSelection::GetParagraphFormat, nullptr},
        };
        return members;
    }

private:
    // Methods sit in the same table slot as property getters, so one without a result returns an
    // empty Variant.
    Variant TypeText(const Arguments& arguments)
    {
        m_document->CheckOpen();
        m_document->content.TypeText(arguments[0].ToText());
        return {};
    }
    Variant TypeParagraph(const Arguments&)
    {
        m_document->CheckOpen();
        m_document->content.TypeParagraph();
        return {};
    }
    Variant GetFont(const Arguments&)
    {
        m_document->CheckOpen();
        // Each request makes a new object; what it shares with earlier ones is the document.
        return Variant(DispatchPtr(std::make_shared<WordFont>(m_document)));
    }
    Variant GetParagraphFormat(const Arguments&)
    {
        m_document->CheckOpen();
        return Variant(DispatchPtr(std::make_shared<WordParagraphFormat>(m_document)));
    }

    DocumentPtr m_document;
};

// The text of one cell of a table.
class WordCellRange : public OfficeObject<WordCellRange>
{
public:
    // An index into Members(), so Text must stay the first entry. Id 0 and id 1 both reach it,
    // which lets a script use the range itself as its text.
    static constexpr int DefaultMember = 0;   // Text
    WordCellRange(DocumentPtr document, office::WordDocument::Row* row, int cell)
        : m_document(std::move(document)), m_row(row), m_cell(cell)
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Text", {}, &WordCellRange::GetText, &WordCellRange::PutText},
        };
        return members;
    }

private:
    Variant GetText(const Arguments&)
    {
        m_document->CheckOpen();
        return Variant(m_row->CellText(m_cell));
    }
    void PutText(const Variant& value)
    {
        m_document->CheckOpen();
        m_row->SetCellText(m_cell, value.ToText());
    }

    // The row lives as long as its document, which this object holds.
    DocumentPtr m_document;
    office::WordDocument::Row* m_row;
    // The column number as the script gave it, counted from 1 and already checked by
    // WordTable::GetCell.
    int m_cell;
};

// The middle step of Cell(1, 2).Range.Text: it carries the row and column on to WordCellRange and
// reads nothing itself.
class WordCell : public OfficeObject<WordCell>
{
public:
    static constexpr int DefaultMember = -1;
    WordCell(DocumentPtr document, office::WordDocument::Row* row, int cell)
        : m_document(std::move(document)), m_row(row), m_cell(cell)
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Range", {}, &WordCell::GetRange, nullptr},
        };
        return members;
    }

private:
    Variant GetRange(const Arguments&)
    {
        m_document->CheckOpen();
        return Variant(DispatchPtr(std::make_shared<WordCellRange>(m_document, m_row, m_cell)));
    }

    DocumentPtr m_document;
    // Not owned; it comes from Table::GetRow, and m_document beside it keeps the content in
    // memory.
    office::WordDocument::Row* m_row;
    int m_cell;
};

class WordTable : public OfficeObject<WordTable>
{
public:
    static constexpr int DefaultMember = -1;
    WordTable(DocumentPtr document, office::WordDocument::Table* table)
        : m_document(std::move(document)), m_table(table)
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Cell", {"Row", "Column"}, &WordTable::GetCell, nullptr},
        };
        return members;
    }

private:
    Variant GetCell(const Arguments& arguments)
    {
        m_document->CheckOpen();
        const std::int32_t row = arguments[0].ToInt32();
        const std::int32_t column = arguments[1].ToInt32();
        // Row numbers are left to GetRow, whose null means there is no such row. Columns are
        // checked here: in a table of 3 columns, 0 and 4 are refused.
        office::WordDocument::Row* cells = m_table->GetRow(row);
        if (!cells || column < 1 || column > m_table->ColumnCount())
            Refuse(text::Format("В таблице нет ячейки (%d, %d).", row, column));
        return Variant(DispatchPtr(std::make_shared<WordCell>(m_document, cells, column)));
    }

    DocumentPtr m_document;
    // Points into the document's content, so m_document must be held with it. Closing the document
    // only sets a flag and does not free the table while this object exists.
    office::WordDocument::Table* m_table;
};

class WordTables : public OfficeObject<WordTables>
{
public:
    static constexpr int DefaultMember = -1;
    explicit WordTables(DocumentPtr document) : m_document(std::move(document)) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Add", {"Range", "NumRows", "NumColumns"}, &WordTables::Add, nullptr},
        };
        return members;
    }

private:
    // The table goes where the typing is, before the paragraph being typed; the range
    // argument names that place in a word processor and changes nothing here.
    Variant Add(const Arguments& arguments)
    {
        m_document->CheckOpen();
        const std::int32_t rows = arguments[1].ToInt32();
        const std::int32_t columns = arguments[2].ToInt32();
        // Checked before AddTable, so a refused size leaves the document as it was: 63 columns
        // pass, 64 do not.
        if (rows < 1 || rows > 32767 || columns < 1 || columns > 63)
            Refuse(text::Format("Таблица %d на %d невозможна: строк от 1 до 32767, столбцов от "
                                "1 до 63.",
                                rows, columns));
        office::WordDocument::Table& table = m_document->content.AddTable(rows, columns);
        // The address of the new table is kept, not a copy, so text set in its cells lands in the
        // document.
        return Variant(DispatchPtr(std::make_shared<WordTable>(m_document, &table)));
    }

    DocumentPtr m_document;
};

class WordApplication;

class WordDocumentObject : public OfficeObject<WordDocumentObject>
{
public:
    static constexpr int DefaultMember = -1;
    WordDocumentObject(DocumentPtr document, std::weak_ptr<WordApplication> application)
        : m_document(std::move(document)), m_application(std::move(application))
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"SaveAs", {"FileName"}, &WordDocumentObject::SaveAs, nullptr},
            {"Save", {}, &WordDocumentObject::Save, nullptr},
            {"Close", {"SaveChanges"}, &WordDocumentObject::Close, nullptr},
            {"Tables", {}, &WordDocumentObject::GetTables, nullptr},
        };
        return members;
    }

private:
    Variant SaveAs(const Arguments& arguments)
    {
        m_document->CheckOpen();
        // SaveTo takes over the new path only after a successful save; when it fails, Save still
        // goes to the earlier file.
        m_document->SaveTo(quorcore::FileNameOf(arguments[0], ".docx"));
        return {};
    }
    Variant Save(const Arguments&)
    {
        m_document->CheckOpen();
        if (m_document->osPath.empty())
            Refuse("У документа ещё нет файла: сохраните его методом SaveAs.");
        m_document->SaveTo(m_document->osPath);
        return {};
    }
    // Defined below WordApplication, because it needs that class complete to reach m_documents.
    Variant Close(const Arguments& arguments);
    Variant GetTables(const Arguments&)
    {
        m_document->CheckOpen();
        return Variant(DispatchPtr(std::make_shared<WordTables>(m_document)));
    }

    DocumentPtr m_document;
    // Weak, so a document kept by a script does not keep the application alive; Close copes with
    // an application that is gone.
    std::weak_ptr<WordApplication> m_application;
};

class WordDocuments : public OfficeObject<WordDocuments>
{
public:
    static constexpr int DefaultMember = -1;
    explicit WordDocuments(std::shared_ptr<WordApplication> application)
        : m_application(std::move(application))
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Add", {"Template"}, &WordDocuments::Add, nullptr},
            {"Open", {"FileName"}, &WordDocuments::Open, nullptr},
        };
        return members;
    }

private:
    Variant Add(const Arguments& arguments);
    Variant Open(const Arguments& arguments);

    // Strong, unlike the link from a document: a script that holds only the Documents collection
    // keeps the application alive, and Add and Open can use it without a check.
    std::shared_ptr<WordApplication> m_application;
};

// Must be owned by a shared_ptr, as the registration below makes it: GetDocuments calls
// shared_from_this(), which throws otherwise.
class WordApplication : public OfficeObject<WordApplication>,
                        public std::enable_shared_from_this<WordApplication>
{
public:
    static constexpr int DefaultMember = -1;

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Visible", {}, &WordApplication::GetVisible, &WordApplication::PutVisible},
            {"Documents", {}, &WordApplication::GetDocuments, nullptr},
            {"ActiveDocument", {}, &WordApplication::GetActiveDocument, nullptr},
            {"Selection", {}, &WordApplication::GetSelection, nullptr},
            {"Insert", {"Text"}, &WordApplication::Insert, nullptr},
            {"Quit", {"SaveChanges"}, &WordApplication::Quit, nullptr},
        };
        return members;
    }

    // Public because WordDocuments adds to it and WordDocumentObject::Close takes documents out.
    quorcore::OpenFiles<Document> m_documents;

    // Makes a new script object at each call, so asking twice for ActiveDocument gives two objects
    // over one Document.
    Variant Wrap(const DocumentPtr& document)
    {
        return Variant(DispatchPtr(
            std::make_shared<WordDocumentObject>(document, weak_from_this())));
    }

private:
    const DocumentPtr& Active() const { return m_documents.Active("Нет открытого документа."); }
    Variant GetVisible(const Arguments&) { return Variant(m_visible); }
    void PutVisible(const Variant& value)
    {
        const bool visible = value.ToBool();
        // Only the change from hidden to visible shows the documents; setting True again does
        // nothing. If ShowAll throws, m_visible stays false, and the next attempt shows them all
        // again.
        if (visible && !m_visible)
            m_documents.ShowAll("Word_", ".docx");
        m_visible = visible;
    }
    Variant GetDocuments(const Arguments&)
    {
        return Variant(DispatchPtr(std::make_shared<WordDocuments>(shared_from_this())));
    }
    Variant GetActiveDocument(const Arguments&)
    {
        // Without a document this gives an empty Variant, while Selection and Insert refuse
        // through Active().
        return m_documents.active ? Wrap(m_documents.active) : Variant();
    }
    Variant GetSelection(const Arguments&)
    {
        return Variant(DispatchPtr(std::make_shared<WordSelection>(Active())));
    }
    Variant Insert(const Arguments& arguments)
    {
        // Needs no CheckOpen: Close and Quit take a document out of m_documents when they close
        // it, so the active one is open.
        Active()->content.TypeText(arguments[0].ToText());
        return {};
    }
    Variant Quit(const Arguments& arguments)
    {
        // With SaveChanges the documents that have a file are saved first; the others,
        // and everything without SaveChanges, go unsaved.
        if (arguments.Has(0) && arguments[0].ToBool())
            for (const DocumentPtr& document : m_documents.all)
                if (!document->osPath.empty())
                    document->SaveTo(document->osPath);
        // Reached only when the requested saves have succeeded; a failing one throws before this,
        // and the documents stay open.
        m_documents.CloseAll();
        m_visible = false;
        // A script may hold this object after Quit, so it is taken off as the running object here
        // and not when it is destroyed.
        quorcore::StopRunning(quorcore::WordApplicationClassId, *this);
        return {};
    }

    bool m_visible = false;
};

Variant WordDocumentObject::Close(const Arguments& arguments)
{
    m_document->CheckOpen();
    if (arguments.Has(0) && arguments[0].ToBool()) {
        // A document without a file refuses and stays open, whereas Quit with SaveChanges passes
        // over such a document and drops it.
        if (m_document->osPath.empty())
            Refuse("У документа ещё нет файла: сохраните его методом SaveAs.");
        m_document->SaveTo(m_document->osPath);
    }
    // Set after the save, since a failed save must leave the document usable. Other objects over
    // this document refuse from here on.
    m_document->closed = true;
    // Forget makes the most recently opened of the remaining documents active if this one was:
    // with A, B and C open, closing C makes B active.
    if (const auto application = m_application.lock())
        application->m_documents.Forget(m_document);
    return {};
}

Variant WordDocuments::Add(const Arguments& arguments)
{
    auto document = std::make_shared<Document>();
    if (arguments.Has(0)) {
        std::string error;
        // osPath stays empty even with a template, so Save refuses until SaveAs has named a file
        // and the template is not overwritten.
        if (!document->content.LoadTemplate(quorcore::FileNameOf(arguments[0], ".dotx"), error))
            Refuse(error);
    }
    // Comes after loading, so a template that cannot be read adds nothing to the open documents
    // and leaves the active one in place.
    m_application->m_documents.Open(document);
    return m_application->Wrap(document);
}

Variant WordDocuments::Open(const Arguments& arguments)
{
    // The file is the base of what is typed: the typing comes before its own text.
    auto document = std::make_shared<Document>();
    const std::string path = quorcore::FileNameOf(arguments[0], ".docx");
    std::string error;
    if (!document->content.LoadTemplate(path, error))
        Refuse(error);
    // Unlike Add, the path is remembered, so Save writes back to the opened file.
    document->osPath = path;
    m_application->m_documents.Open(document);
    return m_application->Wrap(document);
}

// Runs while the library's globals are initialised; the class id it uses is defined earlier in
// this file and so is ready by then.
const bool wordRegistered = automation::RegisterClass({
    quorcore::WordApplicationClassId,
    "Word.Application",
    "Текстовый редактор",
    false,
    true,
    [] {
        // Each creation makes a separate application with its own documents and registers it as
        // the running object, which Quit revokes if it is still the registered one.
        auto application = std::make_shared<WordApplication>();
        automation::RegisterActiveObject(quorcore::WordApplicationClassId, application);
        return DispatchPtr(application);
    },
    {},
    {},
    {},
});

}
