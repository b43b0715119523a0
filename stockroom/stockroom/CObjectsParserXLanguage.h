// A light scanner of script texts that finds the statements naming another stored object
// (dialog, browser, MDI window, procedure, menu, report, Z procedure) and reports each as
// an object identity. It does not interpret the language nor check that the object exists.
#pragma once
#include "stockroom/TObject.h"

#include <string>
#include <string_view>

class CObjectsParserXLanguage
{
public:
    CObjectsParserXLanguage() = default;
    CObjectsParserXLanguage(const CObjectsParserXLanguage&) = default;
    CObjectsParserXLanguage& operator=(const CObjectsParserXLanguage&) = default;
    virtual ~CObjectsParserXLanguage();

    // Each scan adds the references it finds to `output` (once each) and returns true.
    bool ParseScript(std::string_view text, TObjectArray& output);
    // A lookup definition of a dialog field: its first clause names the lookup's browser.
    bool ParseLookup(std::string_view text, TObjectArray& output);
    // A static field's text holds script only after a leading "@" (or "!" and "@").
    bool ParseStatic(std::string_view text, TObjectArray& output);

    // Whether the text refers to the object; the scan stops at the first match.
    bool IsUseObjectInScript(std::string_view text, const TObject& object);
    bool IsUseObjectInLookup(std::string_view text, const TObject& object);
    bool IsUseObjectInStatic(std::string_view text, const TObject& object);

    // Always false: a malformed text only yields fewer references.
    bool IsError() const { return m_error != 0; }

protected:
    void Init(std::string_view text);
    virtual void AddObject(std::int32_t type, std::string name);

    bool AtEnd() const { return m_position >= m_end; }
    char Current() const { return AtEnd() ? '\0' : *m_position; }
    void SkipSpace();
    void GetIdent(std::string& identifier, bool asName);
    static int KeyWord(std::string_view word);
    static bool IsInnerProcedure(std::string_view name);
    bool IsEquateExpression();
    bool GetObjectName(std::string& name);
    bool GetXUtilARM(std::string_view name);
    void Comment1();
    void Comment2();
    void GetExecute();
    void GetFunction();
    void GetReport();
    void GetDialog();
    void GetBrowser();
    void GetMDI();
    void GetARM();
    void GetUDF_Z();
    void GetMSG();

private:
    bool RunScript();
    bool RunLookup();
    bool RunStatic();
    // A new scan, into the same output, of the text from the position on.
    bool ScanRestAsScript();
    // Runs a scan in search mode for the object and returns whether it was found.
    template <class Scan>
    bool Search(std::string_view text, const TObject& object, Scan scan);
    void ReadByKeyword(int keyword);

    const char* m_position = nullptr;
    const char* m_end = nullptr;
    TObjectArray* m_output = nullptr;
    const TObject* m_searchTarget = nullptr;
    int m_error = 0;
    bool m_found = false;
};
