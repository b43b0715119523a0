// The last texts and choices of a find and replace dialog, which each kind of editor keeps
// for the process.
#pragma once
#include <string>

struct FindReplaceChoices
{
    std::string find;
    std::string replace;
    bool matchCase = false;
    bool down = true;
    bool wholeWord = false;
    bool findOnly = true;
};
