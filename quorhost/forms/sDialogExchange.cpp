// The dialog form's exchange of values between its record and its field windows, and the
// change notification of an edit.
#include "forms/sDialog.h"

#include "FormsResources_p.h"
#include "forms/FieldExchange.h"

#include <except/CException.h>
#include <interpreter/sField.h>
#include <interpreter/sMemoSegments.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>
#include <shell/sDialogDoc.h>
#include <text/CodePages.h>
#include <text/Format.h>
#include <ui/CDialog.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QLineEdit>
#include <QTextStream>

namespace {

// A control's window text, and setting it.
std::string WindowText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return ui::FromQString(edit->text());
    return control ? ui::FromQString(control->windowTitle()) : std::string();
}

// A widget that is not a line edit is left untouched here. The modified flag ends false, so text
// put in by the form does not pass for the user's typing.
void SetWindowText(QWidget* control, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(ui::ToQString(text));
        edit->setModified(false);
    }
}

}

// A negative answer tells DoDataExchange to stop its walk. 0 means nothing is left for the form to
// do, and 1 that the form itself handled the value. The direction comes from the exchange: saving
// carries control to record, otherwise record to control.
int sDialog::SetGetData(CDataExchange& exchange, int index)
{
    if (index < 0 || index >= static_cast<int>(m_links.size()) || !m_links[static_cast<std::size_t>(index)])
        return -1;
    sLinkView& link = *m_links[static_cast<std::size_t>(index)];
    if (link.m_id == 0 || !link.m_control)
        return 0;
    sTable* table = GetRecordset();
    if (!table)
        return 0;
    QWidget* control = link.m_control;
    // A control with its own exchange takes part through this interface. For others the cast gives
    // null, and the form reads or sets the window text itself.
    auto* field = dynamic_cast<sFieldExchange*>(control);
    sOneRecord& record = table->WriteRecord();
    const int number = link.m_fieldNo;
    if (number < 0)
        return 0;
    // Memo texts go by segment instead of by record column, so they leave before the checks
    // against the record's size.
    if (number >= sFieldsManager::MemoSegment || number == table->GetMemoColumn())
        return ExchangeMemo(exchange, link, *table);
    // The link holds its control: only a failure looks it up by its id.
    exchange.m_idLastControl = static_cast<int>(link.m_id);
    exchange.m_bEditLastControl = false;
    if (exchange.m_bSaveAndValidate) {
        if (number >= table->getCount()) {
            // A field beyond the record cannot take the value: the exchange fails.
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->PutInDebug("the form's field " + std::to_string(number)
                                     + " lies beyond its record",
                                 0, 0);
            exchange.Fail();
        }
        std::string work;
        std::string value = record.GetFldText(number);
        // The control works on these two strings through pointers, so whatever it writes to value
        // is what gets stored below. The null flag starts as the record has it now.
        DataExchangeRecord data{&work, &value, m_mode, record.IsNull(number)};
        const int answer = field ? field->OnSetData(false, data) : SetDataFormReads;
        if (answer == SetDataSkip)
            return 0;
        if (answer == SetDataInvalid)
            exchange.Fail();
        // Text read by the form loses its trailing blanks, so "ab  " is stored as "ab". It also
        // counts as not null: an emptied line is saved as an empty text.
        if (answer == SetDataFormReads) {
            value = WindowText(control);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            data.null = false;
        }
        const sField* described = table->GetFields() ? table->GetFields()->GetsField(number) : nullptr;
        // A calculated field, or one that is read-only on update while mode bit 0x02 is set, keeps
        // the record's value. Its Dirty mark is dropped and the typed text goes no further.
        const bool keep = (described && described->IsItCalc())
                          || ((link.m_options & sLinkView::ReadOnlyOnUpdate) && (m_mode & 0x02));
        if (keep) {
            record.SetMarks(number, record.GetMarks(number) & ~sOneRecord::Dirty);
            return answer == SetDataStored ? 0 : 1;
        }
        // The value as the control gave it: a text "NULL" is a text, a null is the mark.
        record.SetFldText(number, value, data.null);
        // The old WriteNull mark is cleared first and set again only for a null, so a value typed
        // over an earlier null does not keep that mark.
        const std::uint8_t marks = record.GetMarks(number) & ~sOneRecord::WriteNull;
        record.SetMarks(number, static_cast<std::uint8_t>(
                                    marks | sOneRecord::Dirty | sOneRecord::Typed
                                    | (data.null ? sOneRecord::WriteNull : 0)));
        return answer == SetDataStored ? 0 : 1;
    }
    // When showing, a field beyond the record leaves its control as it is; the same field fails
    // the exchange on a save.
    if (number >= record.GetConstRecordSize())
        return 1;
    std::string work;
    std::string value = record.GetFldText(number);
    DataExchangeRecord data{&work, &value, m_mode, record.IsNull(number)};
    const int answer = field ? field->OnGetData(false, data) : GetDataFormShows;
    if (answer == GetDataShown)
        return 0;
    // For GetDataFormShows a null appears as an empty line. With other answers, work holds what
    // the control put there in OnGetData.
    if (answer == GetDataFormShows)
        work = data.null ? std::string() : value;
    SetWindowText(control, work);
    return 1;
}

int sDialog::ExchangeMemo(CDataExchange& exchange, sLinkView& link, sTable& table)
{
    QWidget* control = link.m_control;
    auto* field = dynamic_cast<sFieldExchange*>(control);
    const int number = link.m_fieldNo;
    const bool column = number == table.GetMemoColumn();
    exchange.PrepareCtrl(static_cast<int>(link.m_id));
    std::string work;
    // Both pointers lead to the same string, so it does not matter which of them the control
    // fills.
    DataExchangeRecord data{&work, &work, m_mode, false};
    if (!exchange.m_bSaveAndValidate) {
        table.GetSegment(column ? sFieldsManager::MemoSegment : number, work);
        const int answer = field ? field->OnGetData(true, data) : GetDataFormShows;
        if (answer != GetDataShown)
            SetWindowText(control, work);
        return answer == GetDataShown ? 0 : 1;
    }
    const int answer = field ? field->OnSetData(true, data) : SetDataFormReads;
    if (answer == SetDataSkip)
        return 0;
    if (answer == SetDataInvalid)
        exchange.Fail();
    if (answer == SetDataFormReads)
        work = WindowText(control);
    // With the connection's conversion on, the text is turned from code page 1251 to 866 just
    // before it is stored, after the control has had its say.
    if (sSqlManager* connection = table.sqlManager(); connection && connection->is_Oem2Ansi_On())
        work = text::Cp1251ToCodePage(work, text::CodePage::Oem866);
    const int stored = table.PutSegment(table.WriteRecord(),
                                        column ? 0 : sMemoSegments::Translate(number), work);
    if (stored <= 0) {
        // Not stored whole: the user may go back to the text.
        const std::string question =
            text::Format(forms::String(9653).c_str(), work.substr(0, 80).c_str());
        if (ui::AppMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
            exchange.Fail();
    }
    return 0;
}

void sDialog::DoDataExchange(CDataExchange& exchange)
{
    // The links run from last to first. If links 0 and 3 both store the same field, 3 is written
    // first and the value of link 0 remains.
    for (int i = static_cast<int>(m_links.size()) - 1; i >= 0; --i)
        if (SetGetData(exchange, i) < 0)
            break;
}

int sDialog::UpdateData(bool save)
{
    if (save && !(GetEmbeddedOptions() & FormBuilt))
        return 0;
    // An exchange started while another is running is refused with 0, so the two cannot mix their
    // values.
    if (m_exchanging)
        return 0;
    m_exchanging = true;
    // The flag falls on every way out, including an exception other than the one caught below.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_exchanging};
    CDataExchange exchange(static_cast<QWidget*>(m_client), save);
    try {
        DoDataExchange(exchange);
    } catch (const CUserException&) {
        return 0;
    }
    // Shown values are what calculated fields read.
    if (!save) {
        // The flag is lowered before recalculating, so an exchange begun from there is not turned
        // away as nested.
        m_exchanging = false;
        ReCalcFields(false);
    }
    return 1;
}

QWidget* sDialog::FindWindowA(std::int16_t fieldNo, sLinkView** link, int start) const
{
    const int index = FindsLinkViewIndex(fieldNo, start);
    if (index < 0)
        return nullptr;
    // The caller's link pointer is written only when a link is found; otherwise it keeps its old
    // value.
    if (link)
        *link = m_links[static_cast<std::size_t>(index)].get();
    return m_links[static_cast<std::size_t>(index)]->m_control;
}

int sDialog::FindsLinkViewIndex(std::int16_t fieldNo, int start) const
{
    if (fieldNo == -1)
        return -1;
    // Passing the last index plus one as start walks through all links of one field, as Reload and
    // Enable do. A negative start counts as 0.
    for (int i = std::max(start, 0); i < static_cast<int>(m_links.size()); ++i) {
        const sLinkView* link = m_links[static_cast<std::size_t>(i)].get();
        if (!link)
            break;
        // Comparing as unsigned 16-bit numbers lets large field numbers match: 40000 arrives as
        // -25536 in an int16 and becomes 40000 again here.
        if (static_cast<std::uint16_t>(link->m_fieldNo) == static_cast<std::uint16_t>(fieldNo))
            return i;
    }
    return -1;
}

void sDialog::ChangeDocument(QWidget*)
{
    if (!(GetEmbeddedOptions() & FormBuilt))
        return;
    // These options are dropped before the checks below, so they go even when the document is not
    // marked as modified.
    m_options &= ~(ButtonsCurrent | WindowsCollected);
    CLaunchpadDoc* document = GetDocument();
    if (!document || (m_mode & 0x10))
        return;
    if (!(m_mode & (0x02 | 0x08)) && !SharesRecord(document))
        return;
    // The first edit marks the document and updates the save command; later ones stop here until
    // the flag is cleared.
    if (document->IsModified())
        return;
    document->SetModifiedFlag(true);
    OnUpdateDlgsave();
}
