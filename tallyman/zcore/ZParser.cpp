// The Z parser and code generator: declarations, statements and expressions compiled in
// one pass straight into the code buffer.
#include "TZCompilerImpl.h"

#include <tallyman/ZBuiltinTable.h>
#include <tallyman/ZEnvironment.h>

#include <text/CaseRules.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zcompiler;
using Impl = TZCompiler::Impl;

namespace {


// These are the tokens where error recovery stops. `}` and the end of the source belong to the
// set, so a skip cannot run out of a block or past the end. `else` does not, so a stray `else`
// after a statement gets error 19 in ParseBlockBody and is skipped.
bool StartsStatement(int token)
{
    switch (token) {
    case TSemicolon: case TLBrace: case TRBrace: case TIdent: case TIf: case TWhile:
    case TBreak: case TContinue: case TReturn: case TBuiltin1: case TBuiltin2: case TSqlWord:
    case TEnd:
        return true;
    default:
        return false;
    }
}

}

// Lexer state kept for one-token look-ahead at the start of top-level declarations.
struct LexerMark
{
    const char* p;
    int ch, line, column, tokenLine, tokenColumn, braceDepth, token, tokenRow, rawMode;
    double tokenValue;
    bool lineStart;
    // The length of the line list, not its contents: Restore cuts the list back to it, so a line
    // start met during look-ahead is not entered twice.
    std::size_t lineStarts;
    std::string text;
};

// The values are matched to the fields by position. Most of them are int, so a changed order here
// or in LexerMark would still compile and restore the wrong state.
static LexerMark Mark(const Impl& s)
{
    return {s.p, s.ch, s.line, s.column, s.tokenLine, s.tokenColumn, s.braceDepth, s.token,
            s.tokenRow, s.rawMode, s.tokenValue, s.lineStart, s.lineStarts.size(), s.text};
}

// Puts back the lexer and nothing else. Symbols, generated code and reported errors stay, so
// between Mark and Restore the parser should just read tokens.
static void Restore(Impl& s, const LexerMark& m)
{
    s.p = m.p;
    s.ch = m.ch;
    s.line = m.line;
    s.column = m.column;
    s.tokenLine = m.tokenLine;
    s.tokenColumn = m.tokenColumn;
    s.braceDepth = m.braceDepth;
    s.token = m.token;
    s.tokenRow = m.tokenRow;
    s.rawMode = m.rawMode;
    s.tokenValue = m.tokenValue;
    s.lineStart = m.lineStart;
    s.lineStarts.resize(m.lineStarts);
    s.text = m.text;
}

// On a mismatch the token stays where it is, and the caller goes on from it. A loop therefore
// cannot count on this call to move forward.
void Impl::Expect(int wanted, int error)
{
    if (token == wanted)
        NextToken();
    else
        Error(error);
}

// Reads nothing when the current token can already start a statement, and leaves the token it
// stops at for the caller.
void Impl::SkipToStatement()
{
    while (!StartsStatement(token))
        NextToken();
}

void Impl::ParseProgram()
{
    // Entry 0 of both tables is used up first, so that index 0 can mean "none" and end the
    // `first`, `next` and `element` chains walked below.
    symbols.emplace_back();   // root
    types.emplace_back();     // type 0: none
    OpenScope();
    globalScope = scopes.back();
    // The two constants serve as the form here and as the type's index in NewSymbol just below, so
    // these types have to be made first and in this order.
    NewType(FNumber, 1);
    NewType(FStringBase, 1);
    for (const char* name : {"number", "число", "var", "перем"}) {
        const int s = NewSymbol(name, KTypeName, FNumber);
        SymbolAt(s).usage = 3;
    }
    for (const char* name : {"string", "строка"}) {
        const int s = NewSymbol(name, KTypeName, FStringBase);
        SymbolAt(s).usage = 3;
    }
    const int hidden = NewSymbol("?global", KVar, FNumber);
    SymbolAt(hidden).address = AllocateGlobal(1);
    modules.push_back({moduleName, 0, zcode::ModuleKey});

    NextToken();
    if (token == TEnd) {
        Error(49);
        return;
    }
    // An import is accepted at this one place, ahead of the other declarations. Inside the loop
    // the same word is error 1.
    if (token == TImport)
        ParseImport();
    bool main = false;
    while (token != TEnd && !main) {
        switch (token) {
        case TImport:
            Error(1);
            NextToken();
            break;
        case TConst:
            ParseConst();
            break;
        case TStruct:
            ParseStruct();
            break;
        case TFunction:
            ParseFunction(0, nullptr);
            break;
        case TIdent: {
            // A declaration starting with a type name (a module's struct too): variables, or a
            // function bound to the struct.
            const int s = Lookup(text.c_str());
            // Error 11 is for a name not known at all, error 1 for a known name that is no type or
            // module. One token is read in both cases so that the loop moves on.
            if (s < 0 || (SymbolAt(s).kind != KTypeName && SymbolAt(s).kind != KModule)) {
                Error(s < 0 ? 11 : 1);
                NextToken();
                break;
            }
            const int type = ParseTypeName();
            if (IsStruct(type) && token == TFunction) {
                ParseFunction(type, "this");
                break;
            }
            if (IsStruct(type) && token == TIdent) {
                // After `S p` the next token decides: a function whose receiver is called p, or a
                // variable p. For a function the receiver is already read and the mark is dropped;
                // otherwise the lexer returns to p, which ParseVariables has to read itself.
                const LexerMark mark = Mark(*this);
                const std::string receiver = text;
                NextToken();
                if (token == TFunction) {
                    ParseFunction(type, receiver.c_str());
                    break;
                }
                Restore(*this, mark);
            }
            ParseVariables(type);
            break;
        }
        case TLBrace: {
            main = true;
            local = true;
            // Function 0 stands for the main block: ParseReturn tests it to choose between pushing
            // the value and storing it in a function's result cell.
            function = 0;
            frameSize = frameMax = 0;
            returnSeen = false;
            lastReturn = false;
            // The number of cells the body needs is known once it is parsed. INCT4 is written with
            // 0, and its operand, one byte after the opcode, is filled in from frameMax later.
            const std::int32_t frame = Here();
            Op4(ZOp::INCT4, 0);
            NextToken();
            ParseBlockBody(true);
            zcode::WriteInt32(codeBuffer.data() + frame + 1, frameMax);
            // Error 27 means the body has no return at all; error 54 means it has one, but its
            // last statement can be passed without returning.
            if (!returnSeen)
                Error(27);
            else if (!lastReturn)
                Error(54);
            // A return in the main block compiles to a jump to 0. The same jump closes the block
            // here, unless the last instruction already is that jump.
            if (!(LastOp() == ZOp::JMP
                  && zcode::ReadInt16(codeBuffer.data() + lastInstruction + 1) == 0))
                JumpBack(ZOp::JMP, ZOp::JMP4, 0);
            local = false;
            break;
        }
        default:
            Error(1);
            NextToken();
            break;
        }
    }
    // A missing main block and text left over after it both end in error 49, since the loop stops
    // after the first main block.
    if (!main || token != TEnd)
        Error(49);
    // A forward declaration may be completed anywhere in the program, so undefined functions can
    // be told apart just at the end. Functions of imported modules are left out by the module
    // test.
    for (std::size_t i = 1; i < symbols.size(); ++i) {
        const Symbol& s = symbols[i];
        if (s.kind == KFunction && s.module == 0 && !s.defined) {
            // No token is read between two of these reports, so the count is set by hand before
            // each of them.
            tokensSinceError = 2;
            Error(52, 0, s.name);
        }
    }
    CloseScope();
}

int Impl::ParseTypeName()
{
    // A type name, or a module's exported struct: module . name. Anything else is no type:
    // error 46, and the caller goes on with a number.
    int s = Lookup(text.c_str());
    if (s < 0) {
        Error(46);
        NextToken();
        return FNumber;
    }
    if (SymbolAt(s).kind == KModule) {
        const int module = s;
        NextToken();
        // The token found in place of the dot is left for the caller, while the other error paths
        // read one token.
        if (token != '.') {
            Error(46);
            return FNumber;
        }
        NextToken();
        s = -1;
        // Names are compared in their first 31 characters, so two longer names that differ later
        // count as the same. With several matches the last one in the list is taken.
        for (int i = SymbolAt(module).first; i != 0; i = SymbolAt(i).next)
            if (std::strncmp(SymbolAt(i).name, text.c_str(), 31) == 0)
                s = i;
        if (s < 0 || SymbolAt(s).kind != KTypeName) {
            Error(46);
            NextToken();
            return FNumber;
        }
        SymbolAt(s).used = true;
    }
    if (SymbolAt(s).kind != KTypeName) {
        Error(46);
        NextToken();
        return FNumber;
    }
    SymbolAt(s).usage = 3;
    NextToken();
    return SymbolAt(s).type;
}

// The name of a declaration, new in its scope when `unique` (error 18 otherwise), and its
// export mark `*` when the declaration can have one; false, with the statement skipped, when
// no name stands there.
bool Impl::DeclaredName(std::string& name, bool* exported, bool unique)
{
    // After error 4 the caller has no name to enter and gives up the whole declaration, so the
    // rest is skipped here.
    if (token != TIdent) {
        Error(4);
        SkipToStatement();
        return false;
    }
    // A duplicate is reported, but the name is still returned, and parsing of the declaration goes
    // on as usual.
    if (unique && FindInScope(text.c_str()) >= 0)
        Error(18);
    name = text;
    NextToken();
    // For `const N* = 5` the star is read and *exported becomes true. A caller that passes null
    // gets no such reading, and a star then stays as the next token.
    if (exported != nullptr) {
        *exported = token == '*';
        if (*exported)
            NextToken();
    }
    return true;
}

// The name standing here, read past; error 4 and false when there is none.
bool Impl::TakeName(std::string& name)
{
    // Unlike DeclaredName, this skips nothing after the error, so the calling loop has to leave by
    // itself.
    if (token != TIdent) {
        Error(4);
        return false;
    }
    name = text;
    NextToken();
    return true;
}

// In `const A = 2, B = A;` A is entered before B's expression is read, so B can refer to it. After
// a wrong or missing value the name is entered with 0, which keeps later uses from being reported
// as unknown.
void Impl::ParseConst()
{
    NextToken();
    for (;;) {
        std::string name;
        bool exported = false;
        if (!DeclaredName(name, &exported, true))
            return;
        double value = 0;
        if (token != '=') {
            Error(13);
        } else {
            NextToken();
            Operand o = Expression();
            if (o.kind != OperandKind::Const)
                Error(32);
            else
                value = o.value;
        }
        const int s = NewSymbol(name.c_str(), KConst, FNumber);
        SymbolAt(s).value = value;
        SymbolAt(s).exported = exported ? 1 : 0;
        if (token != ',')
            break;
        NextToken();
    }
    Expect(TSemicolon, 10);
}

// Fields are laid out in cells behind those of the base. With a base of 3 cells, `number a, b[2];`
// puts a at 3 and b at 4, and the struct ends with size 6.
void Impl::ParseStruct()
{
    NextToken();
    std::string name;
    bool exported = false;
    if (!DeclaredName(name, &exported, true))
        return;
    int base = 0;
    if (token == ':') {
        NextToken();
        // With no name after the colon, error 4 is raised and FNumber takes the place of the base.
        // It is no struct, so the check below leaves `base` at 0.
        const int baseType = token == TIdent ? ParseTypeName() : (Error(4), FNumber);
        if (!IsStruct(baseType)) {
            Error(46);
        } else {
            base = baseType;
            // A struct without a base has level 0 and each derivation adds one, so level 7 is the
            // deepest allowed: deriving from it is error 17.
            if (TypeAt(base).level >= 7)
                Error(17);
            // An exported struct may not be built on a struct of this program that is not exported
            // itself.
            const Symbol& baseName = SymbolAt(TypeAt(base).nameSymbol);
            if (exported && TypeAt(base).module == 0 && baseName.exported == 0)
                Error(61);
        }
    }
    const int type = NewType(FStruct, base != 0 ? TypeAt(base).size : 0);
    // The reference is used up before further types can be made. From here on the entry is fetched
    // again through TypeAt(type).
    Type& t = TypeAt(type);
    t.element = base;
    t.level = base != 0 ? TypeAt(base).level + 1 : 0;
    t.tag = ++structTags;
    const int nameSymbol = NewSymbol(name.c_str(), KTypeName, type);
    SymbolAt(nameSymbol).exported = exported ? 1 : 0;
    SymbolAt(nameSymbol).usage = 3;
    TypeAt(type).nameSymbol = nameSymbol;
    // Each struct type takes one global cell of its own for its descriptor.
    TypeAt(type).descriptorCell = AllocateGlobal(1);
    Expect(TLBrace, 42);
    int tail = 0;
    std::int32_t offset = TypeAt(type).size;
    while (token == TIdent) {
        const int fieldType = ParseTypeName();
        for (;;) {
            std::string fieldName;
            if (!TakeName(fieldName))
                break;
            bool fieldExported = false;
            if (token == '*') {
                fieldExported = true;
                if (!exported)
                    Error(64);
                NextToken();
            }
            bool open = false;
            int declared = ParseDimensions(fieldType, false, open);
            if (open)
                Error(6);
            // The search covers the base structs too, which ParseFunction also relies on, so a
            // field cannot reuse the name of an inherited member.
            if (FindMember(type, fieldName.c_str(), false) >= 0)
                Error(18);
            // The last argument keeps the field out of the scope. It is reached through the
            // struct's member list, which is linked by `tail` in declaration order.
            const int field = NewSymbol(fieldName.c_str(), KField, declared, false);
            Symbol& f = SymbolAt(field);
            f.address = offset;
            f.exported = fieldExported ? 1 : 0;
            f.usage = 3;
            offset += TypeAt(declared).size;
            if (tail == 0)
                TypeAt(type).firstMember = field;
            else
                SymbolAt(tail).next = field;
            tail = field;
            if (token != ',')
                break;
            NextToken();
        }
        Expect(TSemicolon, 10);
    }
    TypeAt(type).size = offset;
    Expect(TRBrace, 28);
    Expect(TSemicolon, 10);
}

// Dimensions after a declarator: returns the declared type; open is set for [].
int Impl::ParseDimensions(int baseType, bool allowOpen, bool& open)
{
    // Counts are gathered from left to right, with 0 for `[]`. For `number m[2][3]` the list is 2,
    // 3.
    std::vector<std::int32_t> counts;
    open = false;
    while (token == '[') {
        NextToken();
        if (token == ']') {
            open = true;
            counts.push_back(0);
            NextToken();
            continue;
        }
        Operand o = Expression();
        // After error 6 a count of 1 stands in, so the type that is built still has a usable size.
        std::int32_t count = 1;
        if (o.kind != OperandKind::Const || !IsWhole(o.value) || o.value < 1
            || o.value > 2147483646)
            Error(6);
        else
            count = static_cast<std::int32_t>(o.value);
        counts.push_back(count);
        Expect(']', 9);
    }
    (void)allowOpen;
    int type = baseType;
    if (baseType == FStringBase) {
        // The last dimension of a string is its length, and the ones before it make arrays:
        // `string s[5][20]` is 5 strings of length 20. Without a length, or with `[]`, 256 is
        // taken, and ParseDeclarator may replace it from the initial text.
        std::int32_t length = 256;
        if (!counts.empty()) {
            length = counts.back() == 0 ? 256 : counts.back();
            counts.pop_back();
        }
        type = StringType(length);
        largestString = std::max(largestString, TypeAt(type).size);
    }
    // Built from the inside out: for counts 2, 3 the array of 3 is made first, then the array of 2
    // of those. An open dimension counts as 1 until the initializer gives its size.
    for (std::size_t i = counts.size(); i-- > 0;)
        type = ArrayType(type, counts[i] == 0 ? 1 : counts[i]);
    return type;
}

// Dimensions belong to the single name: in `number a[3], b;` b is a plain number, because each
// declarator starts again from baseType.
void Impl::ParseVariables(int baseType)
{
    for (;;) {
        ParseDeclarator(baseType);
        if (token != ',')
            break;
        NextToken();
    }
    Expect(TSemicolon, 10);
}

// A number may start with any numeric expression, which is compiled as an assignment. Strings,
// arrays and structs take constants, which are gathered in a byte block and placed in memory as a
// whole.
void Impl::ParseDeclarator(int baseType)
{
    std::string name;
    if (!DeclaredName(name, nullptr, true))
        return;
    bool open = false;
    int type = ParseDimensions(baseType, false, open);
    std::vector<std::uint8_t> cells;
    bool hasBlock = false;
    Operand value;
    bool hasValue = false;
    if (token == '=') {
        NextToken();
        const Type& t = TypeAt(type);
        if (type == FNumber) {
            usage = Usage::Input;
            value = Expression();
            hasValue = true;
            if (!IsNumber(value))
                Error(31);
        } else if (IsString(type)) {
            if (token != TString) {
                Error(31);
                // The expression is parsed for its tokens alone, so that the declaration can go on
                // at the comma or semicolon.
                Expression();
            } else {
                // The length is the text plus its ending zero: `"abc"` gives StringType(4).
                if (open)
                    type = StringType(static_cast<std::int32_t>(text.size()) + 1);
                const Type& st = TypeAt(type);
                // Two limits apply: the declared length, and the room in the cells of 8 bytes
                // each, where the ending zero must fit as well.
                if (static_cast<std::int32_t>(text.size()) > st.count
                    || text.size() + 1 > static_cast<std::size_t>(st.size) * 8)
                    Error(35);
                cells.assign(static_cast<std::size_t>(st.size) * 8, 0);
                std::memcpy(cells.data(), text.data(), std::min(text.size(), cells.size()));
                hasBlock = true;
                NextToken();
            }
        } else if (t.form == FArray || t.form == FStruct) {
            if (open && t.form == FArray) {
                // The count comes from the values: read them into a large block first.
                const LexerMark mark = Mark(*this);
                // This first pass does not store values; it counts the commas directly inside the
                // outer braces. `{{1,2},{3,4},{5,6}}` has two at depth 1, which makes 3 elements.
                // After Restore, ConstantCells reads the same text again for the values.
                int count = 0;
                if (token == TLBrace) {
                    int depth = 0;
                    do {
                        if (token == TLBrace)
                            ++depth;
                        else if (token == TRBrace)
                            --depth;
                        else if (token == ',' && depth == 1)
                            ++count;
                        NextToken();
                    } while (depth > 0 && token != TEnd);
                    ++count;
                }
                Restore(*this, mark);
                type = ArrayType(t.element, std::max(count, 1));
            }
            // The block starts as zeros, so elements or fields that the initializer leaves out are
            // 0.
            cells.assign(static_cast<std::size_t>(TypeAt(type).size) * 8, 0);
            ConstantCells(type, cells, 0);
            hasBlock = true;
        }
    } else if (open) {
        Error(6);
    }
    // Storage is taken after the initializer is read, because an open dimension gets its size from
    // there.
    const std::int32_t size = TypeAt(type).size;
    const std::int32_t address = local ? AllocateLocal(size) : AllocateGlobal(size);
    if (hasBlock)
        Alit(cells, address, !local);
    if (hasValue && IsNumber(value)) {
        Operand target;
        target.kind = local ? OperandKind::Local : OperandKind::Global;
        target.address = address;
        target.type = FNumber;
        Store(target, value);
    }
    // The name is entered last, so the initializer cannot refer to the variable being declared: an
    // `x` in it means one declared earlier.
    const int s = NewSymbol(name.c_str(), KVar, type);
    SymbolAt(s).address = address;
    SymbolAt(s).usage = (hasBlock || hasValue) ? 3 : 0;
}

// Constant cells of an initializer for `type` at byte offset `at` of the block.
bool Impl::ConstantCells(int type, std::vector<std::uint8_t>& cells, std::size_t at)
{
    const Nesting level(*this);
    const Type t = TypeAt(type);
    auto number = [&](std::size_t where) {
        bool negative = false;
        while (token == TMinus || token == TPlus) {
            negative = negative || token == TMinus;
            NextToken();
        }
        if (token != TNumber) {
            Error(t.form == FStruct ? 31 : 36);
            // A separator is left in place for the loop that reads the list. Other tokens are read
            // past so that the parse moves on.
            if (token != ',' && token != TRBrace)
                NextToken();
            return;
        }
        const double v = negative ? -tokenValue : tokenValue;
        if (where + 8 <= cells.size())
            zcode::WriteDouble(cells.data() + where, v);
        NextToken();
    };
    if (type == FNumber) {
        number(at);
        return true;
    }
    if (IsString(type)) {
        if (token != TString) {
            Error(22);
            NextToken();
            return false;
        }
        if (static_cast<std::int32_t>(text.size()) > t.count
            || text.size() + 1 > static_cast<std::size_t>(t.size) * 8)
            Error(35);
        // At most the size less one byte is copied, so the zero-filled block keeps an ending zero:
        // in 2 cells, 15 of the 16 bytes can hold text.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(t.size) * 8 - 1);
        std::memcpy(cells.data() + at, text.data(), std::min(n, cells.size() - at));
        NextToken();
        return true;
    }
    // An array of numbers may be filled from a string, packed 8 characters to a cell. Text beyond
    // the array is cut without an error: an array of 2 keeps the first 16 bytes.
    if (t.form == FArray && t.element == FNumber && token == TString) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(t.size) * 8);
        std::memcpy(cells.data() + at, text.data(), n);
        NextToken();
        return true;
    }
    if (token != TLBrace) {
        Error(42);
        return false;
    }
    NextToken();
    if (t.form == FArray) {
        // Sizes count cells and `at` counts bytes. With elements of 3 cells, element 2 starts 2 *
        // 3 * 8 = 48 bytes after `at`.
        const std::int32_t elementSize = TypeAt(t.element).size;
        std::int32_t index = 0;
        while (token != TRBrace && token != TEnd) {
            // One error 35 covers the whole surplus: the rest is skipped up to the closing brace.
            if (index >= t.count) {
                Error(35);
                while (token != TRBrace && token != TEnd)
                    NextToken();
                break;
            }
            ConstantCells(t.element, cells,
                          at + static_cast<std::size_t>(index) * elementSize * 8);
            ++index;
            if (token == ',') {
                NextToken();
            } else if (token != TRBrace) {
                Error(5);
                break;
            }
        }
    } else {
        // Fields in memory order: the base's fields first.
        std::vector<int> fields;
        std::vector<int> chain;
        // `element` of a struct is its base, and firstMember lists just the struct's own members.
        // For C derived from B derived from A the chain becomes A, B, C; bound functions in the
        // member lists are passed over.
        for (int s = type; s != 0; s = TypeAt(s).element)
            chain.insert(chain.begin(), s);
        for (int s : chain)
            for (int f = TypeAt(s).firstMember; f != 0; f = SymbolAt(f).next)
                if (SymbolAt(f).kind == KField)
                    fields.push_back(f);
        std::size_t index = 0;
        while (token != TRBrace && token != TEnd) {
            if (index >= fields.size()) {
                Error(35);
                while (token != TRBrace && token != TEnd)
                    NextToken();
                break;
            }
            const Symbol& f = SymbolAt(fields[index]);
            if (f.type == FNumber && token != TNumber && token != TMinus && token != TPlus) {
                Error(31);
                NextToken();
            } else {
                // A field's address already counts the cells of the base structs, so it is added
                // to `at` without any further offset.
                ConstantCells(f.type, cells, at + static_cast<std::size_t>(f.address) * 8);
            }
            ++index;
            if (token == ',') {
                NextToken();
            } else if (token != TRBrace) {
                Error(5);
                break;
            }
        }
    }
    Expect(TRBrace, 28);
    return true;
}

// Reads the heading into a parameter list, matches it with a forward declaration or a base
// struct's function, and then enters fresh parameter symbols. The body follows, or the declaration
// ends as a forward one or an outside binding. boundType is 0 for a plain function.
void Impl::ParseFunction(int boundType, const char* receiverName)
{
    NextToken();
    std::string name;
    bool exported = false;
    // No uniqueness check here, since the name may belong to a forward declaration. The search
    // further down decides whether a second declaration is allowed.
    if (!DeclaredName(name, &exported, false))
        return;
    // Parameters, kept under the function and not in any scope.
    struct Param
    {
        std::string name;
        int kind;
        int type;
        int cells;
        bool open;
    };
    std::vector<Param> params;
    // The receiver is an ordinary first parameter passed by reference, so it counts in the cells
    // and the offsets like the others.
    if (boundType != 0)
        params.push_back({receiverName, KRefParam, boundType, 2, false});
    Expect(TLParen, 26);
    while (token != ')' && token != TEnd) {
        // A parameter without a type is a number. The first name is taken as a type just when it
        // is known as a type or module.
        int type = FNumber;
        if (token == TIdent) {
            const int s = Lookup(text.c_str());
            if (s >= 0 && (SymbolAt(s).kind == KTypeName || SymbolAt(s).kind == KModule))
                type = ParseTypeName();
        }
        bool byRef = false;
        if (token == '&') {
            byRef = true;
            NextToken();
        }
        std::string paramName;
        if (!TakeName(paramName))
            break;
        bool open = false;
        const bool hasDimensions = token == '[';
        type = ParseDimensions(type, true, open);
        // Anything but a plain number goes by reference, with or without `&`. A number takes 1
        // cell even with `&`, other types take 2: `(number &x, string s[20])` makes 3 cells.
        const bool reference = byRef || hasDimensions || type != FNumber;
        const int cells = (type == FNumber) ? 1 : 2;
        params.push_back({paramName, reference ? KRefParam : KVar, type, cells, open});
        if (token == ',')
            NextToken();
        else
            break;
    }
    Expect(')', 16);

    int cellsTotal = 0;
    for (const Param& p : params)
        cellsTotal += p.cells;
    // Existing forward declaration?
    int f = -1;
    if (boundType != 0) {
        // A function of a base struct is found here as well. It is told apart from the struct's
        // own forward declaration by ownForward below.
        f = FindMember(boundType, name.c_str(), false);
        if (f >= 0 && SymbolAt(f).kind != KBound) {
            Error(18);
            f = -1;
        }
        if (TypeAt(boundType).module != 0)
            Error(62);
        const Symbol& structName = SymbolAt(TypeAt(boundType).nameSymbol);
        if (exported && structName.exported == 0)
            Error(60);
    } else {
        f = FindInScope(name.c_str());
        if (f >= 0 && (SymbolAt(f).kind != KFunction || SymbolAt(f).defined)) {
            Error(18);
            // With f back at -1 a new symbol is made in spite of the error, so the body still gets
            // compiled and checked.
            f = -1;
        }
    }
    bool ownForward = false;
    int slot = 0;
    if (f >= 0) {
        Symbol& old = SymbolAt(f);
        // Compare the parameter lists (after the receiver for bound functions).
        std::vector<std::pair<int, int>> oldParams;
        for (int q = old.first; q != 0; q = SymbolAt(q).next)
            oldParams.push_back({SymbolAt(q).kind, SymbolAt(q).type});
        std::vector<std::pair<int, int>> newParams;
        for (const Param& p : params)
            newParams.push_back({p.kind, p.type});
        // The receiver is left out of the comparison, because a function that replaces a base's
        // has the derived struct as its receiver type.
        const std::size_t skip = boundType != 0 ? 1 : 0;
        bool same = oldParams.size() == newParams.size();
        for (std::size_t i = skip; same && i < oldParams.size(); ++i)
            same = oldParams[i] == newParams[i];
        if (!same)
            Error(50);
        // A function that replaces a base's keeps the slot number of the one it replaces; a new
        // one gets the next free number below.
        slot = old.level;
        ownForward = boundType == 0 || old.type == boundType;
        if (boundType != 0 && !ownForward) {
            // Replaces a function of a base struct.
            if (old.module != 0 && old.exported == 0)
                Error(57, 0, name);
            if (exported && old.exported == 0)
                Error(63);
        } else if (ownForward && old.defined) {
            Error(18);
        }
    } else if (boundType != 0) {
        // The highest slot in the struct and its bases is looked for. With slots 0 and 1 in the
        // base and 2 in the struct the new function gets 3; with none, -1 + 1 gives 0.
        int highest = -1;
        for (int t = boundType; t != 0; t = TypeAt(t).element)
            for (int q = TypeAt(t).firstMember; q != 0; q = SymbolAt(q).next)
                if (SymbolAt(q).kind == KBound)
                    highest = std::max(highest, SymbolAt(q).level);
        slot = highest + 1;
    }
    if (boundType != 0)
        for (std::size_t i = 1; i < params.size(); ++i)
            if (IsStruct(params[i].type) && TypeAt(params[i].type).module == 0
                && SymbolAt(TypeAt(params[i].type).nameSymbol).exported == 0
                && exported)
                Error(65);

    int symbol = f;
    // A function's own forward declaration keeps its symbol, because calls compiled earlier hang
    // on that symbol's chain. A replacement of a base function needs a symbol of its own.
    if (f < 0 || (boundType != 0 && !ownForward)) {
        const bool link = boundType == 0;
        symbol = NewSymbol(name.c_str(), boundType != 0 ? KBound : KFunction,
                           boundType != 0 ? boundType : FNumber, link);
        SymbolAt(symbol).level = slot;
        if (boundType != 0) {
            // Bound functions follow the struct's own fields in its member list.
            int& head = TypeAt(boundType).firstMember;
            if (head == 0) {
                head = symbol;
            } else {
                int q = head;
                while (SymbolAt(q).next != 0)
                    q = SymbolAt(q).next;
                SymbolAt(q).next = symbol;
            }
        }
    }
    {
        Symbol& fs = SymbolAt(symbol);
        // A star on the forward declaration is enough: a definition without one stays exported.
        fs.exported = exported ? 1 : fs.exported;
        fs.paramCells = cellsTotal;
        fs.owner = boundType;
    }
    // Fresh parameter entries for this declaration.
    int previous = 0;
    // Parameters lie at negative offsets, with three cells between them and offset 0. For 3 cells
    // in all, a number and then a string get -6 and -5, and the result cell that ParseReturn
    // writes is at -7.
    int offset = -(cellsTotal + 3);
    // The list of a forward declaration is dropped, so the body sees the parameter names written
    // in its own heading.
    SymbolAt(symbol).first = 0;
    for (const Param& p : params) {
        const int q = NewSymbol(p.name.c_str(), p.kind, p.type, false);
        Symbol& ps = SymbolAt(q);
        ps.address = offset;
        // The check after the body looks for parameters still at this value and gives warning 200
        // for them.
        ps.usage = 2;
        ps.level = 1;
        ps.sizeUnknown = p.open;
        offset += p.cells;
        if (previous == 0)
            SymbolAt(symbol).first = q;
        else
            SymbolAt(previous).next = q;
        previous = q;
    }

    if (token == TSemicolon) {
        NextToken();
        return;
    }
    if (token == '[') {
        ParseOutsideBinding();
        return;
    }
    if (token != TLBrace) {
        Error(42);
        SkipToStatement();
        return;
    }
    // Function code goes into the same buffer as the module's own code, so a run of the module has
    // to jump over it.
    const std::int32_t over = JumpForward(ZOp::JMP4, 0);
    Symbol& fs = SymbolAt(symbol);
    fs.address = Here();
    fs.defined = true;
    // Calls compiled before the body existed are chained through `chain`, and are given the
    // address now.
    if (boundType == 0) {
        Resolve(fs.chain, fs.address);
        fs.chain = 0;
    }
    // Entry code: the old base is saved and the new one is taken from the top of the stack. The
    // PUSHB to POPB sequence after the body undoes this, so the two have to be changed together.
    Op(ZOp::PUSHB);
    Op(ZOp::PUSHT);
    Op(ZOp::PUSHT);
    Op(ZOp::POPB);
    Op(ZOp::DROPD);
    const std::int32_t frame = Here();
    Op4(ZOp::INCT4, 0);
    // Just `local` is saved; `function` and the frame counters are simply reset at the end,
    // because a function cannot stand inside another's body.
    const bool outerLocal = local;
    local = true;
    function = symbol;
    frameSize = frameMax = 0;
    returnChain = 0;
    returnSeen = false;
    lastReturn = false;
    NextToken();
    ParseBlockBody(true);
    if (!returnSeen)
        Error(27);
    else if (!lastReturn)
        Error(54);
    // The jump of a last return would land on the next instruction.
    if (returnChain != 0 && returnChain == lastInstruction && LastOp() == ZOp::JMP4
        && lastInstruction + 5 == Here()) {
        // The operand of a chained jump holds the link to the previous one, so it has to be read
        // before the 5 bytes of the instruction are cut off. This comes ahead of ResolveHere, so
        // that the remaining returns land on the exit code.
        returnChain = zcode::ReadInt32(codeBuffer.data() + returnChain + 1);
        length -= 5;
        lastInstruction = -1;
    }
    ResolveHere(returnChain);
    Op(ZOp::PUSHB);
    Op(ZOp::POPT);
    Op(ZOp::DROPD);
    Op(ZOp::POPB);
    // RETN is written by hand as an opcode and one byte, the number of parameter cells. The
    // instruction is listed after both bytes are in.
    Need(2);
    lastInstruction = length;
    Byte(static_cast<int>(ZOp::RETN));
    Byte(cellsTotal);
    ListInstruction(lastInstruction);
    zcode::WriteInt32(codeBuffer.data() + frame + 1, frameMax);
    // Written directly: the jump may be the module's first instruction, at offset 0, which
    // no chain can hold.
    zcode::WriteInt32(codeBuffer.data() + over + 1, Here());
    // "this" is left out because it is the receiver name ParseProgram supplies when the source
    // gives none.
    for (int q = SymbolAt(symbol).first; q != 0; q = SymbolAt(q).next)
        if (SymbolAt(q).usage == 2 && std::strcmp(SymbolAt(q).name, "this") != 0)
            Warning(200, SymbolAt(q).line, SymbolAt(q).name);
    local = outerLocal;
    function = 0;
    frameSize = frameMax = 0;
}

// `[` z-word module [function] `]` `;`: a function of an outside library. The module name is
// entered as a module; the function stays undefined here, so the compilation ends with
// error 52 for it.
void Impl::ParseOutsideBinding()
{
    NextToken();
    // Any word starting with z in either case will do, and a builtin's name is accepted too, since
    // the lexer gives those words tokens of their own.
    const bool zWord = (token == TIdent || token == TBuiltin1 || token == TBuiltin2)
                       && !text.empty() && (text[0] == 'z' || text[0] == 'Z');
    if (!zWord)
        Error(4);
    else
        NextToken();
    if (token != TIdent) {
        Error(4);
    } else {
        const int existing = Lookup(text.c_str());
        if (existing < 0)
            SymbolAt(NewSymbol(text.c_str(), KModule, 0)).usage = 3;
        else if (SymbolAt(existing).kind != KModule)
            Error(65);
        NextToken();
        // The function name inside the brackets is optional, and it is read without being kept.
        if (token == TIdent)
            NextToken();
    }
    Expect(']', 9);
    Expect(TSemicolon, 10);
}

// Entered with the opening brace already read. Setting frameSize back lets sibling blocks share
// cells: over a frame of 2, blocks of 3 and 5 cells need 7 in all, not 10, and frameMax keeps that
// peak for INCT4.
void Impl::ParseBlockBody(bool newScope)
{
    const std::int32_t savedFrame = frameSize;
    if (newScope)
        OpenScope();
    while (token != TRBrace && token != TEnd) {
        ParseStatement();
        // Temporaries live for one statement, so their cells are free again before the next one.
        FreeTemps();
        if (!StartsStatement(token)) {
            Error(19);
            SkipToStatement();
        }
    }
    Expect(TRBrace, 28);
    if (newScope)
        CloseScope();
    frameSize = savedFrame;
}

void Impl::ParseStatement()
{
    const Nesting level(*this);
    // Cleared for each statement and set again by a return, or by an `if` whose branches all
    // return. A block leaves the value of its last statement, so even an empty statement after a
    // return clears it.
    lastReturn = false;
    usage = Usage::Input;
    switch (token) {
    case TSemicolon:
        NextToken();
        return;
    case TLBrace:
        NextToken();
        if (token == TRBrace) {
            NextToken();
            return;
        }
        ParseBlockBody(true);
        return;
    case TIf:
        ParseIf();
        return;
    case TWhile:
        ParseWhile();
        return;
    case TBreak:
    case TContinue:
        if (loops.empty()) {
            Error(14);
        } else if (token == TBreak) {
            // The loop's end is not known yet, so the jump joins a chain that ParseWhile resolves.
            // `continue` can jump at once, as the head is already compiled.
            loops.back().breakChain = JumpForward(ZOp::JMP4, loops.back().breakChain);
        } else {
            JumpBack(ZOp::JMP, ZOp::JMP4, loops.back().head);
        }
        NextToken();
        Expect(TSemicolon, 10);
        return;
    case TReturn:
        ParseReturn();
        return;
    case TBuiltin1:
    case TBuiltin2: {
        BuiltinCall(token == TBuiltin1 ? 1 : 2, tokenRow);
        // A builtin used as a statement still leaves its value on the stack, and it has to be
        // dropped.
        Op(ZOp::DROPD);
        Expect(TSemicolon, 10);
        return;
    }
    case TSqlWord:
        ParseSql();
        return;
    case TIdent: {
        const int s = Lookup(text.c_str());
        if (s >= 0 && SymbolAt(s).kind == KTypeName) {
            SymbolAt(s).usage = 3;
            const int type = SymbolAt(s).type;
            NextToken();
            ParseVariables(type);
            return;
        }
        if (s >= 0 && SymbolAt(s).kind == KModule) {
            // module.Struct declares a variable; module.function is a call.
            const LexerMark mark = Mark(*this);
            NextToken();
            if (token == '.') {
                NextToken();
                int item = -1;
                for (int i = SymbolAt(s).first; i != 0; i = SymbolAt(i).next)
                    if (std::strncmp(SymbolAt(i).name, text.c_str(), 31) == 0)
                        item = i;
                if (item >= 0 && SymbolAt(item).kind == KTypeName) {
                    // ParseTypeName reads the module name itself, so the lexer goes back to it
                    // first. For anything but a struct the Restore below does the same for
                    // ParseDesignatorStatement.
                    Restore(*this, mark);
                    const int type = ParseTypeName();
                    ParseVariables(type);
                    return;
                }
            }
            Restore(*this, mark);
        }
        ParseDesignatorStatement();
        return;
    }
    default:
        Error(1);
        NextToken();
        SkipToStatement();
        return;
    }
}

// `(` condition `)` of `if` and `while`: its false chain stays open, its true chain lands on
// the code that follows.
Operand Impl::Condition()
{
    Expect(TLParen, 26);
    usage = Usage::Input;
    Operand c = Expression();
    if (!IsNumber(c))
        Error(32);
    Expect(')', 16);
    // The jump for a false condition has to be written before the true chain is resolved, so that
    // the true chain lands behind it, at the start of the body.
    JumpOut(c, false);
    ResolveHere(c.trueChain);
    return c;
}

// An `else if` chain is compiled in this loop rather than by recursion, so that a long
// chain nests no deeper than one `if`. Every branch returns only when each of them does and
// the chain ends with an `else`.
void Impl::ParseIf()
{
    std::int32_t endChain = 0;
    bool allReturn = true;
    for (;;) {
        NextToken();
        Operand c = Condition();
        ParseStatement();
        FreeTemps();
        allReturn = allReturn && lastReturn;
        if (token != TElse) {
            ResolveHere(c.falseChain);
            // Without an `else` a false condition runs on past the whole chain, so it does not
            // count as returning.
            allReturn = false;
            break;
        }
        // The jump over the remaining branches is written before the false chain is resolved. In
        // the other order a false condition would land on this jump and miss the `else` part.
        endChain = JumpForward(ZOp::JMP4, endChain);
        ResolveHere(c.falseChain);
        NextToken();
        // The `if` stays as the current token, and the NextToken at the top of the loop reads it.
        if (token == TIf)
            continue;
        ParseStatement();
        FreeTemps();
        allReturn = allReturn && lastReturn;
        break;
    }
    ResolveHere(endChain);
    lastReturn = allReturn;
}

void Impl::ParseWhile()
{
    NextToken();
    // Ten loops may be nested. The eleventh gets error 15 but is still compiled and entered in
    // `loops`, so its `break` and `continue` find their own loop.
    if (loops.size() >= 10)
        Error(15);
    // Taken ahead of the condition, so the jump back and `continue` both test it again.
    const std::int32_t head = Here();
    Operand c = Condition();
    loops.push_back({head, 0});
    ParseStatement();
    FreeTemps();
    JumpBack(ZOp::JMP, ZOp::JMP4, head);
    // Both chains are resolved after the jump back has been written, so a false condition and a
    // `break` land on the first instruction behind the loop.
    ResolveHere(c.falseChain);
    ResolveHere(loops.back().breakChain);
    loops.pop_back();
    // The body may not run even once, so a return inside it does not make the loop a returning
    // statement.
    lastReturn = false;
}

void Impl::ParseReturn()
{
    NextToken();
    usage = Usage::Input;
    Operand value = Expression();
    // Set even when the value has the wrong type, so that error 48 is not followed by error 27 for
    // a missing return.
    returnSeen = true;
    if (function == 0) {
        if (!IsNumber(value))
            Error(48);
        PushValue(value);
        JumpBack(ZOp::JMP, ZOp::JMP4, 0);
    } else {
        Operand result;
        result.kind = OperandKind::Local;
        result.type = FNumber;
        // The result cell lies just below the first parameter: with 3 parameter cells that is -7,
        // against -6 for the parameter. The distance has to agree with the offsets given out in
        // ParseFunction.
        result.address = -(SymbolAt(function).paramCells + 4);
        if (!IsNumber(value))
            Error(48);
        else
            Store(result, value);
        // Returns of one function are linked into a chain, which ParseFunction points at the
        // shared exit code.
        returnChain = JumpForward(ZOp::JMP4, returnChain);
    }
    Expect(TSemicolon, 10);
    lastReturn = true;
}

// Returns the new symbol's index. The cell comes from the frame inside a body and from the global
// area outside.
int Impl::DeclareNumberVariable(const char* name)
{
    const std::int32_t address = local ? AllocateLocal(1) : AllocateGlobal(1);
    const int s = NewSymbol(name, KVar, FNumber);
    SymbolAt(s).address = address;
    return s;
}

void Impl::ParseDesignatorStatement()
{
    // An unknown name at the start of a statement becomes a number variable. With optionDeclare
    // this is error 11, but the variable is entered anyway, so the rest of the statement can be
    // compiled.
    if (Lookup(text.c_str()) < 0) {
        if (optionDeclare)
            Error(11);
        DeclareNumberVariable(text.c_str());
    }
    usage = Usage::Target;
    // Designator reads past the name, so the name and its position are kept for NotAFunction to
    // report.
    const std::string name = text;
    const int line = tokenLine;
    const int column = tokenColumn;
    Operand target = Designator();
    if (target.kind == OperandKind::Function || target.kind == OperandKind::Bound) {
        if (token != TLParen)
            Error(26);
        Operand result = Call(target);
        // The result of a function called as a statement is not used and is dropped.
        DropOperand(result);
        Expect(TSemicolon, 10);
        return;
    }
    if (token == TLParen) {
        NotAFunction(name, line, column);
        Expect(TSemicolon, 10);
        return;
    }
    if (token != '=') {
        Error(13);
        SkipToStatement();
        return;
    }
    NextToken();
    // Back from Target to Input, as the names on the right side are read, not assigned.
    usage = Usage::Input;
    Operand value = Expression();
    Store(target, value);
    Expect(TSemicolon, 10);
}
