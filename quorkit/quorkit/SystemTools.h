// Small system tools: the system's name, the program's folder, mail through the desktop's
// mail program, and splitting of argument texts. Texts are code page 1251.
#pragma once
#include <string>
#include <vector>

// Appends the name, bitness and kernel of the running system to text; 1 when named,
// 0 when it cannot be read (text untouched) or names nothing (text = "Неизвестная версия ОС").
int GetOSVersionDisplay(std::string& text);

// The folder of the running program, ending with "/".
void GetAppPath(std::string& path);

// Hands a mail to the desktop's mail program (xdg-email), which shows it for the user to
// send: the desktop offers no sending without its window, so `sendNow` only says that the
// caller would have liked that. Defaults: subject "Questions ", text "Hello, ". A failure
// is shown in a message box and returns false.
bool SendMailMessage(bool sendNow, const char* recipient, const char* subject,
                     const char* text);

// Appends the words of text to `words`: split at commas when it holds one, else at
// blanks; blanks before a word and white space after it are dropped, empty words between
// commas kept. 0 when the text is empty or only blanks.
int ParsingArguments(const char* text, std::vector<std::string>& words);
