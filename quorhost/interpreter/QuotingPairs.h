// The quoting pairs that the interpreter's searches step over.
#pragma once

namespace interp {

// When p opens one of the first pairCount pairs of {} "" [] '' () and the pair closes,
// the position after its closing character; else null (an unclosed opener, and a quote
// standing alone between brackets, are plain characters).
const char* SkipPair(const char* p, int pairCount);

}
