// The shared routine of the built-in functions that run SQL or script text: the start
// script of the runtime, the SQL built-ins and the text a linked program sends.
#pragma once
#include <string>

class sSqlManager;

class sXFunction
{
public:
    // Runs the text on the connection. After leading blanks, a "$" or the whole word GO
    // (outside quotes) makes the run direct: the text is cut into batches at each GO, each
    // sent as it stands, the last through ExecuteSQLAndFetch. Otherwise it runs as script
    // text. A text that is a ":name" reference runs the variable's value. Outside a
    // function call the code is the result; inside one (the connection's function-call
    // state) a failing direct batch raises 8009 and the value goes to `returned`: the
    // fetched text of the last batch, else the code as text. Database errors raise.
    static int xDoSqlCommon(sSqlManager* connection, const char* text, bool direct,
                            std::string* returned = nullptr);
};
