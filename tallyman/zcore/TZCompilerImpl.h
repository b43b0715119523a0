// State of one Z compiler and the members of its lexer, parser and code writer.
#pragma once
#include <tallyman/TZCompiler.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

class ZEnvironment;
struct ZBuiltinRow;

namespace zcompiler {

enum Token : int {
    TEnd = -1, TAnd = 257, TOr = 258, TNe = 259, TGe = 260, TLe = 261, TEq = 262,
    TLParen = 265, TNot = 266, TPlus = 267, TMinus = 268, TNumber = 269, TString = 270,
    TSizeof = 271, TIsstruct = 272, TIdent = 275, TSemicolon = 276, TBreak = 277,
    TContinue = 278, TIf = 280, TReturn = 282, TWhile = 283, TBuiltin1 = 284, TBuiltin2 = 285,
    TSqlWord = 286, TLBrace = 287, TRBrace = 288, TElse = 289, TRawSql = 290, TImport = 293,
    TConst = 294, TStruct = 295, TFunction = 296
};

enum SymbolKind : int {
    KFree = 0, KConst = 9, KTemp = 11, KVar = 12, KRefParam = 13, KField = 14, KTypeName = 15,
    KFunction = 16, KBound = 17, KModule = 18, KScope = 19
};

enum Form : int { FNumber = 1, FStringBase = 2, FArray = 3, FStruct = 4 };

struct Symbol
{
    char name[32] = {};
    int next = 0;
    int type = 0;
    int kind = 0;
    int usage = 0;      // 0 declared, 1 read first, 2 assigned or parameter, 3 used
    int level = 0;      // 0 global, 1 local; bound function: method slot
    int paramCells = 0;
    int module = 0;
    int exported = 0;
    int first = 0;
    std::int32_t address = 0;
    std::int32_t chain = 0;
    int line = 0;
    std::int32_t signature = 0;
    double value = 0;
    bool defined = false;
    bool hasSignature = false;
    bool used = false;   // an imported item referred to
    int owner = 0;       // bound function: its struct type; module items: the module symbol
    int importSymbol = 0;   // the number of the item in its own module
    bool sizeUnknown = false;   // open-array parameter
};

struct Type
{
    int form = 0;
    int level = 0;
    int module = 0;
    int tag = 0;
    int element = 0;
    int firstMember = 0;
    std::int32_t size = 0;
    std::int32_t count = 0;
    int nameSymbol = 0;
    bool written = false;
    std::int32_t descriptorCell = 0;
    std::int32_t descriptorChain = 0;   // imported struct: PUSHA4 sites of its descriptor
    int slotCount = 0;
    int importSymbol = 0;
    std::int32_t signature = 0;
    bool hasSignature = false;
};

struct Module
{
    std::string name;
    int symbol = 0;
    std::int32_t key = 0;
};

enum class OperandKind {
    None, Local, Global, Ref, FrameAddr, AbsAddr, Value, StrRef, Const, Cond, Temp, Function,
    Bound, TypeName, Module
};

struct Operand
{
    OperandKind kind = OperandKind::None;
    int type = 1;
    double value = 0;
    std::int32_t address = 0;
    int symbol = 0;
    std::int32_t falseChain = 0;
    std::int32_t trueChain = 0;
    // string temporary: chains of the open address and size operands, estimated size
    std::int32_t addressChain = 0;
    std::int32_t sizeChain = 0;
    std::int32_t estimate = 0;
    bool sizeUnknown = false;
    // bound function designator: how its receiver was pushed
    int receiverSymbol = 0;     // reference parameter holding the receiver, or 0
    int receiverType = 0;       // the receiver's static struct
    bool receiverOnStack = false;
};

struct ErrorText
{
    std::string text;
    int line = 0;
    int column = 0;
};

struct Fatal
{
};

// Statements, expressions and initializers nest by recursion: a source nested deeper than
// any program is refused before it can exhaust the stack.
constexpr int MaxNesting = 500;

struct Loop
{
    std::int32_t head = 0;
    std::int32_t breakChain = 0;
};

inline bool IsWhole(double v)
{
    return std::isfinite(v) && v == std::floor(v);
}

// How a name in an expression is used: read as a value (warned when nothing was assigned
// to it yet), set (a target or reference argument), or looked at without its value (sizeof,
// isstruct), which uses it without a warning.
enum class Usage { Input, Target, Quiet };

}

struct TZCompiler::Impl
{
    Impl(const char* module, const char* source, int codeLimit, ZEnvironment* environment);

    // Lexer
    int NextChar();
    int NextToken();
    int ReadToken();
    void ReadWord(int c);
    int ClassifyWord();
    void ReadNumber(int c);
    void ReadString();
    bool SkipComment(int c);
    void ReadOptionComment(const std::string& text);
    int ReadRawSql();
    void SetRawSqlMode(int mode);
    int SkipBlanksAndComments();

    // Errors, warnings, listing
    void Error(int number, int place = 0, const std::string& text = std::string());
    void Warning(int number, int line, const char* name);
    [[noreturn]] void FatalError(int number);
    // Counts one level of nesting while it lives; fatal beyond MaxNesting.
    struct Nesting
    {
        explicit Nesting(Impl& compiler);
        ~Nesting() { --compiler.nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        Impl& compiler;
    };
    void ListLine(const std::string& text);
    bool Listing() const;
    std::string FrameCellName(std::int32_t address) const;
    // callee names the function of a call.
    void ListInstruction(std::int32_t at, const char* callee = nullptr);
    void ListSymbols();

    // Code
    void Need(std::size_t bytes);
    std::int32_t Here() const { return length; }
    void Byte(int value);
    void Word16(int value);
    void Word32(std::int32_t value);
    void Op(ZOp op);
    void OpSized(ZOp small, ZOp large, std::int32_t value, bool small16);
    void OpInt(ZOp small, ZOp large, std::int32_t value);
    void Op4(ZOp op, std::int32_t value, const char* callee = nullptr);
    void PushConst(std::int32_t value);
    void PushGlobalAddress(std::int32_t address);   // relocated PUSHA4
    // 4-byte form, returns the site; callee names the function of a call.
    std::int32_t JumpForward(ZOp op, std::int32_t chain, const char* callee = nullptr);
    void JumpBack(ZOp small, ZOp large, std::int32_t target);
    void Resolve(std::int32_t chain, std::int32_t target);
    void ResolveHere(std::int32_t chain);
    std::int32_t JoinChains(std::int32_t a, std::int32_t b);
    void Literal(double value);
    void Alit(const std::vector<std::uint8_t>& cells, std::int32_t address, bool global);
    ZOp LastOp() const;

    // Symbols and types
    zcompiler::Symbol& SymbolAt(int index) { return symbols[static_cast<std::size_t>(index)]; }
    const zcompiler::Symbol& SymbolAt(int index) const
    {
        return symbols[static_cast<std::size_t>(index)];
    }
    zcompiler::Type& TypeAt(int index) { return types[static_cast<std::size_t>(index)]; }
    const zcompiler::Type& TypeAt(int index) const
    {
        return types[static_cast<std::size_t>(index)];
    }
    int NewSymbol(const char* name, int kind, int type, bool link = true);
    int Lookup(const char* name);
    int FindInScope(const char* name);
    int FindMember(int structType, const char* name, bool visibleOnly);
    int NewType(int form, std::int32_t size);
    int ArrayType(int element, std::int32_t count);
    int StringType(std::int32_t length);
    bool IsString(int type) const;
    bool IsNumberArray(int type) const;
    bool IsStringArray(int type) const;
    bool IsStruct(int type) const { return TypeAt(type).form == zcompiler::FStruct; }
    bool Extends(int type, int base) const;
    void OpenScope();
    void CloseScope();
    std::int32_t AllocateLocal(std::int32_t cells);
    std::int32_t AllocateGlobal(std::int32_t cells);
    void DeclareAtStatementStart();
    int DeclareNumberVariable(const char* name);

    // Declarations
    void ParseProgram();
    void ParseImport();
    void ImportModule(const std::string& module, const std::string& local);
    bool DeclaredName(std::string& name, bool* exported, bool unique);
    bool TakeName(std::string& name);
    void ParseConst();
    void ParseStruct();
    void ParseFunction(int boundType, const char* receiverName);
    void ParseOutsideBinding();
    void ParseVariables(int baseType);
    void ParseDeclarator(int baseType);
    int ParseDimensions(int baseType, bool allowOpen, bool& open);
    void ParseInitializer(int symbol);
    bool ConstantCells(int type, std::vector<std::uint8_t>& cells, std::size_t at);
    int ParseTypeName();

    // Statements
    void ParseBlockBody(bool newScope);
    void ParseStatement();
    zcompiler::Operand Condition();
    void ParseIf();
    void ParseWhile();
    void ParseReturn();
    void ParseDesignatorStatement();
    void ParseSql();
    void Expect(int token, int error);
    void SkipToStatement();

    // Expressions
    zcompiler::Operand Expression();
    zcompiler::Operand OrLevel();
    zcompiler::Operand AndLevel();
    zcompiler::Operand LogicLevel(int op, zcompiler::Operand (Impl::*operand)());
    zcompiler::Operand EqualityLevel();
    zcompiler::Operand RelationLevel();
    zcompiler::Operand AddLevel();
    zcompiler::Operand MulLevel();
    zcompiler::Operand Unary();
    zcompiler::Operand Factor();
    zcompiler::Operand Designator();
    void NotAFunction(const std::string& name, int line, int column);
    zcompiler::Operand NameOperand(int symbol);
    void Select(zcompiler::Operand& operand);
    void Index(zcompiler::Operand& operand);
    void AddOffset(zcompiler::Operand& operand, std::int32_t offset);
    void Field(zcompiler::Operand& operand, int member);
    zcompiler::Operand Call(zcompiler::Operand callee);
    zcompiler::Operand BuiltinCall(int table, int row);
    int VariableArgumentCode(const zcompiler::Operand& arg, int kind) const;
    void PushArgument(zcompiler::Operand& operand, int code);
    void PushNumberReference(zcompiler::Operand& operand);
    zcompiler::Operand SizeofOperand();
    zcompiler::Operand IsstructOperand();
    void Compare(zcompiler::Operand& left, int op);
    void Arithmetic(zcompiler::Operand& left, int op);
    zcompiler::Operand Concatenate(zcompiler::Operand left);

    bool NeedsCode(const zcompiler::Operand& o) const;
    bool IsNumber(const zcompiler::Operand& o) const;
    void PushValue(zcompiler::Operand& o);
    void JumpOut(zcompiler::Operand& o, bool whenTrue);
    void PushAddress(zcompiler::Operand& o);        // absolute address of a variable
    void PushReference(zcompiler::Operand& o);      // packed string/array reference
    void PushAddressAndSize(zcompiler::Operand& o); // two cells, for Z function arguments
    void PushDescriptor(zcompiler::Operand& o);
    void PushDescriptorOfType(int type);
    using Pusher = void (Impl::*)(zcompiler::Operand&);
    void PushBelow(zcompiler::Operand& lower, Pusher pushLower, zcompiler::Operand& upper,
                   Pusher pushUpper);
    void PushTargetAndValue(zcompiler::Operand& target, zcompiler::Operand& value, Pusher push);
    void Store(zcompiler::Operand& target, zcompiler::Operand& value);
    void AssignString(zcompiler::Operand& target, zcompiler::Operand& value);
    void DropOperand(zcompiler::Operand& o);
    void MarkRead(int symbol);
    void BuiltinByName(const char* name);
    zcompiler::Operand StringLiteral(const std::string& text);
    zcompiler::Operand NewTemp(std::int32_t cells);
    void FixTemp(zcompiler::Operand& temp, std::int32_t cells);
    void FreeTemps();
    std::int32_t OperandCells(const zcompiler::Operand& o) const;

    // Image
    void WriteImage();
    int SlotCount(int type) const;
    int SlotFunction(int type, int slot) const;
    std::int32_t TypeHash(int type);
    std::int32_t StructHash(int nameSymbol);
    std::int32_t FunctionHash(int symbol);
    std::int32_t SymbolHash(int symbol);
    void WriteTypeRecords(std::vector<std::uint8_t>& out, int type, std::vector<bool>& written,
                          std::vector<bool>& modulesNamed);
    void WriteFunctionRecords(std::vector<std::uint8_t>& out, int symbol, int owner,
                              std::vector<bool>& written, std::vector<bool>& modulesNamed);

    // Configuration
    std::string moduleName;   // at most 31 characters, as the image keeps it
    std::string givenName;    // as given, a path perhaps: the listing goes beside it
    const char* source = nullptr;
    int codeLimit = 0;
    ZEnvironment* environment = nullptr;
    TZExtConstTable constants;

    // Reader
    const char* p = nullptr;
    int ch = ' ';
    int line = 1;
    int column = 0;
    int tokenLine = 1;
    int tokenColumn = 0;
    int braceDepth = 0;
    bool lineStart = true;
    int token = 0;
    double tokenValue = 0;
    int tokenRow = 0;
    std::string text;           // identifier, literal or raw piece
    int rawMode = 0;
    char sqlTerminator = ';';
    bool optionBind = false;
    bool optionDeclare = false;
    int tokensSinceError = 2;
    int nesting = 0;
    int pendingToken = 0;
    bool hasPending = false;

    // Code
    std::vector<std::uint8_t> codeBuffer;
    std::int32_t length = 0;
    std::int32_t lastInstruction = -1;
    std::vector<std::int32_t> relocations;
    std::vector<std::int32_t> lineStarts;
    ZCompiledCode image;

    // Tables
    std::vector<zcompiler::Symbol> symbols;
    std::vector<zcompiler::Type> types;
    std::vector<zcompiler::Module> modules;
    std::vector<int> scopes;            // scope marker symbols, innermost last
    int globalScope = 0;                // its entries stay for the image after it closes
    std::vector<int> scopeTails;
    std::int32_t globalCells = 0;
    std::int32_t frameSize = 0;
    std::int32_t frameMax = 0;
    bool local = false;                 // compiling a function body or the main block
    int function = 0;                   // function being compiled (0: main block)
    std::int32_t returnChain = 0;
    bool returnSeen = false;
    bool lastReturn = false;
    std::vector<zcompiler::Loop> loops;
    int structTags = 0;
    std::int32_t largestString = 0;
    zcompiler::Usage usage = zcompiler::Usage::Input;

    struct TempSlot
    {
        std::int32_t cells;
        std::int32_t address;
        bool inUse;
        bool global;
        std::size_t scopeDepth;
    };
    std::vector<TempSlot> temps;

    // Results
    int errorCount = 0;
    std::vector<zcompiler::ErrorText> errors;
    std::vector<zcompiler::ErrorText> warnings;
    std::vector<std::string> errorTexts;
    std::vector<std::string> warningTexts;
    int listingLevel = 0;
    std::FILE* listing = nullptr;
    std::string listingPath;
};
