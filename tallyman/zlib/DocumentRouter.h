// The document router: where the document built-ins' calls go by their target id (the
// docx or xlsx filler, the plain-text target, rows of hr_exp_word and hr_exp_excel for
// another program, or nowhere), and what the session's start and end do for documents.
#pragma once
#include <string>

namespace zdoc {

// The session start forgets the row statements and the ids whose old rows went.
void RouterSessionStart();
// The session end: "__CLOSE__" to each filler the session used, the row statements freed.
// Unloading, only memory is freed.
void RouterSessionEnd(bool unloading);

// The plain-text target of Word commands: every command is accepted and does nothing.
int textCommand(const std::string& word, const std::string& text);
// The template trace level the server's parameter XLSTRACE asks for; 0 without one.
int xlsTraceLevel();

}
