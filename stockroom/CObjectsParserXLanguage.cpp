// The scanner of script texts for references to stored objects.
#include "stockroom/CObjectsParserXLanguage.h"

#include <text/CaseRules.h>

#include <algorithm>
#include <iterator>
#include <span>

namespace {

constexpr std::string_view Keywords[] = {
    "SELECT", "EXEC", "EXECUTE", "REPORT", "DIALOG", "BROWSER", "ARM", "MDI", "MSG", "UDF",
};
enum Keyword {
    KeywordSelect, KeywordExec, KeywordExecute, KeywordReport, KeywordDialog, KeywordBrowser,
    KeywordArm, KeywordMdi, KeywordMsg, KeywordUdf,
};

// The built-in procedures of the runtime: never references to stored procedures.
constexpr std::string_view InnerProcedures[] = {
    "xVB", "xJ", "xXML", "xDLL", "xOCX", "xOCXFREE", "xSQL", "xDoExec", "xMdi", "xtree",
    "xWindow", "xdialog", "xDate", "xFile", "xReport", "xLogin", "xTable", "xThread",
    "xDESIGNER", "xMENU", "xOBJECT", "xWINATTRIB", "xCOPYOBJECT", "xDLGATTRIB", "xEDIT",
    "xOEMTOANSI", "xAUTOVIEW", "xFORMADLG", "xCOLUMNS", "xUtil", "xTWAIN_CHECKSCANNER",
    "xTWAIN_SELECTSOURCE", "xTWAIN_SCAN", "xTWAIN_SCANMODAL", "xTWAIN_ISPICTURE",
    "xTWAIN_SAVETOFILE", "xTWAIN_SAVETODB", "xTWAIN_COPYTOCLIPBOARD", "xTWAIN_RELEASE",
    "xPERMISSIONS", "xPROLE", "xApplRole", "xEVENT", "xARR", "xGETID", "xINVISIBLE", "xCODE",
    "xEditZProc",
};

// Comments whose text is read as code: the designer and the copying keep code in them.
constexpr std::string_view CodeCommentWords[] = {"COPY", "Designer", "FORCOPY"};

// ASCII letters, the 66 letters of the Russian alphabet in code page 1251, and "_".
bool IsIdentStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xC0
           || byte == 0xA8 || byte == 0xB8 || c == '_';
}

bool IsIdentChar(char c, bool asName)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9')
           || (asName && (c == '!' || c == '$' || c == '|'));
}

bool IsParserSpace(char c)
{
    switch (c) {
    case ' ': case '\n': case '\r': case '\t': case '\v': case '\a': case '\b':
        return true;
    default:
        return false;
    }
}

bool IsOneOf(std::string_view word, std::span<const std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view candidate) {
        return text::EqualNoCase(word, candidate);
    });
}

}

CObjectsParserXLanguage::~CObjectsParserXLanguage() = default;

void CObjectsParserXLanguage::Init(std::string_view text)
{
    m_position = text.data();
    m_end = text.data() + text.size();
    m_output = nullptr;
    m_error = 0;
    m_found = false;
}

void CObjectsParserXLanguage::AddObject(std::int32_t type, std::string name)
{
    const auto first = std::find_if_not(name.begin(), name.end(), IsParserSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), IsParserSpace).base();
    if (first >= last)
        return;
    name = std::string(first, last);
    if (m_searchTarget) {
        if (m_searchTarget->IsEqual(type, name))
            m_found = true;
        return;
    }
    if (m_output)
        m_output->AddUnique(TObject(type, std::move(name)));
}

void CObjectsParserXLanguage::SkipSpace()
{
    while (!AtEnd() && IsParserSpace(*m_position))
        ++m_position;
}

void CObjectsParserXLanguage::GetIdent(std::string& identifier, bool asName)
{
    const char* start = m_position;
    while (!AtEnd() && IsIdentChar(*m_position, asName))
        ++m_position;
    identifier.assign(start, m_position);
}

int CObjectsParserXLanguage::KeyWord(std::string_view word)
{
    for (std::size_t i = 0; i < std::size(Keywords); ++i)
        if (text::EqualNoCase(word, Keywords[i]))
            return static_cast<int>(i);
    return -1;
}

bool CObjectsParserXLanguage::IsInnerProcedure(std::string_view name)
{
    return name.starts_with("dll_") || IsOneOf(name, InnerProcedures);
}

bool CObjectsParserXLanguage::IsEquateExpression()
{
    SkipSpace();
    if (Current() != '=')
        return false;
    ++m_position;
    SkipSpace();
    return true;
}

bool CObjectsParserXLanguage::GetObjectName(std::string& name)
{
    if (!IsIdentStart(Current()))
        return false;
    GetIdent(name, true);
    if (name.empty())
        return false;
    // "DIALOG variable = Name" names the object after the "=".
    if (IsEquateExpression()) {
        if (!IsIdentStart(Current()))
            return false;
        GetIdent(name, true);
        return !name.empty();
    }
    return true;
}

bool CObjectsParserXLanguage::GetXUtilARM(std::string_view name)
{
    if (!text::EqualNoCase(name, "xUtil"))
        return false;
    SkipSpace();
    if (Current() != '(' && Current() != '{')
        return true;
    ++m_position;
    SkipSpace();
    std::string word;
    GetIdent(word, false);
    if (text::EqualNoCase(word, "ARM")) {
        SkipSpace();
        if (IsIdentStart(Current())) {
            GetIdent(word, false);
            SkipSpace();
            if (Current() == ',') {
                ++m_position;
                SkipSpace();
                GetARM();
            }
        }
    }
    return true;
}

void CObjectsParserXLanguage::Comment1()
{
    if (m_end - m_position < 2 || m_position[1] != '*')
        return;
    m_position += 2;
    int depth = 1;
    while (!AtEnd()) {
        const char c = *m_position;
        const char next = m_end - m_position > 1 ? m_position[1] : '\0';
        if (depth == 1 && c == '{') {
            ++m_position;
            std::string word;
            GetIdent(word, false);
            if (IsOneOf(word, CodeCommentWords))
                return;   // the rest is scanned as script
        } else if (c == '/' && next == '*') {
            ++depth;
            m_position += 2;
        } else if (c == '*' && next == '/') {
            if (--depth == 0) {
                ++m_position;   // on the closing "/", which the scan then passes
                return;
            }
            m_position += 2;
        } else {
            ++m_position;
        }
    }
}

void CObjectsParserXLanguage::Comment2()
{
    if (m_end - m_position < 2 || m_position[1] != '-')
        return;
    m_position += 2;
    while (!AtEnd() && *m_position != '\r' && *m_position != '\n')
        ++m_position;
    if (Current() == '\r')
        ++m_position;
}

void CObjectsParserXLanguage::GetExecute()
{
    if (!IsIdentStart(Current()))
        return;
    std::string name;
    GetIdent(name, true);
    if (text::EqualNoCase(name, "BEGIN"))
        return;
    SkipSpace();
    if (!name.empty() && !GetXUtilARM(name) && !IsInnerProcedure(name))
        AddObject(BRTypeProc, name);
}

void CObjectsParserXLanguage::GetFunction()
{
    std::string name;
    GetIdent(name, true);
    SkipSpace();
    if (!name.empty() && (Current() == '(' || Current() == '{') && !GetXUtilARM(name)
        && !IsInnerProcedure(name))
        AddObject(BRTypeProc, name);
}

void CObjectsParserXLanguage::GetReport()
{
    if (!IsIdentStart(Current()))
        return;
    std::string name;
    GetIdent(name, true);
    if (!name.empty() && Current() == '.') {
        ++m_position;
        std::string extension;
        GetIdent(extension, false);
        if (!extension.empty())
            name += "." + extension;
    }
    AddObject(BRTypeReport, name);
}

void CObjectsParserXLanguage::GetDialog()
{
    std::string name;
    if (GetObjectName(name))
        AddObject(BRTypeDialog, name);
}

void CObjectsParserXLanguage::GetBrowser()
{
    std::string name;
    if (GetObjectName(name))
        AddObject(BRTypeBrowser, name);
}

void CObjectsParserXLanguage::GetMDI()
{
    std::string name;
    if (GetObjectName(name))
        AddObject(BRTypeMDI, name);
}

void CObjectsParserXLanguage::GetARM()
{
    if (!IsIdentStart(Current()))
        return;
    std::string name;
    GetIdent(name, true);
    AddObject(BRTypeMenu, name);
}

void CObjectsParserXLanguage::GetUDF_Z()
{
    SkipSpace();
    if (Current() != 'z' && Current() != 'Z')
        return;
    ++m_position;
    SkipSpace();
    if (!AtEnd())
        ++m_position;   // the separator
    SkipSpace();
    if (Current() == '"' || Current() == '\'') {
        ++m_position;
        SkipSpace();
    }
    std::string name;
    if (GetObjectName(name))
        AddObject(BRTypeZScript, name);
}

void CObjectsParserXLanguage::GetMSG()
{
}

void CObjectsParserXLanguage::ReadByKeyword(int keyword)
{
    switch (keyword) {
    case KeywordExec:
    case KeywordExecute: GetExecute(); break;
    case KeywordReport: GetReport(); break;
    case KeywordDialog: GetDialog(); break;
    case KeywordBrowser: GetBrowser(); break;
    case KeywordArm: GetARM(); break;
    case KeywordMdi: GetMDI(); break;
    case KeywordMsg: GetMSG(); break;
    case KeywordUdf: GetUDF_Z(); break;
    default: break;
    }
}

bool CObjectsParserXLanguage::RunScript()
{
    while (!AtEnd()) {
        const char c = *m_position;
        if (c == '-') {
            Comment2();
        } else if (c == '/') {
            Comment1();
        } else if (c == '@') {
            ++m_position;
            if (Current() == '@') {
                ++m_position;
                SkipSpace();
                GetFunction();
            }
        } else if (IsIdentStart(c)) {
            std::string word;
            GetIdent(word, false);
            const int keyword = KeyWord(word);
            if (keyword > KeywordSelect) {
                SkipSpace();
                ReadByKeyword(keyword);
            }
        }
        // The character right after a handled word is passed unexamined.
        if (m_found || m_error || AtEnd())
            break;
        ++m_position;
    }
    return true;
}

bool CObjectsParserXLanguage::ScanRestAsScript()
{
    TObjectArray* output = m_output;
    Init(std::string_view(m_position, static_cast<std::size_t>(m_end - m_position)));
    m_output = output;
    return RunScript();
}

bool CObjectsParserXLanguage::ParseScript(std::string_view text, TObjectArray& output)
{
    Init(text);
    m_output = &output;
    return RunScript();
}

bool CObjectsParserXLanguage::RunLookup()
{
    SkipSpace();
    std::string name;
    GetIdent(name, true);
    if (!name.empty()) {
        if (KeyWord(name) < 0) {
            AddObject(BRTypeBrowser, name);
            if (m_found)
                return true;
        } else {
            while (!AtEnd() && *m_position != ';')
                ++m_position;
            if (AtEnd())
                return true;
            ++m_position;
            SkipSpace();
            if (AtEnd())
                return true;
            GetIdent(name, true);
            const int keyword = name.empty() ? -1 : KeyWord(name);
            if (!name.empty() && keyword < 0) {
                AddObject(BRTypeBrowser, name);
                if (m_found)
                    return true;
            } else if (keyword >= 0) {
                SkipSpace();
                if (AtEnd())
                    return true;
                std::string object;
                GetIdent(object, true);
                switch (keyword) {
                case KeywordExecute: AddObject(BRTypeProc, object); break;
                case KeywordDialog: AddObject(BRTypeDialog, object); break;
                case KeywordBrowser: AddObject(BRTypeBrowser, object); break;
                case KeywordMdi: AddObject(BRTypeMDI, object); break;
                default: break;
                }
                if (m_found)
                    return true;
            }
        }
    }
    return ScanRestAsScript();
}

bool CObjectsParserXLanguage::ParseLookup(std::string_view text, TObjectArray& output)
{
    Init(text);
    m_output = &output;
    return RunLookup();
}

bool CObjectsParserXLanguage::RunStatic()
{
    SkipSpace();
    if (Current() == '!') {
        ++m_position;
        SkipSpace();
    }
    if (Current() != '@')
        return true;
    ++m_position;
    return ScanRestAsScript();
}

bool CObjectsParserXLanguage::ParseStatic(std::string_view text, TObjectArray& output)
{
    Init(text);
    m_output = &output;
    return RunStatic();
}

template <class Scan>
bool CObjectsParserXLanguage::Search(std::string_view text, const TObject& object, Scan scan)
{
    TObjectArray scratch;
    m_searchTarget = &object;
    Init(text);
    m_output = &scratch;
    (this->*scan)();
    const bool found = m_found;
    m_searchTarget = nullptr;
    return found;
}

bool CObjectsParserXLanguage::IsUseObjectInScript(std::string_view text, const TObject& object)
{
    return Search(text, object, &CObjectsParserXLanguage::RunScript);
}

bool CObjectsParserXLanguage::IsUseObjectInLookup(std::string_view text, const TObject& object)
{
    return Search(text, object, &CObjectsParserXLanguage::RunLookup);
}

bool CObjectsParserXLanguage::IsUseObjectInStatic(std::string_view text, const TObject& object)
{
    return Search(text, object, &CObjectsParserXLanguage::RunStatic);
}
