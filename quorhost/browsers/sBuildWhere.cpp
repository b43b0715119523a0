// The filter and sort builder: word lists of the repository, the field list with its sort
// marks, condition lines whose values reach the SQL only as literals (texts quoted with
// their apostrophes doubled, numbers and dates in their canonical form), and the WHERE and
// ORDER BY run again on the recordset.
#include "browsers/sBuildWhere.h"

#include "BrowsersResources_p.h"

#include <forms/sInputLine.h>
#include <grid/sColumn.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>
#include <interpreter/sTable.h>
#include <quordata/CDynamicRecord.h>
#include <quorkit/CCheckListCtrl.h>
#include <except/CException.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The process-wide word lists of the builders.
struct WordLists
{
    // The four operation lists are laid out in pairs: an even entry holds the word or SQL
    // operator, and the entry after it a number whose low bit chooses the picture in the operation
    // box. Operation n therefore stands at index n * 2, so operation 4 is entry 8 and operation 6
    // is entry 12. A word list and its SQL list must keep the same order, because an operation
    // picked by its word is looked up in the SQL list by position.
    std::vector<std::string> otherWords;   // 36
    std::vector<std::string> textWords;    // 37
    std::vector<std::string> otherSql;     // 38
    std::vector<std::string> textSql;      // 39
    // Used by position: 0 and 1 are the shown connectives for AND and OR, 2 and 5 the texts of the
    // connective mode box, 3 the word between the two bounds of a range, 4 the negation word, 6
    // the window title. Entries 0 and 1 must begin with a tab, since a leading tab is how a shown
    // line is recognised as a connective.
    std::vector<std::string> captions;     // 40
    std::vector<std::string> functions;
};

WordLists& Lists()
{
    // Built on the first call and shared by every builder opened afterwards, so the lists are read
    // from the database once until FreeStringLists empties them.
    static WordLists lists;
    return lists;
}

// False is word mode: the grid's columns, operations named in words and '%' added around text
// values. True is SQL mode: all the recordset's fields, the SQL operators and values taken without
// added '%'. It is one flag for the process, so the constructor resets it for each new dialog.
bool s_sqlStandard = false;

// The function templates offered in the function boxes; a function box takes no other name.
const char* const FunctionTable[] = {
    "ABS (<numeric_expr>)", "ACOS (<float_expr>)", "ASCII (<char_expr>)",
    "ASIN (<float_expr>)", "ATAN (<float_expr>)", "ATN2 (<float_expr1>, <float_expr2>)",
    "AVG (<expression>)", "CEILING (<numeric_expr>)", "CHAR (<integer_expr>)",
    "CHARINDEX ('<pattern>', <expression>)", "COALESCE (<expression1>, <expression2>)",
    "COL_LENGTH ('<table_name>', '<column_name>')", "COL_NAME (<table_id>, <column_id>)",
    "CONVERT (<datatype>[(<length>)", "COS (<float_expr>)", "COT (<float_expr>)", "COUNT(*)",
    "COUNT (<expression>)", "CURRENT_TIMESTAMP (Used with DEFAULT constraints ONLY)",
    "CURRENT_USER ( )", "DATALENGTH ('<expression>')", "DATALENGTH (<expression>)",
    "DATEADD (<datepart>, <number>, <date>)", "DATEDIFF (<datepart>, <date1>, <date2>)",
    "DATENAME (<datepart>, <date>)", "DATEPART (<datepart>, <date>)", "DB_ID (['<database_name>'])",
    "DB_NAME ([<database_id>])", "DEGREES (<numeric_expr>)",
    "DIFFERENCE (<char_expr1>, <char_expr2>)", "EXP (<float_expr>)", "FLOOR (<numeric_expr>)",
    "GETDATE()", "GETANSINULL (['<database_name>'])", "HOST_ID ( )", "HOST_NAME ( )",
    "IDENT_INCR ('<table_name>')", "IDENT_SEED ('<table_name>')",
    "INDEX_COL ('<table_name>', <index_id>, <key_id>)", "ISNULL (<expression>, <value>)",
    "LOG (<float_expr>)", "LOG10 (<float_expr>)", "LOWER (<char_expr>)", "LTRIM (<char_expr>)",
    "MAX (<expression>)", "MIN (<expression>)", "NULLIF (<expression1>, <expression2>)",
    "OBJECT_ID ('<object_name>')", "OBJECT_NAME (<object_id>)",
    "PATINDEX ('%<pattern>%', <expression>)", "PI ( )", "POWER (<numeric_expr>, <y>)",
    "RADIANS (<numeric_expr>)", "RAND ([<seed>])", "REPLICATE (<char_expr>, <integer_expr>)",
    "REVERSE (<char_expr>)", "RIGHT (<char_expr>, <integer_expr>)",
    "ROUND (<numeric_expr>, <integer_expr>)", "RTRIM (<char_expr>)", "SESSION_USER ( )",
    "SIGN (<numeric_expr>)", "SIN (<float_expr>)", "SOUNDEX (<char_expr>)",
    "SPACE (<integer_expr>)", "SQRT (<float_expr>)", "STATS_DATE (<table_id>, <index_id>)",
    "STR (<float_expr>[, <length>[, <decimal>]])",
    "STUFF (<char_expr1>, <start>, <length>, <char_expr2>)",
    "SUBSTRING (<expression>, <start>, <length>)", "SUM (<expression>)",
    "SUSER_NAME ([<server_user_id>])", "SYSTEM_USER ( )", "TAN (<float_expr>)",
    "UPPER (<char_expr>)", "USER ( )", "DATABASE_PRINCIPAL_ID (['<role_name>'])",
    "USER_NAME ([<user_id>])", ""};

// The name a function entry or a typed text starts with.
std::string FunctionName(const std::string& text)
{
    // Stops at the first character that is no letter, digit or underscore: "ATN2 (<float_expr1>,
    // <float_expr2>)" gives "ATN2" and "COUNT(*)" gives "COUNT". Text that starts with another
    // character gives an empty name, which IsTableFunction rejects.
    std::size_t end = 0;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return text.substr(0, end);
}

bool IsTableFunction(const std::string& name)
{
    if (name.empty())
        return false;
    // Compares names alone, in any case, so "upper" matches "UPPER (<char_expr>)". The test of the
    // first character passes over the empty entry that closes the table.
    for (const char* entry : FunctionTable)
        if (*entry && text::EqualNoCase(FunctionName(entry), name))
            return true;
    return false;
}

QWidget* MakeList(QWidget& parent, const ui::DialogControl& control)
{
    auto* list = new QListWidget(&parent);
    // A list whose style lacks the word "sort" keeps its insertion order. The condition lines
    // depend on that order, because their rows are paired by index with m_sqlLines.
    list->setSortingEnabled(control.style.contains(QStringLiteral("sort")));
    return list;
}

// The registration runs during static initialisation, before a dialog can be built, and ties the
// control class name to the factory above.
const bool registered = ui::RegisterControlClass(QStringLiteral("sBuildWhereList"), MakeList);

QPixmap OperationImage(bool link)
{
    // The size equals the icon size set on the operation box. An operation without the link bit
    // still gets a picture, wholly transparent, so the texts of all entries stay aligned.
    QPixmap image(16, 11);
    image.fill(Qt::white);
    if (link) {
        QPainter painter(&image);
        painter.setPen(QColor(0, 0, 128));
        painter.drawRect(1, 1, 5, 8);
        painter.drawRect(9, 1, 5, 8);
        painter.drawLine(6, 5, 9, 5);
    }
    image.setMask(image.createMaskFromColor(Qt::white));
    return image;
}

void Enable(QWidget* widget, bool on)
{
    // Accepts null, so callers can pass the result of Item() for a control the template may lack.
    if (widget)
        widget->setEnabled(on);
}

void Show(QWidget* widget, bool on)
{
    if (widget)
        widget->setVisible(on);
}

QString Q(const std::string& text)
{
    return ui::ToQString(text);
}

std::string S(const QString& text)
{
    return ui::FromQString(text);
}

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && text::EqualNoCase(text.substr(0, start.size()), start);
}

// Where a whole keyword stands in the text from `from` on, its letters in any case; npos
// when it does not.
std::size_t FindKeyword(const std::string& text, std::string_view word, std::size_t from)
{
    // Only blanks, tabs and line ends count as word borders. "ORDER" is found in "t ORDER BY a"
    // but not in "[ORDER]" or "REORDER", and a keyword that touches a bracket is passed over too.
    auto delimiter = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
        if (!text::EqualNoCase(std::string_view(text).substr(at, word.size()), word))
            continue;
        const bool before = at == 0 || delimiter(text[at - 1]);
        const bool after = at + word.size() == text.size() || delimiter(text[at + word.size()]);
        if (before && after)
            return at;
    }
    return std::string::npos;
}

// The FROM part of one statement: from "/*{FROM}*/", else from the word FROM, up to the
// word ORDER.
std::string FromPart(const std::string& statement)
{
    std::size_t start = statement.find("/*{FROM}*/");
    if (start == std::string::npos)
        start = FindKeyword(statement, "FROM", 0);
    if (start == std::string::npos)
        return statement;
    // The blank put in front guarantees that ORDER can't be found at position 0, so order - 1
    // below doesn't wrap round. For "SELECT a FROM t ORDER BY a" the part is " FROM t ORDER BY a",
    // ORDER is at 8, and the cut to 7 characters leaves " FROM t", without the blank before the
    // keyword.
    std::string part = " " + statement.substr(start);
    const std::size_t order = FindKeyword(part, "ORDER", 0);
    if (order != std::string::npos)
        part.resize(order - 1);
    return part;
}

// The name of a column without its quotes: the last part of a dotted name.
std::string Unquoted(std::string name)
{
    // The search is for the three characters quote, dot, quote, and the step of 2 lands on the
    // opening quote of the last part. "dbo"."Name" first becomes "Name" in its quotes, and the
    // next test strips those.
    if (const std::size_t dot = name.rfind("\".\""); dot != std::string::npos)
        name = name.substr(dot + 2);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

}

sBuildWhere::sBuildWhere(sTable* table, sColumn* grid, QWidget* parent)
    : CDialog(247, parent), m_table(table), m_grid(grid)
{
    (void)registered;
    // A previous dialog may have left SQL mode on. The mode is cleared before OnInitDialog fills
    // the field list and the operation box, since both read it.
    s_sqlStandard = false;
}

sBuildWhere::~sBuildWhere() = default;

int sBuildWhere::DoModal()
{
    // A named local, so it lives until the base DoModal has returned and covers the whole run of
    // the dialog, not just its creation.
    CSetResourceHandle resources(&browsers::Resources());
    return CDialog::DoModal();
}

// Frees the word lists, captions and function names. The two SQL operator lists stay loaded, which
// is why OnInitDialog tests them apart from the word lists before loading.
void sBuildWhere::FreeStringLists()
{
    WordLists& lists = Lists();
    lists.otherWords.clear();
    lists.textWords.clear();
    lists.captions.clear();
    lists.functions.clear();
}

bool sBuildWhere::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The builder works on an open recordset with fields. Without one, or without the controls it
    // needs, it ends with code 3 before anything is connected.
    if (!m_table || !m_table->valid() || !m_table->GetFields()) {
        EndDialog(3);
        return false;
    }
    m_fields = dynamic_cast<quorkit::CCheckListCtrl*>(Item(IdFields));
    m_lines = dynamic_cast<QListWidget*>(Item(IdLines));
    auto* place = dynamic_cast<QComboBox*>(Item(1104));
    if (!m_fields || !m_lines || !place) {
        EndDialog(3);
        return false;
    }
    m_operations = new QComboBox(this);
    m_operations->setGeometry(place->geometry());
    m_operations->setIconSize(QSize(16, 11));
    ui::SetDialogItemId(*m_operations, IdOperation);
    m_operations->show();
    // The activated signal comes from the user's choice and not from setCurrentIndex. Code that
    // changes the index itself, such as FillOperationCombo, must therefore also set m_operation.
    connect(m_operations, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { SelectOperation(index); });

    WordLists& lists = Lists();
    if (lists.otherWords.empty()) {
        sString::LoadStringArrayFromDB(lists.otherWords, 36, 4, false);
        sString::LoadStringArrayFromDB(lists.textWords, 37, 4, false);
        sString::LoadStringArrayFromDB(lists.captions, 40, 4, false);
    }
    if (lists.otherSql.empty()) {
        sString::LoadStringArrayFromDB(lists.otherSql, 38, 4, false);
        sString::LoadStringArrayFromDB(lists.textSql, 39, 4, false);
    }
    if (lists.functions.empty())
        for (const char* entry : FunctionTable)
            lists.functions.emplace_back(entry);
    for (int id : {IdFieldFunction, IdFieldFunctionSql, IdValueFunction, IdValueFunctionSql})
        if (auto* box = dynamic_cast<QComboBox*>(Item(id))) {
            // The box leaves out the empty closing entry. The entries are sorted after filling, so
            // index 0 is the first in alphabetical order and not the first of the table.
            for (const std::string& entry : lists.functions)
                if (!entry.empty())
                    box->addItem(Q(entry));
            box->model()->sort(0);
            box->setCurrentIndex(0);
        }
    // Later code indexes these lists without checking, so their sizes are settled here. Eighteen
    // entries are 9 operation pairs and 26 are 13, and the word and SQL lists of a kind must
    // agree, or a word would be turned into the wrong operator. With any other size the dialog
    // closes with a warning.
    if (lists.captions.size() <= 7 || lists.otherWords.size() != 18 || lists.otherSql.size() != 18
        || lists.textWords.size() != 26 || lists.textSql.size() != 26) {
        ui::AppMessageBox("Операция не разрешена при данных условиях", MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return false;
    }
    m_columnTitles.clear();
    sString::LoadStringArrayFromDB(m_columnTitles, 35, 4, false);
    m_fields->AddColumns(m_columnTitles, true);
    // Each change of row rebuilds the value line and the operation box through FieldChanged, so
    // both follow the type of the selected field.
    connect(m_fields->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { FieldChanged(); });
    connect(m_fields, &QAbstractItemView::doubleClicked, this, [this] { OnUniqueValues(); });
    connect(m_lines, &QListWidget::currentRowChanged, this, [this] { SetLineButtons(); });
    if (auto* values = dynamic_cast<QListWidget*>(Item(IdUniqueValues)))
        connect(values, &QListWidget::currentTextChanged, this, [this](const QString& text) {
            if (m_value) {
                m_value->setText(text);
                m_value->SetModify(true);
            }
        });
    for (int id : {int(IdFieldFunctionCheck), int(IdValueFunctionCheck), int(IdSqlStandard),
                   int(IdConnectiveMode)})
        if (auto* box = dynamic_cast<QCheckBox*>(Item(id)))
            connect(box, &QCheckBox::clicked, this, [this, id] { OnCommand(id); });
    FillFieldList(false);
    // With no field to filter or sort by, for instance when all are memo fields, the dialog is
    // cancelled.
    if (m_rows.empty()) {
        EndDialog(IDCANCEL);
        return false;
    }
    setWindowTitle(Q(lists.captions[6]));
    if (auto* mode = dynamic_cast<QCheckBox*>(Item(IdConnectiveMode)))
        mode->setText(Q(lists.captions[2]));
    SetApplyState();
    m_fields->setFocus();
    return false;
}

bool sBuildWhere::IsTextField() const
{
    // No current field counts as text, so the longer text lists are used until a field is
    // selected.
    return !m_current || m_current->IsItString();
}

const std::vector<std::string>& sBuildWhere::OperationList(bool sql) const
{
    const WordLists& lists = Lists();
    // In SQL mode both values of the argument give the SQL list. In word mode false gives the
    // words to show and true the operators at the same positions.
    if (IsTextField())
        return (sql || s_sqlStandard) ? lists.textSql : lists.textWords;
    return (sql || s_sqlStandard) ? lists.otherSql : lists.otherWords;
}

void sBuildWhere::FillFieldList(bool afresh)
{
    // A fresh fill drops the rows with their sort marks, and the unique values, because the new
    // list may hold other fields in another order.
    if (afresh) {
        if (auto* values = dynamic_cast<QListWidget*>(Item(IdUniqueValues)))
            values->clear();
        m_fields->DeleteAllItems();
        m_rows.clear();
        m_uniqueRow = -1;
    }
    // The rows of m_rows and of the list control go in together and must stay in step, since a
    // control row is used directly as an index into m_rows.
    sFieldsManager* fields = m_table->GetFields();
    auto add = [&](int number, std::string caption) {
        sField* field = fields->GetsField(number);
        // Memo fields are left out of the builder. A calculated field keeps its name as it is,
        // while the name of any other field is quoted part by part for the server.
        if (!field || field->IsItMemo())
            return;
        Row row;
        row.field = number;
        row.caption = caption.substr(0, 255);
        row.sqlName = field->GetFldName();
        if (!field->IsItCalc())
            row.sqlName = sUtil::QuoteDottedName(row.sqlName, m_table->sqlManager());
        m_rows.push_back(std::move(row));
    };
    auto heading = [](const sField& field) {
        return *field.GetFldHeading() ? std::string(field.GetFldHeading())
                                      : std::string(field.GetFldName());
    };
    // Word mode offers the grid's columns under their headings, and a column without a field is
    // skipped. SQL mode, or a builder opened without a grid, offers every field of the recordset
    // that add() accepts.
    if (!s_sqlStandard && m_grid) {
        const int columns = m_grid->model() ? m_grid->model()->columnCount() : 0;
        for (int c = 0; c < columns; ++c) {
            const sColumnInfo* info = m_grid->GetColumnInfo(static_cast<short>(c));
            if (!info || !info->field)
                continue;
            std::string caption = m_grid->HeadingText(c);
            add(info->fieldNumber, caption.empty() ? heading(*info->field) : caption.substr(0, 254));
        }
    } else {
        for (int f = 0; f < fields->GetSize(); ++f)
            if (const sField* field = fields->GetsField(f))
                add(f, heading(*field));
    }
    std::vector<std::string> captions;
    std::vector<std::uint32_t> checks;
    for (const Row& row : m_rows) {
        captions.push_back(row.caption);
        checks.push_back(row.checks);
    }
    m_fields->AddRows(captions, checks);
    if (!m_rows.empty())
        SelectField(0);
}

void sBuildWhere::SelectField(int row)
{
    if (row >= 0 && row < m_fields->GetItemCount())
        m_fields->setCurrentIndex(m_fields->model()->index(row, 0));
    // Called directly as well, because setting the index that is already current gives no signal
    // and the value line would still belong to the earlier field.
    FieldChanged();
}

void sBuildWhere::FieldChanged()
{
    const int row = m_fields->currentIndex().isValid() ? m_fields->currentIndex().row() : -1;
    // Also reached while the list is empty. Clearing m_current makes OnAddCondition and OnAddValue
    // return early.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_current = nullptr;
        m_currentNo = -1;
        return;
    }
    sFieldsManager* fields = m_table->GetFields();
    m_currentNo = m_rows[row].field;
    m_current = fields->GetsField(m_currentNo);
    if (auto* caption = dynamic_cast<QLabel*>(Item(IdFieldCaption)))
        caption->setText(Q(m_rows[row].caption));
    FillOperationCombo();
    // The value line is made for the field: it shows and reads the field's own type.
    // Its value history comes with the line's history hookup.
    QWidget* place = Item(IdValue);
    delete m_value;
    m_value = new sInputLine(this, m_current, 0, fields, static_cast<std::int16_t>(m_currentNo),
                             m_current ? m_current->GetFldName() : std::string());
    if (place) {
        m_value->setGeometry(place->geometry());
        place->hide();
    }
    ui::SetDialogItemId(*m_value, IdValue);
    std::string work;
    // The line starts with the field's value from the recordset's current row, or empty when the
    // recordset stands on no row.
    std::string value = m_table->IsOnRow() ? m_table->GetFldText(m_currentNo) : std::string();
    DataExchangeRecord exchange{&work, &value, 0, false};
    // The answer tells who shows the value: the form from value, the line itself, or, for any
    // other answer, the text left in work.
    const int shown = m_value->OnGetData(false, exchange);
    if (shown == GetDataFormShows)
        m_value->setText(Q(value));
    else if (shown != GetDataShown)
        m_value->setText(Q(work));
    m_value->show();
    // The list of unique values belongs to the row it was read for. On another row it is disabled
    // and its button enabled, so that a value of one field isn't picked for another.
    Enable(Item(IdUniqueValues), m_uniqueRow == row);
    Enable(Item(IdUniqueLabel), m_uniqueRow == row);
    Enable(Item(IdUniqueButton), m_uniqueRow != row);
}

void sBuildWhere::FillOperationCombo()
{
    const std::vector<std::string>& list = OperationList(false);
    // Read before clear(), which resets the index to -1. The chosen operation is thereby kept when
    // the next field uses the same list.
    const int remembered = m_operations->currentIndex() >= 0 ? m_operations->currentIndex()
                                                             : m_operation;
    m_operations->clear();
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        const bool link = std::atoi(list[i + 1].c_str()) & 1;
        m_operations->addItem(QIcon(OperationImage(link)), Q(list[i]));
    }
    // The lists differ in length: operation 11 of the 13 text operations becomes 8, the last of
    // the 9 others, when a number field is selected.
    const int index = std::clamp(remembered, 0, std::max(0, m_operations->count() - 1));
    m_operations->setCurrentIndex(index);
    m_operation = index;
}

void sBuildWhere::SelectOperation(int index)
{
    if (index >= 0 && index < m_operations->count())
        m_operations->setCurrentIndex(index);
    m_operation = m_operations->currentIndex();
    // Operation 6 takes no value in either list; OnAddCondition writes it from entry 12 of the
    // text SQL list.
    m_noValue = m_operation == 6 && m_current;
}

std::string sBuildWhere::QuoteValue(const std::string& value) const
{
    std::string quoted = "'";
    // The '%' marks are added only for text fields in word mode: operation 0 puts them on both
    // sides, 1 in front and 2 behind. The value O'Neil becomes '%O''Neil%' with operation 0,
    // 'O''Neil%' with 2 and 'O''Neil' with 3. In SQL mode the user types the marks.
    const bool pattern = !s_sqlStandard && IsTextField();
    if (pattern && (m_operation == 0 || m_operation == 1))
        quoted += '%';
    for (char c : value) {
        // Each apostrophe is doubled, so it stays a character of the literal and doesn't end it.
        // All text and date values must pass through here before they join m_sqlLines.
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    if (pattern && (m_operation == 0 || m_operation == 2))
        quoted += '%';
    quoted += '\'';
    return quoted;
}

bool sBuildWhere::EscapeClause(std::string& clause) const
{
    clause.clear();
    // The clause goes with operations 0 to 3 on text fields. From 4 on come range, list and null
    // tests, which take none. An empty clause with true means there is nothing to add; false means
    // the character was refused and the condition must not be added.
    if (!IsTextField() || m_operation > 3)
        return true;
    // The edit keeps its text while it is hidden in word mode, and the clause follows
    // from it there too: whatever mode it was typed in, an apostrophe would end the
    // literal, so it is refused.
    auto* escape = dynamic_cast<QLineEdit*>(Item(IdEscape));
    const std::string character = escape ? S(escape->text()) : std::string();
    if (character.empty())
        return true;
    if (character[0] == '\'') {
        ui::AppMessageBox("Апостроф не может быть символом ESCAPE", MB_ICONWARNING);
        return false;
    }
    // One character is taken, however much was typed.
    clause = std::string(" ESCAPE '") + character[0] + "'";
    return true;
}

// Gives the text for the list and the text for the SQL. The SQL text isn't quoted yet: callers put
// text and date values through QuoteValue, while numbers stay bare.
bool sBuildWhere::GetValueText(std::string& shown, std::string& sql)
{
    shown = S(m_value->text());
    if (IsTextField()) {
        sql = shown;
        return true;
    }
    // A number or a date reaches the statement only in the form the line writes for the
    // server; anything it cannot read as one is refused.
    std::string work;
    std::string value;
    DataExchangeRecord exchange{&work, &value, 0, false};
    m_value->SetModify(true);
    const int answer = m_value->SetDataNoHistory(exchange);
    // Nothing is said here for an invalid value. An empty or null one gets the message below, and
    // in both cases the caller gives up without changing a line.
    if (answer == SetDataInvalid)
        return false;
    if (answer != SetDataStored || exchange.null) {
        ui::AppMessageBox(text::Format("%s:\nЗначение не задано", m_value->GetName().c_str()),
                          MB_ICONWARNING);
        return false;
    }
    sql = value;
    return true;
}

bool sBuildWhere::ApplyFunction(int boxId, std::string& operand, bool quote, bool& refused) const
{
    refused = false;
    auto* box = dynamic_cast<QComboBox*>(Item(boxId));
    std::string function = box ? std::string(text::TrimView(S(box->currentText()))) : std::string();
    // Quoting comes before the test for an empty function, so the operand is quoted even when no
    // function is chosen, and the quotes end up inside the call when one is.
    if (quote)
        operand = QuoteValue(operand);
    if (function.empty())
        return true;
    // Only a function of the table names the call: a typed text is no statement.
    const std::string name = FunctionName(function);
    // After the name there may be nothing or an opening bracket. "UPPER" and "UPPER (<char_expr>)"
    // pass, while "UPPER x" is refused although its name is in the table.
    const std::string rest = std::string(text::TrimView(function.substr(name.size())));
    if (!IsTableFunction(name) || !(rest.empty() || rest.front() == '(')) {
        ui::AppMessageBox(text::Format("Функция \"%s\" не входит в список функций",
                                       function.c_str()),
                          MB_ICONWARNING);
        refused = true;
        return false;
    }
    // Everything after the first bracket is dropped and the operand takes its place. "UPPER
    // (<char_expr>)" with 'ab' gives "UPPER ('ab')", and a bare "UPPER" gives "UPPER('ab')".
    const std::size_t open = function.find('(');
    if (open != std::string::npos)
        function.resize(open + 1);
    else
        function += '(';
    operand = function + operand + ")";
    return true;
}

// Builds one condition twice, as a line to read and as SQL, and adds both at the same index of
// m_lines and m_sqlLines. All refusals return before anything is added, so the two lists stay
// equal in length.
void sBuildWhere::OnAddCondition()
{
    SetMultiValue(false, false);
    const int row = m_fields->currentIndex().isValid() ? m_fields->currentIndex().row() : -1;
    const std::string operation = S(m_operations->currentText()).substr(0, 59);
    // The row's field must be the one the value line was made for. Otherwise the value would have
    // been typed and checked for another field's type.
    if (!m_current || row < 0 || m_rows[row].field != m_currentNo || m_operations->currentIndex() < 0
        || operation.empty())
        return;
    m_operation = m_operations->currentIndex();
    m_noValue = m_operation == 6;
    const WordLists& lists = Lists();
    std::string shownStart = m_rows[row].caption;
    std::string sqlStart = m_current->GetFldName();
    if (!sField::is_it_Calc_Field(sqlStart.c_str(), false))
        sqlStart = sUtil::QuoteDottedName(sqlStart, m_table->sqlManager());
    // The SQL name and the shown caption get the same call. The first use reports a refused
    // function; the second reads the same box and can't be refused once the first has passed.
    if (m_fieldFunction) {
        const int box = s_sqlStandard ? IdFieldFunctionSql : IdFieldFunction;
        bool refused = false;
        if (!ApplyFunction(box, sqlStart, false, refused) && refused)
            return;
        ApplyFunction(box, shownStart, false, refused);
    }
    std::string shown;
    std::string sql;
    if (!m_noValue) {
        const std::vector<std::string>& textList = s_sqlStandard ? lists.textSql : lists.textWords;
        // A range or a list is known by its number or by its word. m_operation is set to 4 or 5
        // before EscapeClause, OperationList and QuoteValue run, because they all depend on it.
        bool between = m_operation == 4 || text::EqualNoCase(operation, textList[8]);
        bool in = !between && (m_operation == 5 || text::EqualNoCase(operation, textList[10]));
        if (between)
            m_operation = 4;
        if (in)
            m_operation = 5;
        std::string escape;
        if (!EscapeClause(escape))
            return;
        const std::string sqlOperator =
            s_sqlStandard ? operation : OperationList(true)[static_cast<std::size_t>(m_operation) * 2];
        std::string shownValue;
        std::string sqlValue;
        if (!GetValueText(shownValue, sqlValue))
            return;
        const bool quote = IsTextField() || m_current->IsItDate();
        const int valueBox = s_sqlStandard ? IdValueFunctionSql : IdValueFunction;
        bool refused = false;
        // The shown value gets the function without quotes and the SQL value with them: for the
        // text ab and operation 3 the line reads UPPER (ab), while the SQL has UPPER ('ab').
        if (m_valueFunction) {
            if (!ApplyFunction(valueBox, sqlValue, quote, refused))
                return;
            ApplyFunction(valueBox, shownValue, false, refused);
        } else if (quote) {
            sqlValue = QuoteValue(sqlValue);
        }
        // The clause belongs to the pattern operator: after the value, outside a function.
        sqlValue += escape;
        // The closing bracket must be the last character of the SQL line, since OnAddValue
        // overwrites it to append another value.
        if (in)
            sqlValue = "(" + sqlValue + ")";
        // The tabs are part of the format. CanNegate looks for the operation word right after a
        // tab, and OnExcept finds the end of the field name by the first tab of the SQL.
        shown = shownStart + "\t" + operation + "\t" + shownValue;
        sql = sqlStart + "\t" + sqlOperator + "\t" + sqlValue;
        if (between || in)
            SetMultiValue(true, in);
    } else {
        shown = shownStart + "\t" + operation;
        sql = sqlStart + "\t" + lists.textSql[12];
    }
    // Conditions stand at even rows and connectives at odd ones. An odd count means that the last
    // line is a condition, so a connective goes in before the new one. OnRemoveLine keeps the same
    // alternation.
    if (m_lines->count() % 2 == 1) {
        m_lines->addItem(Q(lists.captions[m_andMode ? 0 : 1]));
        m_sqlLines.push_back(m_andMode ? "AND" : "OR");
    }
    // A condition line goes in as the builder made it: no item sorts, no connective split.
    m_lines->addItem(Q(shown));
    m_sqlLines.push_back(sql);
    // OnAddValue extends this line while a range or a list is still open.
    m_lastLine = m_lines->count() - 1;
    SetMultiValue(m_multiValue, m_multiIn);
    if (m_multiValue)
        m_value->setFocus();
    else
        m_fields->setFocus();
    SetApplyState();
}

// While a range or a list is being completed, the lines, the fields, the add button and Apply are
// disabled. The last line thus stays the one that receives values, and half a range can't be run.
void sBuildWhere::SetMultiValue(bool on, bool in)
{
    m_multiValue = on;
    m_multiIn = on && in;
    Enable(Item(IdAddValue), on);
    Enable(Item(IdAllValues), on && in);
    for (int id : {int(IdLines), int(IdAddCondition), int(IdConnectiveMode), int(IdFields), int(IdApply)})
        Enable(Item(id), !on);
}

void sBuildWhere::SetApplyState()
{
    // SetMultiValue enables Apply without looking at the lines, so this has to run after it to
    // disable the button for an empty list.
    Enable(Item(IdApply), !m_multiValue && m_lines->count() > 0);
}

// Changes both forms of a line at once. A change to just one would make the query differ from what
// the user sees.
void sBuildWhere::ReplaceLine(int line, const std::string& shown, const std::string& sql)
{
    m_lines->item(line)->setText(Q(shown));
    m_sqlLines[static_cast<std::size_t>(line)] = sql;
}

std::string sBuildWhere::ShownLine(int line) const
{
    return S(m_lines->item(line)->text());
}

std::vector<std::string> sBuildWhere::ShownLines() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < m_lines->count(); ++i)
        lines.push_back(ShownLine(i));
    return lines;
}

void sBuildWhere::OnAddValue()
{
    if (m_lastLine < 0 || !m_current || !m_multiValue)
        return;
    std::string shownValue;
    std::string sqlValue;
    if (!GetValueText(shownValue, sqlValue))
        return;
    const bool quote = IsTextField() || m_current->IsItDate();
    bool refused = false;
    if (m_valueFunction) {
        const int box = s_sqlStandard ? IdValueFunctionSql : IdValueFunction;
        if (!ApplyFunction(box, sqlValue, quote, refused))
            return;
        ApplyFunction(box, shownValue, false, refused);
    } else if (quote) {
        sqlValue = QuoteValue(sqlValue);
    }
    std::string shown = ShownLine(m_lastLine);
    std::string sql = m_sqlLines[static_cast<std::size_t>(m_lastLine)];
    // A range takes exactly one more value: "age\tbetween\t1" becomes "age\tbetween\t1 and 5", and
    // multi-value entry ends at once.
    if (!m_multiIn) {
        ReplaceLine(m_lastLine, shown + Lists().captions[3] + shownValue, sql + " and " + sqlValue);
        OnAllValues();
        Item(IdApply)->setFocus();
        return;
    }
    // The closing bracket turns into a comma and a new one follows: (3) with 7 added becomes
    // (3,7). The list stays open for more values until OnAllValues.
    sql.back() = ',';
    ReplaceLine(m_lastLine, shown + "," + shownValue, sql + sqlValue + ")");
}

void sBuildWhere::OnAllValues()
{
    SetMultiValue(false, false);
    SetApplyState();
}

bool sBuildWhere::CanNegate(int line) const
{
    if (line < 0 || line >= m_lines->count())
        return false;
    std::string shown = ShownLine(line);
    // Connectives can't be negated; their shown text starts with a tab.
    if (shown.empty() || shown[0] == '\t')
        return false;
    shown.erase(0, shown.find_first_not_of('{'));
    const WordLists& lists = Lists();
    const std::vector<std::string>& words = s_sqlStandard ? lists.textSql : lists.textWords;
    // Operations 0 to 3 can be negated for text alone, and 4 to 6 for every type. The words of the
    // text list serve for both.
    for (int op = IsTextField() ? 0 : 4; op <= 6; ++op) {
        const std::string& word = words[static_cast<std::size_t>(op) * 2];
        for (const char* at = sStatement::wordWhole(shown.c_str(), word.c_str(), 1); at;
             at = sStatement::wordWhole(at + 1, word.c_str(), 1))
            if (at > shown.c_str() && at[-1] == '\t')
                return true;
    }
    return false;
}

void sBuildWhere::SelectLine(int line)
{
    m_lines->setCurrentRow(line);
    // Called directly because setCurrentRow gives no signal when the row is already current,
    // although the text of that row may have changed.
    SetLineButtons();
}

void sBuildWhere::SetLineButtons()
{
    // Reads m_lines and never m_sqlLines. It also runs from the list's signal while a line is
    // being added or removed, when the two may differ in length for a moment.
    const int line = m_lines->currentRow();
    const bool any = line >= 0 && line < m_lines->count();
    const std::string shown = any ? ShownLine(line) : std::string();
    const bool connective = any && !shown.empty() && shown[0] == '\t';
    Enable(Item(IdOpenParen), any && !connective);
    Enable(Item(IdCloseParen), any && !connective && m_parenAdded);
    Enable(Item(IdToggleConnective), connective);
    Enable(Item(IdExcept), CanNegate(line));
    Enable(Item(IdRemoveOpenParen), any && !shown.empty() && shown[0] == '{');
    Enable(Item(IdRemoveCloseParen), shown.find('}') != std::string::npos);
    Enable(Item(IdRemoveLine), any);
}

void sBuildWhere::OnOpenParen()
{
    const int line = m_lines->currentRow();
    if (line < 0 || ShownLine(line).starts_with('\t'))
        return;
    // Groups are braces in the shown line and round brackets in the SQL. That tells them apart
    // from the brackets of functions, and OnApply counts the braces to check the balance.
    ReplaceLine(line, "{" + ShownLine(line), "(" + m_sqlLines[static_cast<std::size_t>(line)]);
    m_parenAdded = true;
    SetLineButtons();
}

void sBuildWhere::OnCloseParen()
{
    const int line = m_lines->currentRow();
    if (line < 0 || ShownLine(line).starts_with('\t') || !m_parenAdded)
        return;
    ReplaceLine(line, ShownLine(line) + "}", m_sqlLines[static_cast<std::size_t>(line)] + ")");
    SetLineButtons();
}

void sBuildWhere::OnRemoveOpenParen()
{
    const int line = m_lines->currentRow();
    if (line < 0 || !ShownLine(line).starts_with('{'))
        return;
    std::string sql = m_sqlLines[static_cast<std::size_t>(line)];
    // The opening marks come first in both forms, so dropping the first character of each removes
    // the same pair.
    ReplaceLine(line, ShownLine(line).substr(1), sql.substr(1));
    SetLineButtons();
}

void sBuildWhere::OnRemoveCloseParen()
{
    const int line = m_lines->currentRow();
    if (line < 0)
        return;
    std::string shown = ShownLine(line);
    std::string sql = m_sqlLines[static_cast<std::size_t>(line)];
    // The last mark of each form is taken, because OnCloseParen appends both at the end.
    const std::size_t mark = shown.rfind('}');
    const std::size_t paren = sql.rfind(')');
    if (mark == std::string::npos || paren == std::string::npos)
        return;
    shown.erase(mark, 1);
    sql.erase(paren, 1);
    ReplaceLine(line, shown, sql);
    SetLineButtons();
}

void sBuildWhere::OnToggleConnective()
{
    const int line = m_lines->currentRow();
    if (line < 0 || !ShownLine(line).starts_with('\t'))
        return;
    // The line's SQL tells the connective, whatever length the language gives its words.
    const bool wasAnd = text::EqualNoCase(m_sqlLines[static_cast<std::size_t>(line)], "AND");
    ReplaceLine(line, Lists().captions[wasAnd ? 1 : 0], wasAnd ? "OR" : "AND");
}

void sBuildWhere::OnExcept()
{
    const int line = m_lines->currentRow();
    // This also guarantees a condition line with text after its braces, so marks below is a valid
    // position.
    if (!CanNegate(line))
        return;
    std::string shown = ShownLine(line);
    std::string sql = m_sqlLines[static_cast<std::size_t>(line)];
    const std::string& word = Lists().captions[4];
    const std::size_t marks = shown.find_first_not_of('{');
    const std::size_t tab = sql.find('\t');
    if (tab == std::string::npos)
        return;
    // The shown line carries the state: if the negation word follows the opening braces, it is
    // removed, otherwise it is inserted there. Pressing the button twice restores the line.
    if (shown.compare(marks, word.size(), word) != 0) {
        shown.insert(marks, word + " ");
        const std::string rest = sql.substr(tab);
        // SQL places the word differently: "name\tis null" becomes "name\tis not null", where 4 is
        // the length of "\tis ", while "age\tbetween\t1 and 5" becomes "age not\tbetween\t1 and
        // 5".
        if (StartsWithNoCase(rest, "\tis "))
            sql = sql.substr(0, tab) + "\tis not " + rest.substr(4);
        else
            sql = sql.substr(0, tab) + " not" + rest;
    } else {
        shown.erase(marks, word.size() + (shown.compare(marks + word.size(), 1, " ") == 0 ? 1 : 0));
        const std::string rest = sql.substr(tab);
        // Undoes either form. Eight is the length of "\tis not ". In "age not\tbetween" the tab is
        // at 7, so the 4 characters from 3 on are " not" and are erased.
        if (StartsWithNoCase(rest, "\tis not "))
            sql = sql.substr(0, tab) + "\tis " + rest.substr(8);
        else if (tab >= 4 && sql.compare(tab - 4, 4, " not") == 0)
            sql.erase(tab - 4, 4);
    }
    ReplaceLine(line, shown, sql);
    SetLineButtons();
}

void sBuildWhere::OnRemoveLine()
{
    int line = m_lines->currentRow();
    if (line < 0)
        return;
    // takeItem hands the item over to the caller, so it must be deleted here. Both lists lose the
    // same index.
    auto erase = [this](int at) {
        delete m_lines->takeItem(at);
        m_sqlLines.erase(m_sqlLines.begin() + at);
    };
    const bool connective = ShownLine(line).starts_with('\t');
    erase(line);
    // A connective goes together with the condition after it, and a condition with the connective
    // after it, or before it if it was the last. From a, AND, b: removing row 0 leaves b, and
    // removing row 1 or 2 leaves a.
    if (connective) {
        if (line < m_lines->count())
            erase(line);
    } else if (line < m_lines->count()) {
        erase(line);
    } else if (line > 0) {
        erase(line - 1);
    }
    // The rows have shifted, so the remembered line no longer holds; -1 makes OnAddValue ignore
    // calls until a new condition is added.
    m_lastLine = -1;
    if (m_lines->count() == 0) {
        m_parenAdded = false;
        for (int id : {int(IdToggleConnective), int(IdRemoveCloseParen), int(IdRemoveOpenParen),
                       int(IdRemoveLine), int(IdOpenParen), int(IdCloseParen), int(IdExcept)})
            Enable(Item(id), false);
    } else {
        SelectLine(std::min(line, m_lines->count() - 1));
    }
    SetApplyState();
}

void sBuildWhere::OnSqlStandard()
{
    // The mode changes first, because FillFieldList chooses its fields by it and the function
    // boxes below are shown by it.
    s_sqlStandard = !s_sqlStandard;
    if (auto* box = dynamic_cast<QCheckBox*>(Item(IdSqlStandard)))
        box->setChecked(s_sqlStandard);
    FillFieldList(true);
    Show(Item(IdFieldFunctionSql), s_sqlStandard);
    Show(Item(IdValueFunctionSql), s_sqlStandard);
    Show(Item(IdEscapeLabel), s_sqlStandard);
    Show(Item(IdEscape), s_sqlStandard);
    Show(Item(IdFieldFunction), !s_sqlStandard);
    Show(Item(IdValueFunction), !s_sqlStandard);
    Enable(Item(s_sqlStandard ? IdValueFunctionSql : IdValueFunction), m_valueFunction);
    Enable(Item(s_sqlStandard ? IdFieldFunctionSql : IdFieldFunction), m_fieldFunction);
    FillOperationCombo();
}

std::string sBuildWhere::BuildDistinctQuery(const std::string& compiled, const std::string& sqlName)
{
    // The keywords are found in any case on the text as it stands: its literals and quoted
    // names keep their letters.
    const std::string& statement = compiled;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t u = FindKeyword(statement, "UNION", start);
        if (u == std::string::npos) {
            parts.push_back(statement.substr(start));
            break;
        }
        parts.emplace_back(text::TrimView(statement.substr(start, u - start)));
        // The next part begins at its SELECT, so a word between, such as the ALL of UNION ALL, is
        // left out. The 5 is the length of UNION. Each turn moves start forward, so the loop ends.
        const std::size_t next = FindKeyword(statement, "SELECT", u + 5);
        if (next == std::string::npos)
            break;
        start = next;
    }
    // A single statement needs no probe: for "SELECT a, b FROM t ORDER BY b" and column "a" the
    // result selects distinct "a" from t, without the ORDER BY.
    if (parts.size() == 1)
        return text::Format("SELECT DISTINCT %s %s", sqlName.c_str(), FromPart(parts[0]).c_str());
    // Every part gives the column at the place the name has among the first part's columns.
    const std::string name = Unquoted(sqlName);
    auto columns = [this](const std::string& part) {
        std::vector<std::string> names;
        CDynamicRecord probe(m_table->m_pDatabase);
        // The condition 1 = 0 brings no rows: the query is opened just for the names of its
        // columns.
        probe.Open(CRecordset::forwardOnly, ("SELECT * FROM (" + part + ") q WHERE 1 = 0").c_str(),
                   CRecordset::readOnly);
        for (short c = 0; c < probe.GetODBCFieldCount(); ++c)
            names.push_back(probe.GetField(c).m_strName);
        probe.Close();
        return names;
    };
    const std::vector<std::string> first = columns(parts[0]);
    // The size of the list stands for "not found". UNION matches columns by place and not by name,
    // so the place found in the first part is used in all the others, whose names may differ.
    std::size_t position = first.size();
    for (std::size_t c = 0; c < first.size(); ++c)
        if (text::EqualNoCase(first[c], name)) {
            position = c;
            break;
        }
    if (position == first.size()) {
        ui::AppMessageBox(text::Format("Не найдена колонка с именем \"%s\" !", name.c_str()),
                          MB_ICONERROR);
        return {};
    }
    std::string query;
    for (const std::string& part : parts) {
        const std::vector<std::string> names = part.empty() ? first : columns(part);
        if (position >= names.size())
            return {};
        if (!query.empty())
            query += " UNION ";
        query += text::Format("SELECT DISTINCT [%s] %s", names[position].c_str(),
                              FromPart(part).c_str());
    }
    return query;
}

void sBuildWhere::OnUniqueValues()
{
    const int row = m_fields->currentIndex().isValid() ? m_fields->currentIndex().row() : -1;
    // The values of this row are already in the list, so the query isn't run a second time.
    if (row < 0 || row == m_uniqueRow)
        return;
    m_uniqueRow = row;
    auto* values = dynamic_cast<QListWidget*>(Item(IdUniqueValues));
    auto* label = dynamic_cast<QLabel*>(Item(IdUniqueLabel));
    const std::string query = BuildDistinctQuery(m_table->GetCompiledSQL(), m_rows[row].sqlName);
    if (!values || query.empty())
        return;
    if (label) {
        label->clear();
        label->setEnabled(false);
    }
    values->clear();
    try {
        CDynamicRecord rows(m_table->m_pDatabase);
        rows.Open(CRecordset::forwardOnly, query.c_str(), CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            std::string text;
            // Rows for which the read gives a negative result are skipped and don't enter the
            // count in the label.
            if (rows.GetFieldData(0, text, -1) < 0)
                continue;
            values->addItem(Q(text));
        }
        rows.Close();
    } catch (CException& error) {
        ui::AppMessageBox(error.GetErrorMessage(), MB_ICONERROR);
        return;
    }
    if (values->count() > 0) {
        values->setEnabled(true);
        // Making the first value current also writes it into the value line through the signal
        // connected in OnInitDialog.
        values->setCurrentRow(0);
        if (label) {
            label->setEnabled(true);
            label->setText(Q(text::Format("Число уникальных значений: %d(%s)", values->count(),
                                          m_rows[row].caption.c_str())));
        }
    }
    Enable(Item(IdUniqueButton), false);
}

void sBuildWhere::MoveRow(int by)
{
    const int row = m_fields->currentIndex().isValid() ? m_fields->currentIndex().row() : -1;
    const int other = row + by;
    if (row < 0 || other < 0 || other >= static_cast<int>(m_rows.size()))
        return;
    std::vector<std::uint32_t> checks;
    // The marks set by the user live in the control, which is emptied below. They are copied into
    // m_rows first, so that they move with their rows.
    m_fields->GetChecks(checks);
    for (std::size_t i = 0; i < checks.size() && i < m_rows.size(); ++i)
        m_rows[i].checks = checks[i];
    // The order of rows is the order of sort keys, as OnApply reads them from the top. The swap
    // comes before setCurrentIndex, whose signal makes FieldChanged read m_rows.
    std::swap(m_rows[row], m_rows[other]);
    std::vector<std::string> captions;
    checks.clear();
    for (const Row& r : m_rows) {
        captions.push_back(r.caption);
        checks.push_back(r.checks);
    }
    m_fields->DeleteAllItems();
    m_fields->AddRows(captions, checks);
    m_fields->setCurrentIndex(m_fields->model()->index(other, 0));
    m_fields->scrollTo(m_fields->model()->index(other, 0));
}

void sBuildWhere::OnSortFirst()
{
    MoveRow(-1);
}

void sBuildWhere::OnSortLast()
{
    MoveRow(1);
}

void sBuildWhere::OnApply()
{
    std::vector<std::uint32_t> checks;
    m_fields->GetChecks(checks);
    std::string sort;
    sFieldsManager* fields = m_table->GetFields();
    for (std::size_t i = 0; i < checks.size() && i < m_rows.size(); ++i) {
        m_rows[i].checks = checks[i];
        // Bit 1 makes the row a sort key and bit 2 makes it descending. Rows A, B and C with marks
        // 1, 0 and 3 give A,C DESC.
        if (!(checks[i] & 1))
            continue;
        if (!sort.empty())
            sort += ",";
        const sField* field = fields->GetsField(m_rows[i].field);
        // A calculated field is sorted by its place in the select list, which SQL counts from 1:
        // field 4 becomes 5.
        sort += field && field->IsItCalc() ? std::to_string(m_rows[i].field + 1) : m_rows[i].sqlName;
        if (checks[i] & 2)
            sort += " DESC";
    }
    if (m_lines->count() == 0 && sort.empty()) {
        ui::AppMessageBox("Неверная позиция индекса", MB_ICONWARNING);
        return;
    }
    m_table->m_strSort = sort;
    int opening = 0;
    int closing = 0;
    for (const std::string& shown : ShownLines()) {
        // Only braces at the start of a line open and only those at its end close, so a brace in
        // the middle of a caption or value isn't counted. For a line made of braces alone the
        // whole length counts.
        opening += static_cast<int>(shown.find_first_not_of('{') == std::string::npos
                                        ? shown.size() : shown.find_first_not_of('{'));
        const std::size_t last = shown.find_last_not_of('}');
        closing += static_cast<int>(shown.size() - (last == std::string::npos ? 0 : last + 1));
    }
    if (opening != closing) {
        ui::AppMessageBox(closing > opening ? "Длина записи слишком велика для заданного размера страницы"
                                            : "Неверная длина индекса",
                          MB_ICONWARNING);
        m_table->m_strSort.clear();
        return;
    }
    m_failed = false;
    if (!m_sqlLines.empty()) {
        // The outer brackets hold the conditions together: AND binds tighter than OR, so without
        // them an OR could take in conditions outside the filter. The tabs within the lines are
        // plain white space to SQL.
        std::string filter = "(";
        for (const std::string& line : m_sqlLines)
            filter += " " + line;
        filter += " )";
        // The lines hold the typed values as literals: they join the statement after the
        // script's values are written in, at this run and every later one, so that no word
        // typed is ever read as a variable of the script.
        m_table->m_strFilter.clear();
        m_table->m_valuesFilter = filter;
    }
    const std::string statement = m_table->GetSourceSql();
    if (m_table->ReQuest(statement.c_str(), false, false)) {
        EndDialog(IDOK);
        return;
    }
    // The dialog stays open with its lines, so the user can correct them and apply again. The
    // filters are cleared, and the flag tells OnCancel that the recordset has to be run again.
    m_failed = true;
    m_table->m_strFilter.clear();
    m_table->m_valuesFilter.clear();
}

void sBuildWhere::OnCancel()
{
    if (!m_failed) {
        CDialog::OnCancel();
        return;
    }
    // After a failed Apply the recordset is run once more without sort and filter. The result is
    // IDOK, as after a successful Apply, because the recordset was run anew.
    m_table->m_strSort.clear();
    m_table->m_strFilter.clear();
    m_table->m_valuesFilter.clear();
    const std::string source = m_table->GetSourceSql();
    m_table->ReQuest(source.c_str(), false, false);
    EndDialog(IDOK);
}

void sBuildWhere::OnCommand(int id)
{
    switch (id) {
    case IdAddCondition: OnAddCondition(); break;
    case IdAddValue: OnAddValue(); break;
    case IdAllValues: OnAllValues(); break;
    case IdOpenParen: OnOpenParen(); break;
    case IdCloseParen: OnCloseParen(); break;
    case IdRemoveOpenParen: OnRemoveOpenParen(); break;
    case IdRemoveCloseParen: OnRemoveCloseParen(); break;
    case IdToggleConnective: OnToggleConnective(); break;
    case IdExcept: OnExcept(); break;
    case IdRemoveLine: OnRemoveLine(); break;
    case IdUniqueValues: case IdUniqueButton: OnUniqueValues(); break;
    case IdApply: OnApply(); break;
    case IdSqlStandard: OnSqlStandard(); break;
    case IdConnectiveMode:
        // The three check box cases flip their own member and don't read the box, so each click
        // must arrive here exactly once.
        m_andMode = !m_andMode;
        if (auto* box = dynamic_cast<QCheckBox*>(Item(IdConnectiveMode)))
            box->setText(Q(Lists().captions[m_andMode ? 2 : 5]));
        break;
    case IdFieldFunctionCheck:
        m_fieldFunction = !m_fieldFunction;
        // Just the box of the current mode is enabled; OnSqlStandard passes the state on to the
        // other one when the mode changes.
        Enable(Item(s_sqlStandard ? IdFieldFunctionSql : IdFieldFunction), m_fieldFunction);
        break;
    case IdValueFunctionCheck:
        m_valueFunction = !m_valueFunction;
        Enable(Item(s_sqlStandard ? IdValueFunctionSql : IdValueFunction), m_valueFunction);
        break;
    default: CDialog::OnCommand(id); break;
    }
}
