// Embedded SQL statements, module import and the writing of the compiled image.
#include "TZCompilerImpl.h"

#include <tallyman/ZBuiltinTable.h>
#include <tallyman/ZEnvironment.h>

#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <cstring>
#include <map>

using namespace zcompiler;
using Impl = TZCompiler::Impl;

namespace {

// Upper bound on the gathered statement text: append refuses a piece that would bring the length
// to this value, so the text holds at most 15997 characters and its variable, sized for one
// character more, at most 15998.
constexpr std::size_t MaxSqlText = 15998;

// One step of the signature hash: h rotated right by 7 with its top bit dropped, then XORed with
// v. With h = 7 and v = 5 the 7 moves up to 0x0E000000 and the result is 0x0E000005. The order of
// calls matters, and the results are stored in compiled images, so any change here changes the
// signature of every type and function hashed through it.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v)
{
    return ((h << 25) | ((h & 0x7FFFFFFFu) >> 7)) ^ v;
}

// Bytes are mixed as unsigned values, so characters above 127 give the same hash whether or not
// char is signed. The closing zero is not mixed in.
std::uint32_t MixName(std::uint32_t h, const char* name)
{
    for (const char* c = name; *c != 0; ++c)
        h = Mix(h, static_cast<unsigned char>(*c));
    return h;
}

// Appends values to a byte vector that it refers to but does not own. Several writers may work on
// the same vector in turn, as the record functions do when they call each other, because each one
// simply adds at the current end.
struct Writer
{
    std::vector<std::uint8_t>& out;
    void U8(int v) { out.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first, and only the low 16 bits are kept: 258 is written as 2, 1.
    void I16(int v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    // Low byte first. The shifts work on an unsigned copy, so a negative value keeps its bit
    // pattern: -2 becomes FE FF FF FF.
    void I32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            U8(static_cast<int>((u >> (8 * i)) & 0xFF));
    }
    void F64(double v)
    {
        std::uint8_t b[8];
        zcode::WriteDouble(b, v);
        out.insert(out.end(), b, b + 8);
    }
    // Writes at most 31 characters and a closing zero. The export mark has no byte of its own: a
    // hidden name gets its first character replaced through HideNameStart, and ImportModule sees
    // from that character that the name is not exported and turns it back with ShowNameStart.
    void Name(const char* name, bool exported)
    {
        std::string n(name, strnlen(name, 31));
        if (!exported && !n.empty() && zcode::IsIdentifierStart(static_cast<std::uint8_t>(n[0])))
            n[0] = static_cast<char>(zcode::HideNameStart(static_cast<std::uint8_t>(n[0])));
        out.insert(out.end(), n.begin(), n.end());
        U8(0);
    }
};

}

// Embedded SQL: text mode pastes values into the statement text, bind mode binds them.
void Impl::ParseSql()
{
    // Taken before any NextToken, since the tokens read below move on from the word that opened
    // the statement.
    const int row = tokenRow;
    // Turns the row of the opening word into the form of the statement: 1 closes a cursor, 2 and 5
    // open one for the statement that follows it, 3 fetches into variables, 4 is a statement whose
    // first word is the keyword itself, and 6 is a block in braces. The rows must stay in step
    // with the lexer's word table.
    static const int Kinds[] = {6, 2, 2, 5, 3, 1, 1, 4, 4, 4};
    const int kind = Kinds[row];
    const std::string word = text;
    const bool isBlock = kind == 6;
    // A block in braces binds its values whatever the option says; the other forms follow the
    // option.
    const bool bind = optionBind || isBlock;
    Operand cursor;
    bool hasCursor = false;
    // Parses the variable that holds the statement handle. An unknown name is declared as a number
    // even after error 11, so that parsing can go on. A result of false means an error was
    // reported and cursor must not be used; hasCursor then stays false and the handle is dropped
    // instead of stored.
    auto cursorDesignator = [&](bool declare) {
        if (token != TIdent) {
            Error(4);
            return false;
        }
        if (Lookup(text.c_str()) < 0) {
            if (!declare || optionDeclare) {
                Error(11);
            }
            DeclareNumberVariable(text.c_str());
        }
        // The name is about to be assigned, not read, so the designator is parsed as a target; the
        // mode has to go back to Input before any expression is parsed.
        usage = Usage::Target;
        cursor = Designator();
        usage = Usage::Input;
        if (cursor.kind == OperandKind::Function || cursor.kind == OperandKind::Bound
            || cursor.kind == OperandKind::Value) {
            Error(38);
            return false;
        }
        return true;
    };
    // The handle topen left on the stack goes to the cursor, or is dropped without one.
    auto storeHandle = [&] {
        Operand handle;
        handle.kind = OperandKind::Value;
        handle.type = FNumber;
        if (hasCursor)
            Store(cursor, handle);
        else
            Op(ZOp::DROPD);
    };
    if (kind == 1) {
        NextToken();
        if (cursorDesignator(false))
            PushValue(cursor);
        BuiltinByName("tclose");
        Op(ZOp::DROPD);
        Expect(TSemicolon, 10);
        return;
    }
    // Fetch: the cursor and the variables are pushed from left to right, followed by their number.
    // The first operand and numbers go by address, strings and arrays by reference. For a cursor,
    // a number and a string that is two addresses, one reference and the count 3; an empty list
    // pushes just 0.
    if (kind == 3) {
        NextToken();
        int count = 0;
        if (token != TSemicolon) {
            for (;;) {
                if (token != TIdent) {
                    Error(33);
                    break;
                }
                usage = Usage::Target;
                Operand o = Designator();
                usage = Usage::Input;
                if (count == 0 || o.type == FNumber) {
                    PushAddress(o);
                } else if (IsString(o.type) || IsStringArray(o.type) || IsNumberArray(o.type)) {
                    PushReference(o);
                } else {
                    Error(33);
                }
                ++count;
                if (token != ',')
                    break;
                NextToken();
                if (token == TSemicolon)
                    Error(33);
            }
        }
        PushConst(count);
        BuiltinByName("tget");
        Op(ZOp::DROPD);
        Expect(TSemicolon, 10);
        return;
    }
    // The text is put together while compiling. Fixed parts are copied in as they stand, and in
    // text mode each value gets a run of blanks that the generated code overwrites when the
    // program runs.
    std::string sql;
    if (kind == 2 || kind == 5) {
        NextToken();
        hasCursor = cursorDesignator(true);
        if (token != TIdent && token != TSqlWord && token != TLParen) {
            Error(4);
        }
        // The token after the cursor is already the first word of the statement, so it is saved
        // before NextToken replaces it. Raw mode must be set before that call too, or the rest
        // would be split into ordinary tokens.
        sql = token == TLParen ? "(" : text;
        rawMode = 1;
        NextToken();
    } else if (kind == 4) {
        sql = word;
        NextToken();   // the raw piece (the lexer set raw mode)
    } else {
        NextToken();
        if (token == TIdent)
            hasCursor = cursorDesignator(true);
        if (token != TLBrace) {
            Error(42);
            SkipToStatement();
            return;
        }
        // Makes the raw text of a block end at its brace instead of at a semicolon, so that
        // semicolons can stand inside it. It is put back to ';' after the loop.
        sqlTerminator = '}';
        rawMode = 1;
        NextToken();
    }
    // Now token is a raw piece ending at ':' or at the terminator.
    const std::int32_t jumpToInit = JumpForward(ZOp::JMP4, 0);
    const std::int32_t fillCode = Here();
    // Heads of two chains of instructions that push the address and the size of the text variable.
    // Neither is known until the loop is over; Resolve then fills in every link of each chain.
    std::int32_t textAddressChain = 0;
    std::int32_t textSizeChain = 0;
    // A piece that does not fit is left out whole with error 39, and the text gathered so far
    // stays as it was.
    auto append = [&](const std::string& piece) {
        if (sql.size() + piece.size() >= MaxSqlText) {
            Error(39);
            return;
        }
        sql += piece;
    };
    // Pushes the text variable as an address and a size, both to be filled in later. A local
    // address is relative and has ADDB applied to it, while a global one gets a relocation. The
    // relocation takes Here() before the push is emitted, so that it names the position of that
    // very instruction.
    auto pushText = [&]() {
        if (local) {
            textAddressChain = JumpForward(ZOp::PUSHA4, textAddressChain);
            Op(ZOp::ADDB);
        } else {
            relocations.push_back(Here());
            textAddressChain = JumpForward(ZOp::PUSHA4, textAddressChain);
        }
        textSizeChain = JumpForward(ZOp::PUSHA4, textSizeChain);
        Op(ZOp::PUSHVC);
    };
    // Kept aside because sqlTerminator is reset before the closing token is checked.
    const char terminator = sqlTerminator;
    // Each round takes one raw piece and the host value after it. A piece that did not stop at ':'
    // reached the terminator and ends the loop with the raw token still current.
    while (token == TRawSql) {
        append(text);
        if (ch != ':')
            break;
        NextChar();
        // A ':=' inside the statement is an assignment of the SQL text and not a host value: both
        // characters go back into the text and raw reading goes on.
        if (ch == '=') {
            NextChar();
            append(":=");
            rawMode = 1;
            NextToken();
            continue;
        }
        NextToken();
        // A plain host value is pasted with quotes if it is a string; one written in parentheses
        // is pasted without them.
        bool quoted = true;
        bool parenthesis = false;
        if (token == TLParen) {
            parenthesis = true;
            quoted = false;
            NextToken();
        }
        Operand value;
        std::string hostName;
        bool isName = false;
        if (token == TIdent) {
            hostName = text;
            isName = true;
            if (Lookup(text.c_str()) < 0) {
                Error(11);
                DeclareNumberVariable(text.c_str());
            }
            const int s = Lookup(text.c_str());
            // A host name is taken alone through NameOperand, with no indexing or member access,
            // so whatever follows it belongs to the SQL text again. That is why the raw mode is
            // set before the next token is read.
            value = NameOperand(s);
            MarkRead(s);
            if (!parenthesis)
                rawMode = 1;
            else
                rawMode = 3;
            NextToken();
        } else if (token == TLBrace && !bind) {
            // An expression in braces is accepted in text mode only: binding needs a name to put
            // after the colon, and an expression has none.
            NextToken();
            value = Expression();
            if (token != TRBrace)
                Error(28);
            rawMode = parenthesis ? 3 : 1;
            NextToken();
        } else {
            Error(4);
            break;
        }
        // In bind mode the name stays in the text and the value is attached to the open statement.
        // The handle lies on top of the stack at this point; DUPD gives the bind call its own copy
        // and DROPD removes the result, so each round leaves the stack as it found it.
        if (bind) {
            append((parenthesis ? ":(" : ":") + hostName + (parenthesis ? ")" : ""));
            Op(ZOp::DUPD);
            Operand label = StringLiteral(":" + hostName);
            PushReference(label);
            if (value.type == FNumber) {
                PushAddress(value);
                BuiltinByName("tbind_num");
            } else if (IsString(value.type) || IsStringArray(value.type)
                       || IsNumberArray(value.type)) {
                PushReference(value);
                BuiltinByName("tbind_str");
            } else {
                Error(33);
            }
            Op(ZOp::DROPD);
            continue;
        }
        // Keeps a value given by name apart from the text before it.
        if (isName)
            append(" ");
        // The offset is the length of the text before the blanks are added, so it must be pushed
        // ahead of the append. With 25 characters gathered, the separating blank takes index 25,
        // the number is written at offset 26 in a field of 17, and the text goes on at 43.
        if (value.type == FNumber) {
            PushValue(value);
            pushText();
            PushConst(static_cast<std::int32_t>(sql.size()));
            BuiltinByName("nummem");
            Op(ZOp::DROPD);
            append(std::string(17, ' '));
        } else if (IsString(value.type) || IsStringArray(value.type)
                   || IsNumberArray(value.type) || value.kind == OperandKind::Temp) {
            // A temporary string is given a fixed place before its size is used and before a
            // reference to it is pushed.
            if (value.kind == OperandKind::Temp)
                FixTemp(value, value.estimate);
            // A string of unknown size is given 1024 characters, which is 128 cells, along with a
            // warning. Otherwise the type tells the size at 8 characters a cell, plus two for the
            // quotes: 3 cells take 24 + 2 = 26 blanks, or 24 without quotes.
            const bool unknown = value.sizeUnknown;
            const std::int32_t cells = unknown ? 1024 / 8 : TypeAt(value.type).size;
            if (unknown)
                Warning(202, tokenLine, hostName.c_str());
            // The argument order differs from that of a number: here the text variable comes
            // first, then the source string, then the offset.
            pushText();
            if (value.kind == OperandKind::Ref) {
                // A parameter's string is the caller's, of any size: it is taken as no larger
                // than the place kept for it, which it would otherwise overrun, changing the
                // statement's text after it.
                const std::int32_t at = value.address;
                OpInt(ZOp::PUSH, ZOp::PUSH4, at);
                OpInt(ZOp::PUSH, ZOp::PUSH4, at + 1);
                PushConst(cells);
                BuiltinByName("min");
                Op(ZOp::PUSHVC);
            } else {
                PushReference(value);
            }
            PushConst(static_cast<std::int32_t>(sql.size()));
            BuiltinByName(quoted ? "strmem" : "strmem2");
            Op(ZOp::DROPD);
            append(std::string(
                unknown ? 1024 : static_cast<std::size_t>(cells) * 8 + (quoted ? 2 : 0), ' '));
        } else {
            Error(33);
        }
    }
    // Must come before the next token is read, so that later statements end at a semicolon again,
    // even when the loop was left through an error.
    sqlTerminator = ';';
    // After a normal end the raw piece is still current and the terminator comes next. After an
    // error the current token is already an ordinary one and is left for the check below.
    if (token == TRawSql)
        NextToken();
    if (terminator == '}') {
        if (token == TRBrace)
            NextToken();
        else
            Error(28);
    } else {
        Expect(TSemicolon, 10);
    }
    // The statement text variable: its cells are the whole text plus one character.
    const int textType = StringType(static_cast<std::int32_t>(sql.size()) + 1);
    const std::int32_t cells = TypeAt(textType).size;
    // A statement in a function keeps its text in the frame, one outside in the global cells.
    // Every later choice between a local and a global address has to follow the same flag, or the
    // pushes and the relocations would disagree about the variable.
    const std::int32_t address = local ? AllocateLocal(cells) : AllocateGlobal(cells);
    NewSymbol("?sql", KConst, textType);
    Operand textOperand;
    textOperand.kind = local ? OperandKind::Local : OperandKind::Global;
    textOperand.type = textType;
    textOperand.address = address;
    // The block fills whole cells of 8 bytes and starts as zeros, so whatever lies after the text,
    // at least the one extra character, is zero.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(cells) * 8, 0);
    std::memcpy(block.data(), sql.data(), sql.size());
    // Text mode runs in this order: the first jump lands on the Alit, which lays down the fresh
    // text, control goes back to fillCode to write the values over the blanks, and the jump at its
    // end leads to the call. The text is thus set up anew each time the statement runs, also
    // within a loop.
    if (!bind) {
        const std::int32_t toEnd = JumpForward(ZOp::JMP4, 0);
        ResolveHere(jumpToInit);
        Alit(block, address, !local);
        JumpBack(ZOp::JMP, ZOp::JMP4, fillCode);
        // With the variable placed, the address and size are filled into each push that pushText
        // emitted.
        Resolve(textAddressChain, address);
        Resolve(textSizeChain, cells);
        ResolveHere(toEnd);
        PushReference(textOperand);
        // A statement with neither cursor nor block is run at once through DO_SQL and leaves
        // nothing behind; the others open a handle.
        if (kind == 4) {
            BuiltinByName("DO_SQL");
            Op(ZOp::DROPD);
            return;
        }
        if (kind == 2)
            PushConst(0);
        else
            Literal(1);
        BuiltinByName("topen");
        storeHandle();
        return;
    }
    // Bind mode opens first and binds afterwards: the first jump lands on the Alit and topen, and
    // with a handle that is not negative control goes back to fillCode, where the values are
    // bound. The text holds no blanks to fill, so the two push chains stay empty.
    std::int32_t toEnd = 0;
    // Without a cursor nobody could use the handle later, so the statement is executed and closed
    // right here, each call working on a copy. The handle itself stays on the stack for
    // storeHandle to drop. With a cursor the code only opens, binds and stores.
    if (!hasCursor) {
        Op(ZOp::DUPD);
        BuiltinByName("texec");
        Op(ZOp::DROPD);
        Op(ZOp::DUPD);
        BuiltinByName("tclose");
        Op(ZOp::DROPD);
    }
    toEnd = JumpForward(ZOp::JMP4, 0);
    ResolveHere(jumpToInit);
    Alit(block, address, !local);
    PushReference(textOperand);
    PushConst(kind == 2 ? 0 : 3);
    BuiltinByName("topen");
    // Tests a copy of the handle against 0. JZD jumps when the comparison is false, so a handle of
    // 0 or more goes on to the binding, while a negative one falls through past it. Both paths
    // meet at toEnd with one handle on the stack.
    Op(ZOp::DUPD);
    PushConst(0);
    Op(ZOp::LSSD);
    JumpBack(ZOp::JZD, ZOp::JZD4, fillCode);
    ResolveHere(toEnd);
    storeHandle();
}

// Parses a list of items such as "a = stock, units;". The name before '=' is the one used in this
// program and the one after it is the module to load; without '=' one name serves as both.
void Impl::ParseImport()
{
    NextToken();
    for (;;) {
        std::string local;
        if (!TakeName(local))
            break;
        std::string module = local;
        if (token == '=') {
            NextToken();
            if (!TakeName(module))
                break;
        }
        ImportModule(module, local);
        if (token == ',') {
            NextToken();
            continue;
        }
        // A name right after an item is the next item without its comma.
        if (token == TIdent) {
            Error(5);
            continue;
        }
        break;
    }
    Expect(TSemicolon, 10);
}

// Reads the export section of a compiled module into this compiler's tables.
void Impl::ImportModule(const std::string& module, const std::string& localName)
{
    ZCompiledCode image;
    if (!environment->ImportCompiled(module, image)) {
        Error(101, 0, text::Format("Не найден модуль %s", module.c_str()));
        return;
    }
    // The offset is checked only after ReadHeader has succeeded. Its bounds matter because it
    // becomes the end of the reader, which covers the bytes between the header and the import
    // section.
    zcode::Header header;
    if (!zcode::ReadHeader(image.data(), image.size(), header)
        || header.importOffset > static_cast<std::int32_t>(image.size())
        || header.importOffset < zcode::HeaderSize) {
        Error(102, 0, text::Format("Неверен код модуля %s", module.c_str()));
        return;
    }
    // Types up to FStringBase are never written as records, so their numbers are entered
    // beforehand; 0 stands for no type, as in a struct without a base.
    std::map<int, int> typeMap{{0, 0}, {1, FNumber}, {2, FStringBase}};
    // Holds two kinds of entry: a struct's symbol number leads to its type here, and a function's
    // number plus 10000 leads to its symbol. Function 25 is found under 10025. Struct numbers
    // above 1600 are refused, which keeps the two ranges apart.
    std::map<int, int> symbolMap;
    // From the module index used in the image to the row in this compiler's own module table.
    std::map<int, int> moduleMap;
    int currentModuleSymbol = 0;
    int lastFunction = 0;
    zcode::RecordReader r{image.data(), static_cast<std::size_t>(header.importOffset),
                          static_cast<std::size_t>(zcode::HeaderSize)};
    // A stored name that does not start with an identifier character is not exported.
    auto name = [&](bool& exported) -> std::string {
        std::string n = r.Name();
        exported = !n.empty() && zcode::IsIdentifierStart(static_cast<std::uint8_t>(n[0]));
        if (!exported && !n.empty())
            n[0] = static_cast<char>(zcode::ShowNameStart(static_cast<std::uint8_t>(n[0])));
        return n;
    };
    // A number above 400 is reported and becomes 0, no type. A number that no record has defined
    // is treated as a plain number type.
    auto mapType = [&](int n) {
        if (n > 400) { Error(103); n = 0; }
        const auto it = typeMap.find(n);
        return it != typeMap.end() ? it->second : FNumber;
    };
    // Adds at the end of the chain, so members keep the order of their records; a next of 0 marks
    // the last one.
    auto appendMember = [&](int owner, int symbol) {
        Symbol& o = SymbolAt(owner);
        if (o.first == 0) {
            o.first = symbol;
            return;
        }
        int q = o.first;
        while (SymbolAt(q).next != 0)
            q = SymbolAt(q).next;
        SymbolAt(q).next = symbol;
    };
    auto appendField = [&](int type, int symbol) {
        int& head = TypeAt(type).firstMember;
        if (head == 0) {
            head = symbol;
            return;
        }
        int q = head;
        while (SymbolAt(q).next != 0)
            q = SymbolAt(q).next;
        SymbolAt(q).next = symbol;
    };
    while (r.ok && r.at < r.end) {
        const int tag = r.U8();
        if (tag == 0 || !r.ok)
            break;
        bool exported = false;
        switch (tag) {
        // Relocations concern only the code of that module, so they are stepped over. The count is
        // read as unsigned 16 bits.
        case 'R': {
            const int n = static_cast<std::uint16_t>(r.I16());
            for (int i = 0; i < n && r.ok; ++i)
                r.I32();
            break;
        }
        case 'M': {
            const int index = r.U8();
            const std::int32_t key = r.I32();
            const std::string n = name(exported);
            if (!r.ok)
                break;
            // The name is compared with that of the program being compiled for every module
            // record, so importing oneself is caught also when it happens through the types of
            // another module.
            if (text::EqualNoCase(n, moduleName)) {
                Error(79);
                return;
            }
            if (index >= 21) {
                Error(228);
                break;
            }
            // Rows start at 1, since 0 stands for the module being compiled. A module that is
            // already known, from an earlier import or as the home of some type, keeps its row and
            // symbol, and no second entry is made.
            int row = -1;
            for (std::size_t i = 1; i < modules.size(); ++i)
                if (modules[i].name == n)
                    row = static_cast<int>(i);
            if (row < 0) {
                if (modules.size() >= 20) {
                    Error(227);
                    return;
                }
                // Only the requested module takes the local name. With "a = stock", the record of
                // stock gets the symbol a, while a module units that it refers to is entered as
                // units.
                const std::string symbolName = n == module ? localName : n;
                const int s = NewSymbol(symbolName.c_str(), KModule, 0);
                SymbolAt(s).module = static_cast<int>(modules.size());
                SymbolAt(s).usage = 3;
                modules.push_back({n, s, key});
                row = static_cast<int>(modules.size()) - 1;
            }
            moduleMap[index] = row;
            // Constants and plain functions belong to the module itself, whose record has
            // index 0; the others name the modules of types it uses.
            if (index == 0)
                currentModuleSymbol = modules[static_cast<std::size_t>(row)].symbol;
            break;
        }
        case 'C': {
            const double value = r.F64();
            const std::string n = name(exported);
            if (!r.ok || currentModuleSymbol == 0)
                break;
            const int s = NewSymbol(n.c_str(), KConst, FNumber, false);
            Symbol& c = SymbolAt(s);
            c.value = value;
            c.exported = 1;
            c.module = SymbolAt(currentModuleSymbol).module;
            c.owner = currentModuleSymbol;
            appendMember(currentModuleSymbol, s);
            break;
        }
        // The array type is built anew from the mapped element and the count; the stored size is
        // read only to move the reader on.
        case 'A': {
            const std::int32_t size = r.I32();
            const int element = r.I16();
            const std::int32_t count = r.I32();
            const int own = r.I16();
            if (!r.ok)
                break;
            const int mapped = ArrayType(mapType(element), count);
            (void)size;
            typeMap[own] = mapped;
            break;
        }
        case 'S': {
            const std::int32_t size = r.I32();
            int symbolNumber = r.I16();
            const int base = r.I16();
            const int moduleIndex = r.U8();
            const int own = r.I16();
            const int tag = r.U8();
            const std::int32_t signature = r.I32();
            const std::string n = name(exported);
            if (!r.ok)
                break;
            if (symbolNumber > 1600) { Error(104); symbolNumber = 0; }
            // The module index must already be known from an 'M' record. Without one the struct is
            // skipped, and its fields and bound functions are skipped as well because symbolMap
            // has no entry for it.
            const auto mm = moduleMap.find(moduleIndex);
            if (mm == moduleMap.end())
                break;
            const int row = mm->second;
            int type = 0;
            // The same struct can arrive through several modules. It is recognised by its home
            // module and the first 31 characters of its name, and then keeps a single type, so
            // values obtained by different routes remain compatible.
            for (std::size_t i = 1; i < types.size(); ++i)
                if (types[i].form == FStruct && types[i].module == row
                    && std::strncmp(SymbolAt(types[i].nameSymbol).name, n.c_str(), 31) == 0)
                    type = static_cast<int>(i);
            if (type == 0) {
                const int baseType = mapType(base);
                type = NewType(FStruct, size);
                Type& t = TypeAt(type);
                t.element = baseType;
                // The depth in the chain of bases: 0 for a struct without a base, 1 for one that
                // extends it, and so on. WriteImage sizes the descriptors from it.
                t.level = baseType != 0 ? TypeAt(baseType).level + 1 : 0;
                t.module = row;
                t.tag = tag;
                t.importSymbol = symbolNumber;
                // The stored signature is kept, and from here on StructHash returns it instead of
                // computing one from the imported fields.
                t.signature = signature;
                t.hasSignature = true;
                const int s = NewSymbol(n.c_str(), KTypeName, type, false);
                Symbol& ts = SymbolAt(s);
                ts.exported = exported ? 1 : 0;
                ts.module = row;
                ts.signature = signature;
                ts.hasSignature = true;
                ts.importSymbol = symbolNumber;
                TypeAt(type).nameSymbol = s;
                appendMember(modules[static_cast<std::size_t>(row)].symbol, s);
            }
            // Two different numbers of the struct are recorded: array, field and parameter records
            // use its type number, while field and function records name their owner by its symbol
            // number.
            typeMap[own] = type;
            symbolMap[symbolNumber] = type;
            break;
        }
        case 'F': {
            const int structSymbol = r.I16();
            const int fieldType = r.I16();
            const std::int32_t offset = r.I32();
            const std::string n = name(exported);
            if (!r.ok)
                break;
            // A struct met for the second time already has its fields, so a known name is skipped
            // and the chain gets no duplicates.
            const auto st = symbolMap.find(structSymbol);
            if (st == symbolMap.end() || FindMember(st->second, n.c_str(), false) >= 0)
                break;
            const int s = NewSymbol(n.c_str(), KField, mapType(fieldType), false);
            SymbolAt(s).address = offset;
            SymbolAt(s).exported = exported ? 1 : 0;
            SymbolAt(s).module = TypeAt(st->second).module;
            appendField(st->second, s);
            break;
        }
        case 'P': {
            const int owner = r.I16();
            const int symbolNumber = r.I16();
            // The address inside the other module's code is of no use here and is dropped.
            r.I32();
            const int slot = r.I16();
            const std::int32_t signature = r.I32();
            const std::string n = name(exported);
            if (!r.ok)
                break;
            int s = -1;
            // Owner 0 marks a plain function of the module itself; any other owner is the symbol
            // number of a struct.
            if (owner == 0) {
                for (int q = SymbolAt(currentModuleSymbol).first; q != 0; q = SymbolAt(q).next)
                    if (SymbolAt(q).kind == KFunction
                        && std::strncmp(SymbolAt(q).name, n.c_str(), 31) == 0)
                        s = q;
                if (s < 0) {
                    s = NewSymbol(n.c_str(), KFunction, FNumber, false);
                    appendMember(currentModuleSymbol, s);
                }
                SymbolAt(s).module = SymbolAt(currentModuleSymbol).module;
            } else {
                const auto st = symbolMap.find(owner);
                if (st == symbolMap.end())
                    break;
                s = FindMember(st->second, n.c_str(), false);
                // A member that belongs to another type, or is not a bound function, does not
                // count: an overriding function needs its own symbol in this struct so that it can
                // fill the slot ahead of its base.
                if (s < 0 || SymbolAt(s).kind != KBound || SymbolAt(s).type != st->second) {
                    s = NewSymbol(n.c_str(), KBound, st->second, false);
                    appendField(st->second, s);
                }
                SymbolAt(s).module = TypeAt(st->second).module;
                SymbolAt(s).owner = st->second;
            }
            // Everything is set afresh, also for a function that was already known. Clearing first
            // and paramCells matters: the parameter records that follow rebuild the list, and
            // would otherwise extend the old one.
            Symbol& f = SymbolAt(s);
            f.usage = 0;
            f.level = slot;
            f.exported = exported ? 1 : 0;
            f.signature = signature;
            f.hasSignature = true;
            f.address = 0;
            f.first = 0;
            f.paramCells = 0;
            f.defined = true;
            f.importSymbol = symbolNumber;
            symbolMap[10000 + symbolNumber] = s;
            lastFunction = s;
            break;
        }
        case 'X': {
            const int procedure = r.I16();
            const int paramType = r.I16();
            const int passing = r.U8();
            const int offset = r.I16();
            const std::string n = name(exported);
            if (!r.ok)
                break;
            // The function is looked up by its number, since records of other functions may stand
            // between it and its parameters. The function read last is taken only when the number
            // is unknown.
            const auto fp = symbolMap.find(10000 + procedure);
            const int f = fp != symbolMap.end() ? fp->second : lastFunction;
            if (f == 0)
                break;
            const int s
                = NewSymbol(n.c_str(), passing == 2 ? KRefParam : KVar, mapType(paramType), false);
            SymbolAt(s).address = offset;
            SymbolAt(s).usage = 3;
            Symbol& fs = SymbolAt(f);
            // A string, array or struct passed by reference takes two cells, anything else one. A
            // number by value, a number by reference and a string by reference make 1 + 1 + 2 = 4
            // cells.
            fs.paramCells += (passing == 2 && mapType(paramType) != FNumber) ? 2 : 1;
            if (fs.first == 0) {
                fs.first = s;
            } else {
                int q = fs.first;
                while (SymbolAt(q).next != 0)
                    q = SymbolAt(q).next;
                SymbolAt(q).next = s;
            }
            break;
        }
        default:
            break;
        }
    }
    // The records may have been read without any of them entering the requested module. The names
    // are compared exactly here, so a stored name that differs in case also ends in error 58.
    bool known = false;
    for (std::size_t i = 1; i < modules.size(); ++i)
        known = known || modules[i].name == module;
    if (!known) {
        text = localName;
        Error(58, 0, localName);
    }
}

// An array mixes in its size and its element's hash, a struct its signature, and any other type
// just its form.
std::int32_t Impl::TypeHash(int type)
{
    std::uint32_t h = 7;
    const Type& t = TypeAt(type);
    h = Mix(h, static_cast<std::uint32_t>(t.form));
    if (t.form == FArray) {
        h = Mix(h, static_cast<std::uint32_t>(t.size));
        h = Mix(h, static_cast<std::uint32_t>(TypeHash(t.element)));
    } else if (t.form == FStruct) {
        h = Mix(h, static_cast<std::uint32_t>(StructHash(t.nameSymbol)));
    }
    return static_cast<std::int32_t>(h);
}

// Signature of a struct. An imported one returns the stored value. For an own one the name, the
// base's signature, the size and the exported fields of the struct and its bases are mixed in
// order. A hidden field has no part of its own and shows only through the size or the offsets of
// other fields.
std::int32_t Impl::StructHash(int nameSymbol)
{
    const Symbol& s = SymbolAt(nameSymbol);
    if (s.hasSignature)
        return s.signature;
    const Type& t = TypeAt(s.type);
    std::uint32_t h = MixName(59, s.name);
    if (t.element != 0)
        h = Mix(h, static_cast<std::uint32_t>(StructHash(TypeAt(t.element).nameSymbol)));
    h = Mix(h, static_cast<std::uint32_t>(t.size));
    for (int type = s.type; type != 0; type = TypeAt(type).element)
        for (int f = TypeAt(type).firstMember; f != 0; f = SymbolAt(f).next) {
            const Symbol& field = SymbolAt(f);
            if (field.kind != KField || field.exported == 0)
                continue;
            const Type& ft = TypeAt(field.type);
            h = Mix(h, static_cast<std::uint32_t>(ft.form));
            if (ft.form == FStruct)
                h = Mix(h, static_cast<std::uint32_t>(StructHash(ft.nameSymbol)));
            else if (ft.form == FArray)
                h = Mix(h, static_cast<std::uint32_t>(TypeHash(field.type)));
            // The offset enters as three times its value plus one, so a field at 4 gives 13.
            // Moving or renaming an exported field therefore changes the mixed values.
            h = Mix(h, static_cast<std::uint32_t>(field.address * 3 + 1));
            h = MixName(h, field.name);
        }
    return static_cast<std::int32_t>(h);
}

// Signature of a function: its name, the slot for a bound one, and the kind and type of each
// parameter in order. Parameter names are left out, so renaming one keeps the signature.
std::int32_t Impl::FunctionHash(int symbol)
{
    const Symbol& f = SymbolAt(symbol);
    if (f.hasSignature)
        return f.signature;
    std::uint32_t h = MixName(61, f.name);
    if (f.kind == KBound)
        h = Mix(h, static_cast<std::uint32_t>(f.level + 1));
    bool receiver = f.kind == KBound;
    for (int q = f.first; q != 0; q = SymbolAt(q).next) {
        const Symbol& p = SymbolAt(q);
        int type = p.type;
        // The first parameter of a bound function is its receiver. Its type is replaced by that of
        // the topmost base with a function of the same name, because each match further up
        // overwrites the one before. An overriding function in the same slot and with the same
        // other parameters thus gets the signature of the one it overrides.
        if (receiver) {
            // The highest base that already has a bound function of this name.
            for (int t = TypeAt(type).element; t != 0; t = TypeAt(t).element)
                for (int m = TypeAt(t).firstMember; m != 0; m = SymbolAt(m).next)
                    if (SymbolAt(m).kind == KBound
                        && std::strncmp(SymbolAt(m).name, f.name, 31) == 0)
                        type = t;
            receiver = false;
        }
        h = Mix(h, static_cast<std::uint32_t>(p.kind));
        const Type& pt = TypeAt(type);
        h = Mix(h, static_cast<std::uint32_t>(pt.form));
        if (pt.form == FStruct)
            h = Mix(h, static_cast<std::uint32_t>(StructHash(pt.nameSymbol)));
        else if (pt.form == FArray)
            h = Mix(h, static_cast<std::uint32_t>(TypeHash(type)));
    }
    return static_cast<std::int32_t>(h);
}

std::int32_t Impl::SymbolHash(int symbol)
{
    const Symbol& s = SymbolAt(symbol);
    if (s.hasSignature)
        return s.signature;
    if (s.kind == KTypeName && IsStruct(s.type))
        return StructHash(symbol);
    if (s.kind == KFunction || s.kind == KBound)
        return FunctionHash(symbol);
    // Symbols that are neither structs nor functions share one fixed value.
    return 47;
}

void Impl::WriteTypeRecords(std::vector<std::uint8_t>& out, int type, std::vector<bool>& written,
                            std::vector<bool>& modulesNamed)
{
    // Types up to FStringBase need no record, since the importer knows them in advance. The mark
    // is set before the recursion because a bound function's receiver leads straight back to this
    // struct, and without it the calls would not end.
    if (type <= FStringBase || written[static_cast<std::size_t>(type)])
        return;
    written[static_cast<std::size_t>(type)] = true;
    Writer w{out};
    const Type& t = TypeAt(type);
    if (t.form == FArray) {
        // The element goes first, as the importer would take a type number it has not met yet for
        // a plain number.
        WriteTypeRecords(out, t.element, written, modulesNamed);
        w.U8('A');
        w.I32(t.size);
        w.I16(t.element);
        w.I32(t.count);
        w.I16(type);
        return;
    }
    // The records of its base, of its fields' types and of its bound functions' parameter
    // types come first, so that its own field and function records follow it with no other
    // struct's record between.
    if (t.element != 0)
        WriteTypeRecords(out, t.element, written, modulesNamed);
    for (int f = t.firstMember; f != 0; f = SymbolAt(f).next) {
        if (SymbolAt(f).kind == KField)
            WriteTypeRecords(out, SymbolAt(f).type, written, modulesNamed);
        else if (SymbolAt(f).kind == KBound)
            for (int q = SymbolAt(f).first; q != 0; q = SymbolAt(q).next)
                WriteTypeRecords(out, SymbolAt(q).type, written, modulesNamed);
    }
    // The home module of an imported struct is named once, ahead of its first struct, because the
    // importer skips a struct whose module index it does not know. The index is the row in this
    // compiler's table.
    if (t.module != 0 && !modulesNamed[static_cast<std::size_t>(t.module)]) {
        modulesNamed[static_cast<std::size_t>(t.module)] = true;
        w.U8('M');
        w.U8(t.module);
        w.I32(0);
        w.Name(modules[static_cast<std::size_t>(t.module)].name.c_str(), true);
    }
    // A struct of another module is known by its number there; its fields and bound
    // functions are written as well, so that a module extending it through this one knows
    // every method slot of it and does not take one of them for a function of its own.
    const int number = t.module != 0 ? t.importSymbol : t.nameSymbol;
    const Symbol& name = SymbolAt(t.nameSymbol);
    w.U8('S');
    w.I32(t.size);
    w.I16(number);
    w.I16(t.element);
    w.U8(t.module);
    w.I16(type);
    w.U8(t.tag);
    w.I32(StructHash(t.nameSymbol));
    w.Name(name.name, name.exported != 0);
    for (int f = t.firstMember; f != 0; f = SymbolAt(f).next) {
        const Symbol& field = SymbolAt(f);
        if (field.kind == KField) {
            w.U8('F');
            w.I16(number);
            w.I16(field.type);
            w.I32(field.address);
            w.Name(field.name, field.exported != 0);
        }
    }
    // Functions come after all the fields, and after the 'S' record that lets the importer find
    // their owner.
    for (int f = t.firstMember; f != 0; f = SymbolAt(f).next)
        if (SymbolAt(f).kind == KBound)
            WriteFunctionRecords(out, f, number, written, modulesNamed);
}

// Writes one function with its parameters. An owner of 0 means a plain function, otherwise it is
// the struct's symbol number as written in its 'S' record.
void Impl::WriteFunctionRecords(std::vector<std::uint8_t>& out, int symbol, int owner,
                                std::vector<bool>& written, std::vector<bool>& modulesNamed)
{
    const Symbol& f = SymbolAt(symbol);
    Writer w{out};
    w.U8('P');
    w.I16(owner);
    w.I16(symbol);
    w.I32(f.address);
    w.I16(owner != 0 ? f.level : 0);
    w.I32(FunctionHash(symbol));
    w.Name(f.name, f.exported != 0);
    // The parameter types must be known before the 'X' records use them. This step may put whole
    // structs with functions of their own between 'P' and 'X', so each parameter carries the
    // number of its function.
    for (int q = f.first; q != 0; q = SymbolAt(q).next)
        WriteTypeRecords(out, SymbolAt(q).type, written, modulesNamed);
    for (int q = f.first; q != 0; q = SymbolAt(q).next) {
        const Symbol& p = SymbolAt(q);
        w.U8('X');
        w.I16(symbol);
        w.I16(p.type);
        w.U8(p.kind == KRefParam ? 2 : 1);
        w.I16(p.address);
        w.Name(p.name, true);
    }
}

// Method slots of a struct: one more than the highest slot among its own and its bases'
// bound functions.
int Impl::SlotCount(int type) const
{
    // Gaps count too: with slots 0 and 1 in the base, and slot 1 overridden and slot 2 added in
    // the struct, the result is 3. A struct without bound functions gives 0.
    int slotCount = 0;
    for (int s = type; s != 0; s = TypeAt(s).element)
        for (int f = TypeAt(s).firstMember; f != 0; f = SymbolAt(f).next)
            if (SymbolAt(f).kind == KBound)
                slotCount = std::max(slotCount, SymbolAt(f).level + 1);
    return slotCount;
}

// The function that fills a method slot: the first found walking the struct, then its bases.
int Impl::SlotFunction(int type, int slot) const
{
    // The walk starts at the struct itself, so an overriding function is found before the one it
    // replaces. The result 0 means that no function fills the slot.
    for (int s = type; s != 0; s = TypeAt(s).element)
        for (int f = TypeAt(s).firstMember; f != 0; f = SymbolAt(f).next)
            if (SymbolAt(f).kind == KBound && SymbolAt(f).level == slot)
                return f;
    return 0;
}

// Builds the image in a fixed order: header, relocations, exports, imports, type descriptors,
// code, line table. The first three section ends are marked by a zero byte, and their offsets are
// noted on the way.
void Impl::WriteImage()
{
    // Room for the header is kept at the front from the start, so every offset taken from the
    // vector's size counts from the beginning of the image. The header is written over it at the
    // end.
    std::vector<std::uint8_t> sections(zcode::HeaderSize, 0);
    Writer w{sections};
    // A record's count is 16 bits: a program with more relocations gets several records.
    constexpr std::size_t RelocationsPerRecord = 32767;
    // With 70000 relocations the records hold 32767, 32767 and 4466 entries; with none, no record
    // is written.
    for (std::size_t first = 0; first < relocations.size(); first += RelocationsPerRecord) {
        const std::size_t n = std::min(RelocationsPerRecord, relocations.size() - first);
        w.U8('R');
        w.I16(static_cast<int>(n));
        for (std::size_t i = first; i < first + n; ++i)
            w.I32(relocations[i]);
    }
    // The module's own record, with index 0, precedes all exports: the importer attaches constants
    // and functions to it, and looks up index 0 for each struct defined here.
    w.U8('M');
    w.U8(0);
    w.I32(zcode::ModuleKey);
    w.Name(moduleName.c_str(), true);
    std::vector<bool> written(types.size() + 1, false);
    std::vector<bool> modulesNamed(modules.size() + 1, false);
    // Export section: the global scope in declaration order.
    for (int i = SymbolAt(globalScope).chain; i != 0; i = SymbolAt(i).next) {
        const Symbol& s = SymbolAt(i);
        // Imported symbols are not exported again by themselves; an imported struct gets in only
        // where an own export refers to it.
        if (s.exported == 0 || s.module != 0)
            continue;
        if (s.kind == KConst) {
            w.U8('C');
            w.F64(s.value);
            w.Name(s.name, true);
        } else if (s.kind == KTypeName && IsStruct(s.type)) {
            WriteTypeRecords(sections, s.type, written, modulesNamed);
        } else if (s.kind == KFunction && s.defined) {
            WriteFunctionRecords(sections, i, 0, written, modulesNamed);
        }
    }
    w.U8(0);
    // The start of the import section is also where ImportModule stops reading.
    const std::int32_t importOffset = static_cast<std::int32_t>(sections.size());
    // The descriptor of a struct of this module names the imported structs of its base chain
    // and those that define the functions of its method slots; the loader finds them through
    // their import records, so they count as used.
    for (std::size_t type = 1; type < types.size(); ++type) {
        const Type& t = types[type];
        if (t.form != FStruct || t.module != 0)
            continue;
        for (int b = t.element; b != 0; b = TypeAt(b).element)
            if (TypeAt(b).module != 0)
                SymbolAt(TypeAt(b).nameSymbol).used = true;
        // A slot may be filled by a function inherited from an imported struct, and then the
        // descriptor will name that struct. These marks have to be set before the import records
        // below are chosen.
        for (int slot = 0; slot < SlotCount(static_cast<int>(type)); ++slot) {
            const int f = SlotFunction(static_cast<int>(type), slot);
            if (f != 0 && SymbolAt(f).module != 0)
                SymbolAt(TypeAt(SymbolAt(f).owner).nameSymbol).used = true;
        }
    }
    // One 'L' record for each module of which something is used, followed by its used members; a
    // module without any is left out.
    for (std::size_t m = 1; m < modules.size(); ++m) {
        std::vector<int> items;
        for (int q = SymbolAt(modules[m].symbol).first; q != 0; q = SymbolAt(q).next) {
            const Symbol& s = SymbolAt(q);
            const bool usedStruct = s.kind == KTypeName && TypeAt(s.type).descriptorChain != 0;
            if (s.used || usedStruct || (s.kind == KFunction && s.chain != 0))
                items.push_back(q);
        }
        // Structs whose bound functions were called through a descriptor count as used.
        if (items.empty())
            continue;
        w.U8('L');
        w.U8(static_cast<int>(m));
        w.I32(0);
        w.Name(modules[m].name.c_str(), true);
        // The tags repeat those of the export section but the layouts differ: here the signature
        // of a struct or function comes first, without size, base or parameters. A reader must
        // know which section it is in.
        for (int q : items) {
            const Symbol& s = SymbolAt(q);
            if (s.kind == KConst) {
                w.U8('C');
                w.F64(s.value);
                w.Name(s.name, true);
            } else if (s.kind == KTypeName) {
                const Type& t = TypeAt(s.type);
                w.U8('S');
                w.I32(s.signature);
                w.I16(t.importSymbol);
                w.I32(t.descriptorChain);
                w.Name(s.name, true);
                // All bound functions of a used struct are listed under its import number, with 0
                // in the place where a plain function has its chain.
                for (int f = t.firstMember; f != 0; f = SymbolAt(f).next)
                    if (SymbolAt(f).kind == KBound) {
                        const Symbol& b = SymbolAt(f);
                        w.U8('P');
                        w.I32(b.signature);
                        w.I16(t.importSymbol);
                        w.I32(0);
                        w.Name(b.name, b.exported != 0);
                    }
            } else if (s.kind == KFunction) {
                w.U8('P');
                w.I32(s.signature);
                w.I16(0);
                w.I32(s.chain);
                w.Name(s.name, true);
            }
        }
    }
    w.U8(0);
    const std::int32_t typeOffset = static_cast<std::int32_t>(sections.size());
    std::int32_t descriptorCells = 0;
    for (std::size_t type = 1; type < types.size(); ++type) {
        const Type& t = types[type];
        if (t.form != FStruct || t.module != 0)
            continue;
        const int slotCount = SlotCount(static_cast<int>(type));
        // Cells of the descriptor: one for each slot, four for the name of 32 bytes, and one for
        // each struct in the chain of bases including itself. Three slots at level 1 give 3 + 4 +
        // 2 = 9.
        const int n = slotCount + 4 + t.level + 1;
        descriptorCells += n;
        w.U8('T');
        w.U8(t.tag);
        w.U8(slotCount);
        w.I16(n);
        w.I32(t.descriptorCell);
        // Slots are written from the highest down to 0. A function of this module is given by its
        // address after two zeros, an imported one by module, import number of its struct and
        // slot, and an empty slot is all zeros.
        for (int slot = slotCount - 1; slot >= 0; --slot) {
            const int found = SlotFunction(static_cast<int>(type), slot);
            const Symbol& f = SymbolAt(found);
            if (found == 0 || f.module == 0) {
                w.I16(0);
                w.I16(0);
                w.I32(found == 0 ? 0 : f.address);
            } else {
                const Type& owner = TypeAt(f.owner);
                w.I16(f.module);
                w.I16(owner.importSymbol);
                w.I32(slot);
            }
        }
        // The name in 32 bytes, zero-padded.
        const char* name = SymbolAt(t.nameSymbol).name;
        // At most 31 characters are taken, so at least one zero always follows the name.
        const std::size_t nameLength = strnlen(name, 31);
        sections.insert(sections.end(), name, name + nameLength);
        sections.insert(sections.end(), 32 - nameLength, 0);
        // Each struct is inserted at the front, so the list runs from the topmost base down to the
        // struct itself. Own structs are given by their descriptor cell, imported ones by module,
        // import number and level.
        std::vector<int> chain;
        for (int s = static_cast<int>(type); s != 0; s = TypeAt(s).element)
            chain.insert(chain.begin(), s);
        for (int s : chain) {
            const Type& b = TypeAt(s);
            if (b.module == 0) {
                w.I16(0);
                w.I16(0);
                w.I32(b.descriptorCell);
            } else {
                w.I16(b.module);
                w.I16(b.importSymbol);
                w.I32(b.level);
            }
        }
    }
    w.U8(0);
    zcode::Header header;
    header.codeLength = length;
    header.globalCells = globalCells;
    header.descriptorCells = descriptorCells;
    // Taken after the closing zero of the last section, since the code is appended directly behind
    // it.
    header.codeOffset = static_cast<std::int32_t>(sections.size());
    header.importOffset = importOffset;
    header.typeOffset = typeOffset;
    zcode::WriteHeader(sections.data(), header);
    // The listing has to be printed before the sections are moved into the image below. Bytes
    // under 32 appear as dots in the character column.
    if (Listing()) {
        // The header and records, 16 bytes a line: as characters, then as numbers.
        for (std::size_t at = 0; at < sections.size(); at += 16) {
            const std::size_t end = std::min(at + 16, sections.size());
            std::string characters;
            std::string numbers;
            for (std::size_t i = at; i < end; ++i) {
                characters += sections[i] >= 32 ? static_cast<char>(sections[i]) : '.';
                numbers += text::Format(" %d", sections[i]);
            }
            std::fprintf(listing, "%5d  %-16s %s\n", static_cast<int>(at), characters.c_str(),
                         numbers.c_str());
        }
    }
    image = std::move(sections);
    image.insert(image.end(), codeBuffer.begin(), codeBuffer.begin() + length);
    // The count is stored in 16 bits, so lines past 32767 get no entry. The table is the tag, a
    // zero, the count and four bytes a line: three lines take 4 + 12 = 16 bytes.
    const int lines = static_cast<int>(std::min<std::size_t>(lineStarts.size(), 32767));
    image.push_back(zcode::LineTableTag);
    image.push_back(0);
    std::uint8_t count[2];
    zcode::WriteInt16(count, lines);
    image.insert(image.end(), count, count + 2);
    for (int i = 0; i < lines; ++i) {
        std::uint8_t v[4];
        zcode::WriteInt32(v, lineStarts[static_cast<std::size_t>(i)]);
        image.insert(image.end(), v, v + 4);
    }
}
