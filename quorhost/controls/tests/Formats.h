// The number and date formats the unit edits are tested under; every case starts with the
// program's defaults again.
#pragma once

namespace controlstest {

// A Russian workstation: "," decimals, blank groups of three, day-first dates with ".".
void RussianFormats();

// The formats come before the edits, which take the decimal separator when made.
struct Formats
{
    Formats() { RussianFormats(); }
};

}
