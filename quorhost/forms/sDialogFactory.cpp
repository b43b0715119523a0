// The form's field controls beyond the input line: memo fields through the editor kit's
// field controls, the kinds this program does not make (said in the trace), and the
// controls of the class table placed in the form.
#include "forms/sDialog.h"

#include "forms/sMemoField.h"

#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>
#include <quorcore/CqrnDispatch.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CqrnOcx.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QLabel>

#include <exception>

namespace {

void Trace(const std::string& text)
{
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->PutInDebug(text, 0, 0);
}

// The editor kit's field style: visible, with the template's read-only bit.
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t ES_READONLY = 0x800;

// The program id of a creation text "ProgId AS name".
std::string ProgramIdOf(const std::string& text)
{
    const std::size_t as = text::FindNoCase(text, " AS ");
    return std::string(text::TrimView(std::string_view(text).substr(0, as)));
}

}

sDialog::CodeFieldMaker& sDialog::CodeFieldMakerSlot()
{
    static CodeFieldMaker maker;
    return maker;
}

void sDialog::SetCodeFieldMaker(CodeFieldMaker maker)
{
    CodeFieldMakerSlot() = std::move(maker);
}

QWidget* sDialog::GetMemoEdit(QWidget* parent, const QRect& rect, int kind,
                              std::uint32_t options, std::uint32_t memoSize,
                              std::uint32_t memoOptions, const std::string& name,
                              const std::string& extra)
{
    if (kind == 14 && (memoOptions & 0x800) && !(memoOptions & (0x8 | 0x4 | 0x2))) {
        Trace("the form's field " + name + ": the HTML field is not created");
        return nullptr;
    }
    const std::uint32_t style = WS_VISIBLE | ((options & 0x10) ? ES_READONLY : 0);
    CMaximizeCtrl* memo = nullptr;
    if (!(memoOptions & 0x8) && (memoOptions & 0x4)) {
        // The text before the first ";" names the file table of the code, the text after it
        // the default file extension.
        const std::size_t semicolon = extra.find(';');
        std::string extension = semicolon == std::string::npos
                                    ? std::string()
                                    : std::string(text::TrimView(extra.substr(semicolon + 1)));
        if (extension.empty())
            extension = "DefaultX";
        if (const CodeFieldMaker& maker = CodeFieldMakerSlot()) {
            const std::string table(text::TrimView(extra.substr(0, semicolon)));
            memo = maker(parent, options, table, extension);
        }
        if (!memo) {
            auto* code = new sCodeMemoField(parent);
            code->SetDefaultExt(extension.c_str());
            memo = code;
        }
    } else {
        // The plain field; a rich text is kept as its plain text.
        memo = new sMemoField(parent);
    }
    if (!memo->Create(style, rect, parent, 0)) {
        delete memo;
        return nullptr;
    }
    if (memoSize > 0 && !(memoOptions & 0x4))
        memo->SetLimitData(static_cast<int>(memoSize));
    return memo;
}

void sDialog::InsertOcx(const CRIDActiveX& item, std::uint32_t& id, int& lowest, int& lastBottom,
                        int& rightmost)
{
    const auto label = item.m_properties.find(1);
    const auto source = item.m_properties.find(2);
    const QRect labelRect(item.m_labelRect.left, item.m_labelRect.top,
                          item.m_labelRect.right - item.m_labelRect.left,
                          item.m_labelRect.bottom - item.m_labelRect.top);
    const QRect rect(item.m_rect.left, item.m_rect.top, item.m_rect.right - item.m_rect.left,
                     item.m_rect.bottom - item.m_rect.top);
    if (label != item.m_properties.end())
        InsertStaticText(label->second, id, static_cast<std::uint32_t>(item.m_labelStyle),
                         labelRect, lowest, lastBottom, rightmost);
    const std::string text = source != item.m_properties.end() ? source->second : std::string();
    QWidget* window = nullptr;
    try {
        CqrnDispatch* object = nullptr;
        sTable* table = GetRecordset();
        const int made = CLaunchpadApp::xDoOcx(table ? table->sqlManager() : nullptr,
                                               text.c_str(), object, 0x56030000, &rect,
                                               m_client, &m_ocxNames);
        if (made <= 0)
            if (auto* control = dynamic_cast<CqrnOcx*>(object))
                window = control->GetWindow();
    } catch (const std::exception& error) {
        Trace("the form's control " + text + ": " + error.what());
    }
    if (!window) {
        // A control this program has no class for: its place shows the program id.
        auto* placeholder = new QLabel(m_client);
        placeholder->setFrameShape(QFrame::Box);
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setWordWrap(true);
        placeholder->setText(ui::ToQString(ProgramIdOf(text)));
        placeholder->setGeometry(rect);
        placeholder->show();
        window = placeholder;
    }
    ExtendExtents(rect, lowest, lastBottom, rightmost);
}
