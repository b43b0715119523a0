// A script engine as the interpreter drives it: the runtime makes the engines (JScript for
// "J" and "XML"); the interpreter runs code in them and exchanges variables by name.
#pragma once
#include <string>

namespace interp {

class ScriptEngine
{
public:
    virtual ~ScriptEngine() = default;
    // Runs a program; 0, otherwise the engine has shown its error.
    virtual int AddCode(const char* text) = 0;
    // An expression's value as the interpreter's text; 0, or an error shown.
    virtual int Evaluate(const char* text, std::string& value) = 0;
    // A variable by name (a dotted name walks the objects); false for none.
    virtual bool GetVariable(const char* name, std::string& value) = 0;
    // Sets a variable by name: numbers for variable types 2 and 3, null for `isNull`,
    // text otherwise; false when a dotted path reaches no object.
    virtual bool PutVariable(const char* name, const std::string& value, int type,
                             bool isNull) = 0;
    // Stops the engine: its code and variables go; the host stays.
    virtual void Close() = 0;
    // Starts the engine again after Close, in the language it ran.
    virtual void Open() = 0;
};

}
