// The host of one script engine for the interpreter's scripts: JScript runs on the
// application's JavaScript engine (kind 4, XML, runs JScript too); VBScript is not
// available on this system. Texts cross as code page 1251. Variables are read and set by
// name through the engine's objects, never through script source made from a value. An
// engine lives on the thread that made it; a running engine can be interrupted from
// another thread (the watchdog's cancel).
#pragma once
#include <interpreter/ScriptEngine.h>

#include <memory>
#include <string>
#include <thread>

class CqrnVBScript : public interp::ScriptEngine
{
public:
    enum Language { VBScript = 1, JScript = 2, Xml = 4 };
    // The text of VBScript's failure to start.
    static constexpr const char* VBScriptNotAvailable = "VBScript is not available on this system";

    // With `raiseOnError` failures are raised as the interpreter's error 8009 after the
    // host has shown them, instead of only being returned. With `threadSpareEngine` the
    // host runs on the thread's spare JavaScript engine and leaves it, cleared of what its
    // runs declared, for the next such host (a host made for one call).
    explicit CqrnVBScript(bool raiseOnError, bool threadSpareEngine = false);
    ~CqrnVBScript() override;
    CqrnVBScript(const CqrnVBScript&) = delete;
    CqrnVBScript& operator=(const CqrnVBScript&) = delete;

    // 0 once the engine runs; 1 when one already runs (kept). VBScript fails: its text is
    // ErrorText, shown once per process.
    int InitVBScript();
    int InitJScript();
    int InitXML();
    void Close() override;
    void Open() override;
    bool HasEngine() const;
    int GetLanguage() const { return m_language; }
    const char* ErrorText() const { return m_errorText; }

    // Runs a program: 0, or 1 after the error was shown (and raised with raiseOnError); 1
    // without an engine.
    int AddCode(const char* text) override;
    // The value of an expression (leading blanks and line breaks skipped) as the
    // interpreter's text: numbers in its form, a date as its text, null, undefined and
    // objects as empty text. 0, or 1 as AddCode.
    int Evaluate(const char* text, std::string& value) override;
    // A variable by name; a dotted name is the member its path reaches. False for a
    // name nothing answers (undefined).
    bool GetVariable(const char* name, std::string& value) override;
    // Sets a variable by name (a dotted name on the object its path reaches, false when
    // the path reaches none): as a number for types 2 and 3, a null for `isNull`, for
    // type 7 the registered object the text names (null when none is), otherwise the
    // text as it stands.
    bool PutVariable(const char* name, const std::string& value, int type = 1,
                     bool isNull = false) override;

    // The message of a script error as the box shows it: its source, its line and column
    // (1 the first; a column of 0 is not known and draws no pointer), its number, its text
    // and the line of code under a pointer line whose "v" stands over the column.
    static std::string ErrorMessage(const std::string& source, int line, int column,
                                    int number, const std::string& description,
                                    const std::string& sourceLine);
    // Interrupts the engine the thread runs now; false when it runs none.
    static bool InterruptRunning(std::thread::id thread);

    struct Engine;

private:
    friend class DispatchBridge;
    static std::unique_ptr<Engine> TakeSpareEngine();
    static void KeepSpareEngine(std::unique_ptr<Engine> engine);
    int Start(int language);
    // Runs the code, its value into `value` when given; an error is shown (and raised).
    int Run(const std::string& code, std::string* value);
    std::unique_ptr<Engine> m_engine;
    bool m_raiseOnError;
    bool m_threadSpareEngine;
    int m_language = 0;
    int m_started = 0;  // the language the engine last started in
    const char* m_errorText = nullptr;
};
