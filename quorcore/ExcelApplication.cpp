// Our spreadsheet application: workbooks of one sheet each (platform/office), their sheets,
// ranges of cells and the ranges' fonts, as scripts drive a spreadsheet program.
#include "quorcore/OfficeApplications.h"

#include "OfficeObject_p.h"

#include <office/Workbook.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <memory>
#include <utility>

namespace quorcore {

// Registration, the entry of the running object and its removal in Quit all name the application
// by this id, so they have to use the same one.
const automation::Guid ExcelApplicationClassId = {
    0x3A86B0D2, 0x5C1F, 0x4E0B, {0x8D, 0x27, 0x61, 0xF4, 0x0A, 0x93, 0xC5, 0x1E}};

}

namespace {

using automation::Arguments;
using automation::DispatchPtr;
using automation::Variant;
using quorcore::OfficeObject;
using quorcore::Refuse;

// The sheet limits of the xlsx format: 1048576 rows and 16384 columns, the last column being XFD
// (24 * 676 + 6 * 26 + 4).
constexpr int MaximumRow = 1048576;
constexpr int MaximumColumn = 16384;
// A range that a put walks cell by cell; the whole sheet would take hours.
constexpr long long MaximumRangeCells = 1 << 20;

// A named array, because a string literal itself cannot be a template argument.
constexpr char BookClosed[] = "Книга закрыта.";
using Book = quorcore::OfficeFile<office::Workbook, BookClosed>;
using BookPtr = std::shared_ptr<Book>;

// Declared ahead because the workbook classes hold pointers to it. Their methods that reach into
// it are defined after its body, where the type is complete.
class ExcelApplication;

// A rectangle of cells, from 1.
struct Area
{
    // All four edges belong to the area, so equal edges mean one cell and the default is A1.
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    // A range that a call walks cell by cell is held within MaximumRangeCells.
    void CheckSize() const
    {
        // The product is taken in 64 bits: the whole sheet has 1048576 * 16384 cells, 2 to the
        // power of 34, which a 32-bit int cannot hold. One full column has exactly the permitted
        // number of cells and passes; two full columns are refused.
        if (static_cast<long long>(bottom - top + 1) * (right - left + 1) > MaximumRangeCells)
            Refuse("Диапазон слишком велик.");
    }
};

// Turns a script's number into a row or column and refuses one outside 1 to `limit`. `what` is the
// word that opens the message. The code after a Refuse, here and below, counts on it not
// returning.
int Index(const Variant& value, int limit, const char* what)
{
    const std::int32_t number = value.ToInt32();
    if (number < 1 || number > limit)
        Refuse(text::Format("%s %d вне листа.", what, number));
    return number;
}

// "B2", "$B$2" into a row and a column.
bool ParseCell(std::string_view text, int& row, int& column)
{
    // Reads an optional dollar sign, letters, another optional dollar sign and digits up to the
    // very end of the text. The outputs are written only on success. The dollar signs are skipped
    // without effect.
    std::size_t at = 0;
    if (at < text.size() && text[at] == '$')
        ++at;
    int letters = 0;
    const std::size_t start = at;
    for (; at < text.size(); ++at) {
        const char c = text::ToUpper(text[at]);
        if (c < 'A' || c > 'Z')
            break;
        // The letters count in base 26 with A as 1, not 0: "AB" gives 1 * 26 + 2 = 28. Testing the
        // limit after every letter refuses "XFE", which is 16385, and keeps a long run of letters
        // from overflowing.
        letters = letters * 26 + (c - 'A' + 1);
        if (letters > MaximumColumn)
            return false;
    }
    if (at == start)
        return false;
    if (at < text.size() && text[at] == '$')
        ++at;
    // Letters alone, such as "B", are no cell: whole columns are not understood here.
    if (at == text.size())
        return false;
    long number = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        number = number * 10 + (text[at] - '0');
        // Tested at every digit, so the number cannot overflow however long the text is. Row 0
        // passes this test and is refused after the loop.
        if (number > MaximumRow)
            return false;
    }
    if (number < 1)
        return false;
    row = static_cast<int>(number);
    column = letters;
    return true;
}

// "A1" or "A1:C3"; the corners in any order.
Area ParseReference(const std::string& reference)
{
    const std::string_view text = text::TrimView(reference);
    const std::size_t colon = text.find(':');
    Area area;
    int row2 = 0;
    int column2 = 0;
    // Without a colon `colon` is npos and substr takes the whole text. With one, both sides must
    // be complete cells, so "A1:" and "A1:B2:C3" are refused, the latter because the second part
    // still holds a colon.
    if (!ParseCell(text.substr(0, colon), area.top, area.left)
        || (colon != std::string_view::npos
            && !ParseCell(text.substr(colon + 1), row2, column2)))
        Refuse("Неверная ссылка на ячейки \"" + reference + "\".");
    if (colon == std::string_view::npos) {
        row2 = area.top;
        column2 = area.left;
    }
    // The far edges come first, because the next two lines overwrite top and left. For "C3:A1" the
    // bottom is max(3, 1) = 3 and then the top min(3, 1) = 1; in the other order the bottom would
    // come out as max(1, 1) = 1.
    area.bottom = std::max(area.top, row2);
    area.right = std::max(area.left, column2);
    area.top = std::min(area.top, row2);
    area.left = std::min(area.left, column2);
    return area;
}

// The font of a range, as a view on the book's cells and not a copy: reads and changes go to the
// shared Book at the time of the call. It holds the Book by itself, so it may outlive the range it
// came from and has to check at each call that the book is still open.
class ExcelFont : public OfficeObject<ExcelFont>
{
public:
    // DefaultMember is a position in the Members list, and -1 means that the class has none. In
    // the classes that do have one, reordering the list means changing this number too.
    static constexpr int DefaultMember = -1;
    ExcelFont(BookPtr book, Area area) : m_book(std::move(book)), m_area(area) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Bold", {}, &ExcelFont::GetBold, &ExcelFont::PutBold},
            {"Name", {}, &ExcelFont::GetName, &ExcelFont::PutName},
            {"Size", {}, &ExcelFont::GetSize, &ExcelFont::PutSize},
        };
        return members;
    }

private:
    // A range of mixed fonts answers with the font of its top left cell.
    office::Font First() const
    {
        m_book->CheckOpen();
        return m_book->content.GetFont(m_area.top, m_area.left);
    }
    // Reads each cell's font, lets `change` alter one property and writes it back, so that setting
    // bold over cells of different faces and sizes leaves those as they were. The size check comes
    // before the first write, so a range that is too large is refused untouched.
    template <class Change>
    void ChangeEach(Change change)
    {
        m_book->CheckOpen();
        m_area.CheckSize();
        for (int row = m_area.top; row <= m_area.bottom; ++row)
            for (int column = m_area.left; column <= m_area.right; ++column) {
                office::Font font = m_book->content.GetFont(row, column);
                change(font);
                m_book->content.SetFont(row, column, column, font);
            }
    }
    Variant GetBold(const Arguments&) { return Variant(First().bold); }
    Variant GetName(const Arguments&) { return Variant(First().face); }
    Variant GetSize(const Arguments&) { return Variant(static_cast<double>(First().size)); }
    void PutBold(const Variant& value)
    {
        // Converted once, before the walk: a value that cannot be converted fails before any cell
        // is changed.
        const bool bold = value.ToBool();
        ChangeEach([bold](office::Font& font) { font.bold = bold; });
    }
    void PutName(const Variant& value)
    {
        const std::string face = value.ToText();
        ChangeEach([&face](office::Font& font) { font.face = face; });
    }
    void PutSize(const Variant& value)
    {
        const double size = value.ToDouble();
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused as well.
        if (!(size >= 1 && size <= 409))
            Refuse("Размер шрифта должен быть от 1 до 409.");
        ChangeEach([size](office::Font& font) { font.size = static_cast<float>(size); });
    }

    BookPtr m_book;
    Area m_area;
};

// A rectangle of cells of the shared Book. It stores only the book and the area, so a value read
// through it is the one the cells hold at that moment.
class ExcelRange : public OfficeObject<ExcelRange>
{
public:
    static constexpr int DefaultMember = 0;   // Value
    ExcelRange(BookPtr book, Area area) : m_book(std::move(book)), m_area(area) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Value", {}, &ExcelRange::GetValue, &ExcelRange::PutValue},
            {"Font", {}, &ExcelRange::GetFont, nullptr},
        };
        return members;
    }

private:
    // An empty cell gives an empty Variant, which PutValue in turn takes as clearing the cell.
    Variant CellValue(int row, int column) const
    {
        const office::Workbook::Value value = m_book->content.GetValue(row, column);
        switch (value.kind) {
        case office::Workbook::Value::Kind::Text: return Variant(value.text);
        case office::Workbook::Value::Kind::Number: return Variant(value.number);
        case office::Workbook::Value::Kind::Empty: break;
        }
        return {};
    }
    Variant GetValue(const Arguments&)
    {
        m_book->CheckOpen();
        // One cell answers with its bare value, more cells with nested arrays: A1:B3 gives three
        // rows of two values each. The size is checked only for the latter, as one cell cannot
        // exceed it.
        if (m_area.top == m_area.bottom && m_area.left == m_area.right)
            return CellValue(m_area.top, m_area.left);
        m_area.CheckSize();
        // The rows of the range, each an array of its cells.
        std::vector<Variant> rows;
        for (int row = m_area.top; row <= m_area.bottom; ++row) {
            std::vector<Variant> values;
            for (int column = m_area.left; column <= m_area.right; ++column)
                values.push_back(CellValue(row, column));
            rows.push_back(Variant::Array(std::move(values)));
        }
        return Variant::Array(std::move(rows));
    }
    // Puts the one value into each cell of the range: 5 put into A1:B2 fills four cells. The type
    // is the same for all cells, so an unsuitable one is thrown out at the first cell, before
    // anything is written.
    void PutValue(const Variant& value)
    {
        m_book->CheckOpen();
        m_area.CheckSize();
        office::Workbook& book = m_book->content;
        for (int row = m_area.top; row <= m_area.bottom; ++row)
            for (int column = m_area.left; column <= m_area.right; ++column)
                switch (value.Type()) {
                case automation::VarType::Empty:
                case automation::VarType::Null:
                    book.Clear(row, column);
                    break;
                case automation::VarType::Text:
                    book.SetText(row, column, value.ToText());
                    break;
                case automation::VarType::Bool:
                    // A Bool is stored as text, so reading the cell back gives the text TRUE or
                    // FALSE and not a Bool.
                    book.SetText(row, column, value.ToBool() ? "TRUE" : "FALSE");
                    break;
                case automation::VarType::Int16:
                case automation::VarType::Int32:
                case automation::VarType::Float:
                case automation::VarType::Double:
                // A date goes in as its plain number and is read back as a number.
                case automation::VarType::Date:
                    book.SetNumber(row, column, value.ToDouble());
                    break;
                default:
                    throw COleException(automation::DISP_E_TYPEMISMATCH,
                                        "Ячейка не принимает такого значения.");
                }
    }
    Variant GetFont(const Arguments&)
    {
        m_book->CheckOpen();
        // The font object shares the book and takes a copy of the area.
        return Variant(DispatchPtr(std::make_shared<ExcelFont>(m_book, m_area)));
    }

    BookPtr m_book;
    Area m_area;
};

// Serves Cells of both the worksheet and the application; the latter passes its active book. Row
// and column are both required, and Cells(2, 3) gives the single cell C2.
Variant CellsOf(const BookPtr& book, const Arguments& arguments)
{
    book->CheckOpen();
    if (!arguments.Has(0) || !arguments.Has(1))
        throw COleException(automation::DISP_E_PARAMNOTOPTIONAL, "Нужны строка и столбец.");
    Area area;
    area.top = area.bottom = Index(arguments[0], MaximumRow, "Строка");
    area.left = area.right = Index(arguments[1], MaximumColumn, "Столбец");
    return Variant(DispatchPtr(std::make_shared<ExcelRange>(book, area)));
}

// With two arguments the result is the smallest rectangle that holds both references, each of
// which may be a range itself: "B2" and "D1" give top 1, left 2, bottom 2 and right 4, that is
// B1:D2. The size is not checked here but in the calls that walk the cells, so a large range can
// still be created.
Variant RangeOf(const BookPtr& book, const Arguments& arguments)
{
    book->CheckOpen();
    Area area = ParseReference(arguments[0].ToText());
    if (arguments.Has(1)) {
        const Area other = ParseReference(arguments[1].ToText());
        area.top = std::min(area.top, other.top);
        area.left = std::min(area.left, other.left);
        area.bottom = std::max(area.bottom, other.bottom);
        area.right = std::max(area.right, other.right);
    }
    return Variant(DispatchPtr(std::make_shared<ExcelRange>(book, area)));
}

// A book has exactly one sheet, so the sheet object needs nothing but the book, and any number of
// them speak of the same sheet.
class ExcelWorksheet : public OfficeObject<ExcelWorksheet>
{
public:
    static constexpr int DefaultMember = -1;
    explicit ExcelWorksheet(BookPtr book) : m_book(std::move(book)) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Name", {}, &ExcelWorksheet::GetName, &ExcelWorksheet::PutName},
            {"Cells", {"RowIndex", "ColumnIndex"}, &ExcelWorksheet::GetCells, nullptr},
            {"Range", {"Cell1", "Cell2"}, &ExcelWorksheet::GetRange, nullptr},
        };
        return members;
    }

private:
    Variant GetName(const Arguments&)
    {
        m_book->CheckOpen();
        return Variant(m_book->content.SheetName());
    }
    void PutName(const Variant& value)
    {
        m_book->CheckOpen();
        const std::string name = value.ToText();
        // These are the limits spreadsheet programs set for sheet names: 1 to 31 characters and
        // none of those listed, so "Q1/Q2" is refused.
        if (name.empty() || name.size() > 31
            || name.find_first_of(":\\/?*[]") != std::string::npos)
            Refuse("Имя листа \"" + name + "\" недопустимо.");
        m_book->content.SetSheetName(name);
    }
    Variant GetCells(const Arguments& arguments) { return CellsOf(m_book, arguments); }
    Variant GetRange(const Arguments& arguments) { return RangeOf(m_book, arguments); }

    BookPtr m_book;
};

// A workbook's sheets: its one sheet, by number 1 or by its name.
class ExcelSheets : public OfficeObject<ExcelSheets>
{
public:
    static constexpr int DefaultMember = 1;   // Item
    explicit ExcelSheets(BookPtr book) : m_book(std::move(book)) {}

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Count", {}, &ExcelSheets::GetCount, nullptr},
            {"Item", {"Index"}, &ExcelSheets::GetItem, nullptr},
        };
        return members;
    }

private:
    Variant GetCount(const Arguments&)
    {
        m_book->CheckOpen();
        return Variant(std::int32_t{1});
    }
    Variant GetItem(const Arguments& arguments)
    {
        m_book->CheckOpen();
        const Variant& index = arguments[0];
        // The type of the index decides, not its content: a text "1" is looked up as a name, while
        // the number 1 means the first sheet. Names are compared without regard to case.
        const bool byName = index.Type() == automation::VarType::Text;
        if (byName ? !text::EqualNoCase(index.ToText(), m_book->content.SheetName())
                   : index.ToInt32() != 1)
            Refuse("В книге нет листа \"" + index.ToText() + "\".");
        return Variant(DispatchPtr(std::make_shared<ExcelWorksheet>(m_book)));
    }

    BookPtr m_book;
};

// A script's handle on one Book. Several handles can stand for the same Book, and they share its
// content, its path and its closed state.
class ExcelWorkbook : public OfficeObject<ExcelWorkbook>
{
public:
    static constexpr int DefaultMember = -1;
    // The application is held weakly, so a script that keeps only a workbook does not keep the
    // application alive; Close has to allow for its being gone.
    ExcelWorkbook(BookPtr book, std::weak_ptr<ExcelApplication> application)
        : m_book(std::move(book)), m_application(std::move(application))
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Worksheets", {}, &ExcelWorkbook::GetSheets, nullptr},
            {"Sheets", {}, &ExcelWorkbook::GetSheets, nullptr},
            {"ActiveSheet", {}, &ExcelWorkbook::GetActiveSheet, nullptr},
            {"SaveAs", {"Filename"}, &ExcelWorkbook::SaveAs, nullptr},
            {"Save", {}, &ExcelWorkbook::Save, nullptr},
            {"Close", {"SaveChanges", "Filename"}, &ExcelWorkbook::Close, nullptr},
        };
        return members;
    }

private:
    Variant GetSheets(const Arguments&)
    {
        m_book->CheckOpen();
        return Variant(DispatchPtr(std::make_shared<ExcelSheets>(m_book)));
    }
    Variant GetActiveSheet(const Arguments&)
    {
        m_book->CheckOpen();
        return Variant(DispatchPtr(std::make_shared<ExcelWorksheet>(m_book)));
    }
    Variant SaveAs(const Arguments& arguments)
    {
        m_book->CheckOpen();
        m_book->SaveTo(quorcore::FileNameOf(arguments[0], ".xlsx"));
        return {};
    }
    Variant Save(const Arguments&)
    {
        m_book->CheckOpen();
        // A book made by Add has no path at first, even one with a template, while Open sets it.
        if (m_book->osPath.empty())
            Refuse("У книги ещё нет файла: сохраните её методом SaveAs.");
        m_book->SaveTo(m_book->osPath);
        return {};
    }
    Variant Close(const Arguments& arguments);

    BookPtr m_book;
    std::weak_ptr<ExcelApplication> m_application;
};

// The collection holds no books itself but works on the application's list. Its strong pointer
// keeps the application alive for as long as a script holds the collection.
class ExcelWorkbooks : public OfficeObject<ExcelWorkbooks>
{
public:
    static constexpr int DefaultMember = 3;   // Item
    explicit ExcelWorkbooks(std::shared_ptr<ExcelApplication> application)
        : m_application(std::move(application))
    {
    }

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Add", {"Template"}, &ExcelWorkbooks::Add, nullptr},
            {"Open", {"Filename"}, &ExcelWorkbooks::Open, nullptr},
            {"Count", {}, &ExcelWorkbooks::GetCount, nullptr},
            {"Item", {"Index"}, &ExcelWorkbooks::GetItem, nullptr},
        };
        return members;
    }

private:
    Variant Add(const Arguments& arguments);
    Variant Open(const Arguments& arguments);
    Variant GetCount(const Arguments&);
    Variant GetItem(const Arguments& arguments);

    std::shared_ptr<ExcelApplication> m_application;
};

class ExcelApplication : public OfficeObject<ExcelApplication>,
                         public std::enable_shared_from_this<ExcelApplication>
{
public:
    static constexpr int DefaultMember = -1;

    static const std::vector<Member>& Members()
    {
        static const std::vector<Member> members = {
            {"Visible", {}, &ExcelApplication::GetVisible, &ExcelApplication::PutVisible},
            {"Workbooks", {}, &ExcelApplication::GetWorkbooks, nullptr},
            {"ActiveWorkbook", {}, &ExcelApplication::GetActiveWorkbook, nullptr},
            {"ActiveSheet", {}, &ExcelApplication::GetActiveSheet, nullptr},
            {"Cells", {"RowIndex", "ColumnIndex"}, &ExcelApplication::GetCells, nullptr},
            {"Range", {"Cell1", "Cell2"}, &ExcelApplication::GetRange, nullptr},
            {"DisplayAlerts", {}, &ExcelApplication::GetDisplayAlerts,
             &ExcelApplication::PutDisplayAlerts},
            {"Quit", {}, &ExcelApplication::Quit, nullptr},
        };
        return members;
    }

    // Public because ExcelWorkbook::Close and the methods of ExcelWorkbooks work on this list
    // directly.
    quorcore::OpenFiles<Book> m_books;

    // Makes a new handle at each call, so asking twice for the same book gives two objects over
    // one Book. The weak pointer it passes is usable only when the application is owned by a
    // shared_ptr, as the factory below makes it.
    Variant Wrap(const BookPtr& book)
    {
        return Variant(DispatchPtr(std::make_shared<ExcelWorkbook>(book, weak_from_this())));
    }

private:
    const BookPtr& Active() const { return m_books.Active("Нет открытой книги."); }
    Variant GetVisible(const Arguments&) { return Variant(m_visible); }
    void PutVisible(const Variant& value)
    {
        const bool visible = value.ToBool();
        // Acts only on the change from hidden to visible, so setting True twice shows the books
        // once. The flag is set afterwards, so it stays False when showing them throws.
        if (visible && !m_visible)
            m_books.ShowAll("Excel_", ".xlsx");
        m_visible = visible;
    }
    Variant GetWorkbooks(const Arguments&)
    {
        return Variant(DispatchPtr(std::make_shared<ExcelWorkbooks>(shared_from_this())));
    }
    Variant GetActiveWorkbook(const Arguments&)
    {
        // Without an open book this and ActiveSheet answer with an empty value, whereas Cells and
        // Range go through Active, which carries a message for that case.
        return m_books.active ? Wrap(m_books.active) : Variant();
    }
    Variant GetActiveSheet(const Arguments&)
    {
        if (!m_books.active)
            return {};
        return Variant(DispatchPtr(std::make_shared<ExcelWorksheet>(m_books.active)));
    }
    Variant GetCells(const Arguments& arguments) { return CellsOf(Active(), arguments); }
    Variant GetRange(const Arguments& arguments) { return RangeOf(Active(), arguments); }
    Variant GetDisplayAlerts(const Arguments&) { return Variant(m_displayAlerts); }
    void PutDisplayAlerts(const Variant& value) { m_displayAlerts = value.ToBool(); }
    Variant Quit(const Arguments&)
    {
        // What was not saved goes, as with the alerts off.
        m_books.CloseAll();
        // The object may still be held by a script after Quit; with the flag down, a later Visible
        // = True counts as a change again.
        m_visible = false;
        quorcore::StopRunning(quorcore::ExcelApplicationClassId, *this);
        return {};
    }

    bool m_visible = false;
    bool m_displayAlerts = true;
};

// Without a true SaveChanges the changes are dropped and no question is asked. With it, the given
// Filename comes first, then the book's own path, and with neither the call is refused.
Variant ExcelWorkbook::Close(const Arguments& arguments)
{
    m_book->CheckOpen();
    if (arguments.Has(0) && arguments[0].ToBool()) {
        if (arguments.Has(1))
            m_book->SaveTo(quorcore::FileNameOf(arguments[1], ".xlsx"));
        else if (m_book->osPath.empty())
            Refuse("У книги ещё нет файла: назовите его в Close или сохраните книгу методом "
                   "SaveAs.");
        else
            m_book->SaveTo(m_book->osPath);
    }
    // Reached only when the saving, if asked for, went through: a refusal above leaves the book
    // open and listed. The flag lies in the shared Book, so the sheets, ranges and fonts that
    // scripts still hold see it too.
    m_book->closed = true;
    // The application may already be gone, and then there is no list to take the book from.
    if (const auto application = m_application.lock())
        application->m_books.Forget(m_book);
    return {};
}

Variant ExcelWorkbooks::Add(const Arguments& arguments)
{
    auto book = std::make_shared<Book>();
    // A template gives the new book its cells; the book has no file of its own yet.
    if (arguments.Has(0)) {
        std::string error;
        if (!book->content.Load(quorcore::FileNameOf(arguments[0], ".xlsx"), error))
            Refuse(error);
    }
    // The book joins the list only after its template was loaded, so a bad template leaves no
    // half-made book among the open ones.
    m_application->m_books.Open(book);
    return m_application->Wrap(book);
}

Variant ExcelWorkbooks::Open(const Arguments& arguments)
{
    auto book = std::make_shared<Book>();
    const std::string path = quorcore::FileNameOf(arguments[0], ".xlsx");
    std::string error;
    if (!book->content.Load(path, error))
        Refuse(error);
    // Remembering the path is what lets Save write back to the same file; it is set only after the
    // loading succeeded.
    book->osPath = path;
    m_application->m_books.Open(book);
    return m_application->Wrap(book);
}

Variant ExcelWorkbooks::GetCount(const Arguments&)
{
    return Variant(static_cast<std::int32_t>(m_application->m_books.all.size()));
}

Variant ExcelWorkbooks::GetItem(const Arguments& arguments)
{
    // By the order of opening, from 1.
    const std::int32_t index = arguments[0].ToInt32();
    const std::vector<BookPtr>& books = m_application->m_books.all;
    // Checked before the shift to a position from 0: with two books, Item(2) reads books[1], while
    // 0 and 3 are refused.
    if (index < 1 || index > static_cast<std::int32_t>(books.size()))
        Refuse(text::Format("Нет книги с номером %d.", index));
    return m_application->Wrap(books[static_cast<std::size_t>(index - 1)]);
}

// The registration runs while the program's static objects are initialized, and the constant
// exists so that its initializer is run. Nothing has to call it.
const bool excelRegistered = automation::RegisterClass({
    quorcore::ExcelApplicationClassId,
    "Excel.Application",
    "Электронная таблица",
    false,
    true,
    [] {
        auto application = std::make_shared<ExcelApplication>();
        // Each creation makes a new application and registers it as the running one before handing
        // it out; Quit names the same id to StopRunning.
        automation::RegisterActiveObject(quorcore::ExcelApplicationClassId, application);
        return DispatchPtr(application);
    },
    {},
    {},
    {},
});

}
