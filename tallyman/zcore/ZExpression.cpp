// Expressions of Z: operands, operators with constant folding, conditions through jump
// chains, strings through the string built-ins, designators and calls.
#include "TZCompilerImpl.h"

#include <tallyman/ZBuiltinTable.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zcompiler;
using Impl = TZCompiler::Impl;

namespace {

// True when code for the operand has already run, so a value, address or reference lies on the
// stack. Constants, variables and temporaries emit nothing until pushed, which lets PushBelow and
// Arithmetic still choose their order.
bool HasCodeOnStack(OperandKind k)
{
    return k == OperandKind::FrameAddr || k == OperandKind::AbsAddr || k == OperandKind::Value
           || k == OperandKind::StrRef || k == OperandKind::Cond;
}

// A variable, a referenced one, an element or a field: what has an address.
bool HasAddress(OperandKind k)
{
    return k == OperandKind::Local || k == OperandKind::Global || k == OperandKind::Ref
           || k == OperandKind::FrameAddr || k == OperandKind::AbsAddr;
}

}

// Callers ask this before pushing an operand. If it holds, whatever they push next lands above the
// operand, and they may need SWAPD to restore the order.
bool Impl::NeedsCode(const Operand& o) const
{
    return HasCodeOnStack(o.kind);
}

// The type alone does not decide. Select gives a Bound operand type FNumber although it still has
// to be called, so kinds that are not values are excluded one by one.
bool Impl::IsNumber(const Operand& o) const
{
    return o.type == FNumber && o.kind != OperandKind::Function && o.kind != OperandKind::Bound
           && o.kind != OperandKind::TypeName && o.kind != OperandKind::Module
           && o.kind != OperandKind::None;
}

void Impl::MarkRead(int symbol)
{
    // Symbol 0 stands for no variable, which is what Field and Index leave behind once a part has
    // been selected.
    if (symbol <= 0)
        return;
    Symbol& s = SymbolAt(symbol);
    // A variable named as a target or under sizeof and isstruct counts as used without a check,
    // because its present value is not being read.
    if (usage != Usage::Input) {
        s.usage = 3;
        return;
    }
    // Read while nothing has been assigned to it yet.
    if (s.usage <= 1 && s.kind == KVar && !IsStruct(s.type) && s.name[0] != '?') {
        Warning(201, tokenLine, s.name);
        // Staying at 1 keeps the variable below the threshold, so a further read warns again until
        // a store or a pass by reference sets 3.
        s.usage = 1;
        return;
    }
    s.usage = 3;
}

// Brings the operand to a single value on top of the stack and turns it into Value, so a second
// call emits nothing. For FrameAddr and AbsAddr the address is already there and is exchanged for
// the cell's content.
void Impl::PushValue(Operand& o)
{
    switch (o.kind) {
    case OperandKind::Const:
        Literal(o.value);
        break;
    case OperandKind::Local:
        OpInt(ZOp::PUSH, ZOp::PUSH4, o.address);
        break;
    case OperandKind::Global:
        PushGlobalAddress(o.address);
        Op(ZOp::PUSHGC);
        break;
    case OperandKind::Ref:
        OpInt(ZOp::PUSH, ZOp::PUSH4, o.address);
        Op(ZOp::PUSHGC);
        break;
    case OperandKind::FrameAddr:
        Op(ZOp::PUSHC);
        break;
    case OperandKind::AbsAddr:
        Op(ZOp::PUSHGC);
        break;
    case OperandKind::Cond:
        // The last operand of the condition is still untested on the stack, so it joins the false
        // chain first. `a || b` gives: a, JNZD4 to T, b, JZD4 to F, T: push 1, JMP4 to E, F: push
        // 0, E. The outcome is therefore 1 or 0, not the value of a or b.
        if (o.falseChain != 0 || o.trueChain != 0) {
            o.falseChain = JumpForward(ZOp::JZD4, o.falseChain);
            ResolveHere(o.trueChain);
            PushConst(1);
            const std::int32_t end = JumpForward(ZOp::JMP4, 0);
            ResolveHere(o.falseChain);
            PushConst(0);
            ResolveHere(end);
        }
        break;
    default:
        break;
    }
    o.kind = OperandKind::Value;
    // The chains are resolved by now. Leaving them set would let a later user patch the same jumps
    // again.
    o.falseChain = o.trueChain = 0;
}

// Tests the operand as a condition: a jump joins the chain of the outcome `whenTrue` names,
// the other outcome falls through. A condition's own chains are kept.
void Impl::JumpOut(Operand& o, bool whenTrue)
{
    if (o.kind != OperandKind::Cond)
        PushValue(o);   // a value to test, with no chains yet
    o.kind = OperandKind::Cond;
    if (whenTrue)
        o.trueChain = JumpForward(ZOp::JNZD4, o.trueChain);
    else
        o.falseChain = JumpForward(ZOp::JZD4, o.falseChain);
}

Operand Impl::Expression()
{
    const Nesting level(*this);
    return OrLevel();
}

Operand Impl::OrLevel()
{
    return LogicLevel(TOr, &Impl::AndLevel);
}

Operand Impl::AndLevel()
{
    return LogicLevel(TAnd, &Impl::EqualityLevel);
}

// `||` and `&&`, short-circuit: the left operand jumps out through the chain of its outcome
// (true for `||`, false for `&&`) and falls through to the right one, whose chains, or whose
// value still to be tested, continue the condition.
Operand Impl::LogicLevel(int op, Operand (Impl::*operand)())
{
    const bool isOr = op == TOr;
    // The member pointer names the tighter level, so one loop serves both operators and `a || b &&
    // c` reads `b && c` as the right operand.
    Operand left = (this->*operand)();
    while (token == op) {
        NextToken();
        if (!IsNumber(left))
            Error(21);
        JumpOut(left, isOr);
        // Jumps inside the left operand that do not settle the outcome land at the start of the
        // right one. In `(a && b) || c` a false `a` jumps here, to the code of c, while a true `b`
        // leaves through the true chain.
        ResolveHere(isOr ? left.falseChain : left.trueChain);
        Operand right = (this->*operand)();
        if (!IsNumber(right))
            Error(21);
        if (right.kind != OperandKind::Cond)
            PushValue(right);   // a value to test, with no chains
        const std::int32_t rightFalse = right.falseChain;
        const std::int32_t rightTrue = right.trueChain;
        left.kind = OperandKind::Cond;
        left.type = FNumber;
        if (isOr) {
            left.trueChain = JoinChains(left.trueChain, rightTrue);
            // The left operand's false chain was resolved before the right operand, so the right
            // one's chain is the whole false chain now. The true exits of both sides are joined
            // above.
            left.falseChain = rightFalse;
        } else {
            left.falseChain = JoinChains(left.falseChain, rightFalse);
            left.trueChain = rightTrue;
        }
    }
    return left;
}

// The loop folds to the left: each pass replaces `left` with the result so far, and Compare parses
// the right operand itself.
Operand Impl::EqualityLevel()
{
    Operand left = RelationLevel();
    while (token == TEq || token == TNe || token == '=') {
        int op = token;
        // A single `=` is reported and then treated as `==`, so the right operand is still parsed
        // and the rest of the expression stays in step.
        if (op == '=') {
            Error(20);
            op = TEq;
        }
        NextToken();
        Compare(left, op);
    }
    return left;
}

Operand Impl::RelationLevel()
{
    Operand left = AddLevel();
    while (token == '<' || token == '>' || token == TLe || token == TGe) {
        const int op = token;
        NextToken();
        Compare(left, op);
    }
    return left;
}

// left op (next operand of the tighter level).
void Impl::Compare(Operand& left, int op)
{
    // Tells which level the right operand comes from: AddLevel after a relation, RelationLevel
    // after `==` or `!=`. In `a == b < c` the comparison `b < c` is therefore the right operand.
    const bool relation = op == '<' || op == '>' || op == TLe || op == TGe;
    // Strings are compared through the strcmp built-in. The left reference is pushed before the
    // right operand is parsed, so the two arguments reach the stack in source order.
    if (left.kind != OperandKind::Const && left.kind != OperandKind::None && IsString(left.type)) {
        PushReference(left);
        Operand right = relation ? AddLevel() : RelationLevel();
        if (!IsString(right.type)) {
            Error(21);
        } else {
            PushReference(right);
        }
        BuiltinByName("strcmp");
        // strcmp gives 0 for equal strings, so its result already serves as the truth value of
        // `!=`, and `==` is its negation. The relations compare it with 0: `s < t` becomes strcmp,
        // push 0, LSSD.
        if (op == TNe) {
        } else if (op == TEq) {
            Op(ZOp::NOTD);
        } else {
            PushConst(0);
            Op(op == '<' ? ZOp::LSSD : op == TLe ? ZOp::LEQD : op == '>' ? ZOp::GTRD : ZOp::GEQD);
        }
        // A fresh operand drops the symbol, address and type of the left string, which would
        // otherwise mislead later steps such as IsNumber.
        left = Operand{};
        left.kind = OperandKind::Value;
        left.type = FNumber;
        return;
    }
    Arithmetic(left, op);
}

Operand Impl::AddLevel()
{
    Operand left = MulLevel();
    while (token == TPlus || token == TMinus) {
        const int op = token;
        // A `+` after a string is not consumed here, because the loop in Concatenate begins by
        // testing for that token. It takes the whole run of `+` and returns at the first other
        // operator.
        if (op == TPlus && left.kind != OperandKind::Const
            && (IsString(left.type) || left.kind == OperandKind::Temp)) {
            left = Concatenate(left);
            continue;
        }
        NextToken();
        Arithmetic(left, op);
    }
    return left;
}

Operand Impl::MulLevel()
{
    // Operators of one level group from the left: `8 / 4 / 2` folds 8 / 4 to 2 first and then 2 /
    // 2 to 1.
    Operand left = Unary();
    while (token == '*' || token == '/' || token == '%') {
        const int op = token;
        NextToken();
        Arithmetic(left, op);
    }
    return left;
}

// Number operators: folding, identities, then the instruction. The right operand is the
// next operand of the level that binds tighter than op.
void Impl::Arithmetic(Operand& left, int op)
{
    const bool leftConst = left.kind == OperandKind::Const;
    if (!IsNumber(left))
        Error(21);
    // A left operand that is not constant must be pushed before the right one is parsed, since
    // parsing may emit code. A constant is held back, so it can still be folded or dropped by an
    // identity.
    if (!leftConst)
        PushValue(left);
    Operand right;
    switch (op) {
    case '*': case '/': case '%':
        right = Unary();
        break;
    case TPlus: case TMinus:
        right = MulLevel();
        break;
    case '<': case '>': case TLe: case TGe:
        right = AddLevel();
        break;
    // Equality operators end up here and take their right operand from RelationLevel. An operator
    // added to the compiler needs its own case, or it would be parsed at this level too.
    default:
        right = RelationLevel();
        break;
    }
    if (!IsNumber(right)) {
        Error(21);
        // After the error a constant stands in for the bad operand, so the steps below work on a
        // number.
        right = Operand{};
        right.kind = OperandKind::Const;
    }
    const bool rightConst = right.kind == OperandKind::Const;
    // Both sides are known, so no instruction is emitted and the result stays a constant for the
    // next operator. The arithmetic is in double: `7 / 2` folds to 3.5.
    if (leftConst && rightConst) {
        const double a = left.value;
        const double b = right.value;
        double v = 0;
        switch (op) {
        case TPlus: v = a + b; break;
        case TMinus: v = a - b; break;
        case '*': v = a * b; break;
        case '/': v = a / b; break;
        // The result of fmod has the sign of the dividend, so `-7 % 3` folds to -1.
        case '%': v = std::fmod(a, b); break;
        case TEq: v = a == b; break;
        case TNe: v = a != b; break;
        case '<': v = a < b; break;
        case TLe: v = a <= b; break;
        case '>': v = a > b; break;
        default: v = a >= b; break;
        }
        left.kind = OperandKind::Const;
        left.value = v;
        left.type = FNumber;
        return;
    }
    // Identities that need no instruction.
    if (rightConst) {
        const double b = right.value;
        // The left value is already on the stack and is the result as it stands: `x + 0`, `x - 0`,
        // `x * 1` and `x / 1` emit nothing more.
        if (((op == TPlus || op == TMinus) && b == 0) || ((op == '*' || op == '/') && b == 1)) {
            left.kind = OperandKind::Value;
            return;
        }
        if (op == TNe && b == 0) {
            left.kind = OperandKind::Value;
            return;
        }
        // `x == 0` is the logical not of x, which saves the literal and the comparison.
        if (op == TEq && b == 0) {
            Op(ZOp::NOTD);
            left.kind = OperandKind::Value;
            return;
        }
    }
    // From here to the general case the constant is on the left and has not been pushed. The
    // identities leave it out altogether.
    if (leftConst) {
        const double a = left.value;
        if ((op == TPlus && a == 0) || (op == '*' && a == 1) || (op == TNe && a == 0)) {
            PushValue(right);
            left = right;
            left.kind = OperandKind::Value;
            return;
        }
        if (op == TEq && a == 0) {
            PushValue(right);
            Op(ZOp::NOTD);
            left.kind = OperandKind::Value;
            left.type = FNumber;
            return;
        }
        // `0 - x` becomes a negation of x, with no literal and no SUBD.
        if (op == TMinus && a == 0) {
            PushValue(right);
            Op(ZOp::NEGD);
            left.kind = OperandKind::Value;
            left.type = FNumber;
            return;
        }
        // The code of the right operand has already run, so the constant can only go above it. `10
        // - a[i]` emits the element's value, 10, SWAPD, SUBD. The operators `+`, `*`, `==` and
        // `!=` give the same result in either order and skip the swap. With a plain variable, as
        // in `10 - n`, the constant is pushed first and no swap is needed.
        if (NeedsCode(right)) {
            PushValue(right);
            Literal(a);
            if (op != TPlus && op != '*' && op != TEq && op != TNe)
                Op(ZOp::SWAPD);
        } else {
            Literal(a);
            PushValue(right);
        }
    } else {
        PushValue(right);
    }
    ZOp instruction = ZOp::ADDD;
    switch (op) {
    case TPlus: instruction = ZOp::ADDD; break;
    case TMinus: instruction = ZOp::SUBD; break;
    case '*': instruction = ZOp::MULD; break;
    case '/': instruction = ZOp::DIVD; break;
    case '%': instruction = ZOp::MODD; break;
    case TEq: instruction = ZOp::EQLD; break;
    case TNe: instruction = ZOp::NEQD; break;
    case '<': instruction = ZOp::LSSD; break;
    case TLe: instruction = ZOp::LEQD; break;
    case '>': instruction = ZOp::GTRD; break;
    default: instruction = ZOp::GEQD; break;
    }
    Op(instruction);
    // Clears what the left operand carried before, such as its symbol or constant value, since the
    // result is a new value on the stack.
    left = Operand{};
    left.kind = OperandKind::Value;
    left.type = FNumber;
}

Operand Impl::Unary()
{
    // The operand of a sign or `!` is another Unary, so `!a == b` means `(!a) == b` and `- -3`
    // nests to 3.
    if (token == TMinus || token == TNot || token == TPlus) {
        const Nesting level(*this);
        const int op = token;
        NextToken();
        Operand o = Unary();
        if (!IsNumber(o)) {
            Error(21);
            return o;
        }
        if (op == TPlus)
            return o;
        if (o.kind == OperandKind::Const) {
            // A constant is changed in place and emits nothing, so `-3` can still take part in
            // folding and serve as a constant index.
            o.value = op == TMinus ? -o.value : (o.value == 0 ? 1 : 0);
            return o;
        }
        // PushValue also turns a condition's jump chains into 1 or 0, so that NOTD and NEGD find
        // one value on the stack.
        PushValue(o);
        Op(op == TMinus ? ZOp::NEGD : ZOp::NOTD);
        return o;
    }
    return Factor();
}

Operand Impl::Factor()
{
    Operand o;
    switch (token) {
    case TNumber:
        o.kind = OperandKind::Const;
        o.value = tokenValue;
        NextToken();
        return o;
    case TString: {
        // The literal is copied before NextToken moves the scanner on to the following token.
        const std::string literal = text;
        NextToken();
        return StringLiteral(literal);
    }
    case TLParen:
        NextToken();
        // The operand comes back unchanged, with its jump chains, so `(a && b) || c` continues the
        // same condition instead of first making a 1 or 0.
        o = Expression();
        Expect(')', 16);
        return o;
    case TSizeof:
        return SizeofOperand();
    case TIsstruct:
        return IsstructOperand();
    case TBuiltin1:
    case TBuiltin2:
        return BuiltinCall(token == TBuiltin1 ? 1 : 2, tokenRow);
    case TIdent: {
        // Name and position are kept because Designator moves past them, and NotAFunction needs
        // them to report the error at the name.
        const std::string name = text;
        const int line = tokenLine;
        const int column = tokenColumn;
        o = Designator();
        if (o.kind == OperandKind::Function || o.kind == OperandKind::Bound)
            return Call(o);
        if (token == TLParen) {
            NotAFunction(name, line, column);
            o = Operand{};
            o.kind = OperandKind::Const;
        }
        return o;
    }
    default:
        Error(24);
        // Skips to a token from TLParen upwards, a semicolon or the end. The caller then goes on
        // with the constant 0 as its operand.
        while (token < TLParen && token != TEnd && token != TSemicolon)
            NextToken();
        o.kind = OperandKind::Const;
        o.value = 0;
        return o;
    }
}

// A name that is called but is no function: reported, and its argument list skipped.
void Impl::NotAFunction(const std::string& name, int line, int column)
{
    // The scanner already stands on the opening parenthesis, so the name and its position are put
    // back for the error message.
    text = name;
    tokenLine = line;
    tokenColumn = column;
    Error(2);
    int depth = 0;
    // The first pass counts the opening parenthesis, so the loop ends just after its partner.
    // `x(1, (2))` takes the depth through 1, 2, 1, 0. A semicolon or the end of the text stops it
    // when the list is not closed.
    do {
        if (token == TLParen)
            ++depth;
        else if (token == ')')
            --depth;
        NextToken();
    } while (depth > 0 && token != TSemicolon && token != TEnd);
}

// Turns a symbol into an operand without emitting code. Addresses stay compile-time numbers, so
// Select can still add offsets to them.
Operand Impl::NameOperand(int s)
{
    Operand o;
    const Symbol& sym = SymbolAt(s);
    o.symbol = s;
    o.type = sym.type;
    switch (sym.kind) {
    case KConst:
        // A named constant becomes its value, so it folds like a literal.
        o.kind = OperandKind::Const;
        o.value = sym.value;
        o.type = FNumber;
        SymbolAt(s).usage = 3;
        SymbolAt(s).used = true;
        break;
    case KVar:
        // Level 0 variables are reached by global address, those of deeper levels by an address
        // relative to the frame.
        o.kind = sym.level == 0 ? OperandKind::Global : OperandKind::Local;
        o.address = sym.address;
        break;
    case KRefParam:
        // The cell at this address holds the address of the caller's variable. The cell after it
        // holds the size for an array or string, or the descriptor for a struct, which is why
        // other methods read `address + 1`.
        o.kind = OperandKind::Ref;
        o.address = sym.address;
        o.sizeUnknown = sym.sizeUnknown;
        break;
    case KTypeName:
        o.kind = OperandKind::TypeName;
        break;
    case KFunction:
        o.kind = OperandKind::Function;
        SymbolAt(s).usage = 3;
        SymbolAt(s).used = true;
        break;
    case KModule:
        o.kind = OperandKind::Module;
        break;
    default:
        o.kind = OperandKind::Const;
        o.type = FNumber;
        break;
    }
    return o;
}

Operand Impl::Designator()
{
    int s = Lookup(text.c_str());
    if (s < 0) {
        Error(11);
        // An unknown name is reported and declared as a number variable, so the rest of the
        // expression has a symbol to work with.
        s = DeclareNumberVariable(text.c_str());
    }
    NextToken();
    Operand o = NameOperand(s);
    // The check for a read before assignment is made for a variable used whole. When a selector
    // follows, Select and Index mark the variable as used themselves, without the warning.
    if (o.kind == OperandKind::Local || o.kind == OperandKind::Global
        || o.kind == OperandKind::Ref)
        if (token != '.' && token != '[')
            MarkRead(s);
    Select(o);
    return o;
}

// Applies the selectors from left to right, and each pass replaces the operand with the selected
// part. On an error it returns with an operand the caller can still use.
void Impl::Select(Operand& o)
{
    while (token == '.' || token == '[') {
        if (o.kind == OperandKind::Bound) {
            Error(51);
            return;
        }
        if (token == '[') {
            Index(o);
            continue;
        }
        NextToken();
        if (token != TIdent) {
            Error(4);
            return;
        }
        if (o.kind == OperandKind::Module) {
            int item = -1;
            // Walks the module's symbols and accepts exported names, comparing at most 31
            // characters. The loop does not stop at a match, so the last match in the list wins.
            for (int i = SymbolAt(o.symbol).first; i != 0; i = SymbolAt(i).next)
                if (std::strncmp(SymbolAt(i).name, text.c_str(), 31) == 0
                    && SymbolAt(i).exported != 0)
                    item = i;
            if (item < 0) {
                Error(11);
                NextToken();
                o = Operand{};
                o.kind = OperandKind::Const;
                return;
            }
            SymbolAt(item).used = true;
            NextToken();
            // The item replaces the module operand and the loop goes on, so further selectors
            // apply to the item itself.
            o = NameOperand(item);
            continue;
        }
        if (o.kind == OperandKind::Local || o.kind == OperandKind::Global
            || o.kind == OperandKind::Ref)
            SymbolAt(o.symbol).usage = 3;
        if (!IsStruct(o.type)) {
            Error(46);
            NextToken();
            return;
        }
        const bool foreign = TypeAt(o.type).module != 0;
        const int member = FindMember(o.type, text.c_str(), foreign);
        if (member < 0) {
            Error(47);
            NextToken();
            return;
        }
        NextToken();
        if (SymbolAt(member).kind == KBound) {
            // The result cell, then the receiver by reference: address and descriptor.
            Op(ZOp::DUPD);
            Operand receiver = o;
            if (o.kind == OperandKind::FrameAddr || o.kind == OperandKind::AbsAddr) {
                // DUPD copied the address: the lower copy is the result cell.
            }
            // The address is pushed through a copy, because PushAddress changes the kind to Value
            // and the tests below still need the original kind.
            PushAddress(receiver);
            // A reference parameter passes on the descriptor it received, so the function sees the
            // variable's run-time type. Otherwise the declared type supplies the descriptor.
            if (o.kind == OperandKind::Ref)
                OpInt(ZOp::PUSH, ZOp::PUSH4, o.address + 1);
            else
                PushDescriptorOfType(o.type);
            Operand bound;
            bound.kind = OperandKind::Bound;
            bound.symbol = member;
            bound.type = FNumber;
            // A nonzero receiver symbol tells Call that the receiver was a reference parameter,
            // whose descriptor cell is at `address + 1`.
            bound.receiverSymbol = o.kind == OperandKind::Ref ? o.symbol : 0;
            bound.address = o.address;
            bound.receiverType = o.type;
            SymbolAt(member).used = true;
            o = bound;
            continue;
        }
        Field(o, member);
    }
}

// A field or an element at a constant offset: added at compile time to a variable's address,
// else to the address on the stack.
void Impl::AddOffset(Operand& o, std::int32_t offset)
{
    switch (o.kind) {
    case OperandKind::Local:
    case OperandKind::Global:
        // No code is needed: a field at offset 2 of a local variable at address 10 is simply the
        // local at address 12.
        o.address += offset;
        return;
    case OperandKind::Ref:
        // The address is known only at run time, so it is loaded here and the offset is added to
        // it by code.
        OpInt(ZOp::PUSH, ZOp::PUSH4, o.address);
        o.kind = OperandKind::AbsAddr;
        break;
    default:
        break;
    }
    if (offset != 0) {
        PushConst(offset);
        Op(ZOp::ADDD);
    }
}

void Impl::Field(Operand& o, int member)
{
    const Symbol& f = SymbolAt(member);
    AddOffset(o, f.address);
    o.type = f.type;
    // A field has its own declared size, even inside a variable whose size is not known. Clearing
    // the symbol keeps a later store from marking the whole variable as assigned.
    o.sizeUnknown = false;
    o.symbol = 0;
}

void Impl::Index(Operand& o)
{
    NextToken();
    // The type is copied, not referenced, because the index expression may add types while it is
    // parsed, as a string literal does through StringType.
    const Type array = TypeAt(o.type);
    const bool isArray = array.form == FArray && HasAddress(o.kind);
    if (!isArray)
        Error(3);
    if (o.symbol > 0)
        SymbolAt(o.symbol).usage = 3;
    const Usage saved = usage;
    // The index is read even when the element is assigned to: in `a[i] = 1` the variable i must
    // already have a value. The outer usage is restored afterwards.
    usage = Usage::Input;
    Operand index = Expression();
    usage = saved;
    Expect(']', 9);
    // The return waits until the index and its bracket have been parsed, so an error on the name
    // leaves the scanner in the right place.
    if (!isArray)
        return;
    const int element = array.element;
    const std::int32_t s = TypeAt(element).size;
    // An open array's count is known only at run time: a constant index into it is checked
    // there like a computed one, so that it cannot reach the caller's other variables.
    const bool openArray = o.kind == OperandKind::Ref && o.sizeUnknown;
    if (index.kind == OperandKind::Const && openArray
        && (!IsWhole(index.value) || index.value < 0))
        Error(34);
    if (index.kind == OperandKind::Const && !openArray) {
        std::int32_t offset = 0;
        // A constant index is checked here and costs no run-time check. With elements of 3 cells,
        // `a[2]` adds an offset of 6. After error 34 the offset stays 0.
        if (!IsWhole(index.value) || index.value < 0 || index.value >= array.count)
            Error(34);
        else
            offset = static_cast<std::int32_t>(index.value) * s;
        AddOffset(o, offset);
    } else {
        if (!IsNumber(index))
            Error(21);
        PushValue(index);
        if (openArray) {
            // CHKD takes the limit from the stack, so the index is duplicated to survive the
            // check. The size cell counts cells and is divided by the element size: 12 cells with
            // elements of 3 give a limit of 4 elements.
            Op(ZOp::DUPD);
            OpInt(ZOp::PUSH, ZOp::PUSH4, o.address + 1);
            if (s > 1) {
                PushConst(s);
                Op(ZOp::DIVD);
            }
            Op(ZOp::CHKD);
        } else {
            Op4(ZOp::CHK4, array.count);
        }
        // Scaling comes after the check, since the limit counts elements and not cells.
        if (s > 1) {
            PushConst(s);
            Op(ZOp::MULD);
        }
        // Adds the start of the array and records what kind of address results. For a local array
        // at 20 with elements of 3 cells, index 2 gives 6 + 20 = 26, still relative to the frame.
        switch (o.kind) {
        case OperandKind::Local:
            PushConst(o.address);
            Op(ZOp::ADDD);
            o.kind = OperandKind::FrameAddr;
            break;
        case OperandKind::Global:
            PushGlobalAddress(o.address);
            Op(ZOp::ADDD);
            o.kind = OperandKind::AbsAddr;
            break;
        case OperandKind::Ref:
            OpInt(ZOp::PUSH, ZOp::PUSH4, o.address);
            Op(ZOp::ADDD);
            o.kind = OperandKind::AbsAddr;
            break;
        default:
            // The start address was already on the stack below the index, so one addition is
            // enough and the kind stays the same.
            Op(ZOp::ADDD);
            break;
        }
    }
    o.type = element;
    o.sizeUnknown = false;
    o.symbol = 0;
}

// Leaves an absolute address on the stack, adding the frame base with ADDB where the address is
// relative to it. The kind becomes Value, so a caller that needs the old kind or address must save
// it first.
void Impl::PushAddress(Operand& o)
{
    switch (o.kind) {
    case OperandKind::Local:
        PushConst(o.address);
        Op(ZOp::ADDB);
        break;
    case OperandKind::Global:
        PushGlobalAddress(o.address);
        break;
    case OperandKind::Ref:
        OpInt(ZOp::PUSH, ZOp::PUSH4, o.address);
        break;
    case OperandKind::FrameAddr:
        Op(ZOp::ADDB);
        break;
    default:
        break;
    }
    o.kind = OperandKind::Value;
}

std::int32_t Impl::OperandCells(const Operand& o) const
{
    // The type of an open temporary is provisional, so its size comes from the running estimate.
    if (o.kind == OperandKind::Temp)
        return o.estimate;
    return TypeAt(o.type).size;
}

// Packs address and size into one reference cell with PUSHVC. Since it takes a single cell,
// callers can move it with SWAPD.
void Impl::PushReference(Operand& o)
{
    if (o.kind == OperandKind::StrRef)
        return;
    if (o.kind == OperandKind::Temp) {
        // The temporary's address and size stay open until it is chosen.
        if (local) {
            // The operands are left blank and linked into the temporary's chains, and FixTemp
            // fills them in. The kind stays Temp, so the reference can be pushed again for the
            // next strcat.
            o.addressChain = JumpForward(ZOp::PUSHA4, o.addressChain);
            Op(ZOp::ADDB);
        } else {
            relocations.push_back(Here());
            o.addressChain = JumpForward(ZOp::PUSHA4, o.addressChain);
        }
        o.sizeChain = JumpForward(ZOp::PUSHA4, o.sizeChain);
        Op(ZOp::PUSHVC);
        return;
    }
    // Kind, address and size are read before PushAddress overwrites the kind.
    const bool reference = o.kind == OperandKind::Ref;
    const std::int32_t address = o.address;
    const std::int32_t size = TypeAt(o.type).size;
    PushAddress(o);
    if (reference)
        OpInt(ZOp::PUSH, ZOp::PUSH4, address + 1);
    else
        PushConst(size);
    Op(ZOp::PUSHVC);
    o.kind = OperandKind::StrRef;
}

// Pushes the two as separate cells, the layout a reference parameter reads at its address and the
// one after it. It leaves two cells, so SWAPD cannot move the pair and it does not suit PushBelow.
void Impl::PushAddressAndSize(Operand& o)
{
    const bool reference = o.kind == OperandKind::Ref;
    const std::int32_t address = o.address;
    const std::int32_t size = TypeAt(o.type).size;
    PushAddress(o);
    if (reference)
        OpInt(ZOp::PUSH, ZOp::PUSH4, address + 1);
    else
        PushConst(size);
}

void Impl::PushDescriptorOfType(int type)
{
    Type& t = TypeAt(type);
    // A type of this module has a known descriptor cell. For another module's type the address is
    // left open in the type's chain. Either way the cell's content, the descriptor, is what
    // remains on the stack.
    if (t.module == 0) {
        PushGlobalAddress(t.descriptorCell);
    } else {
        t.descriptorChain = JumpForward(ZOp::PUSHA4, t.descriptorChain);
        SymbolAt(t.nameSymbol).used = true;
    }
    Op(ZOp::PUSHGC);
}

void Impl::PushDescriptor(Operand& o)
{
    PushDescriptorOfType(o.type);
}

// `lower`, which has no code on the stack, below `upper`; an `upper` whose code has run is
// on the stack already, and is pushed first and swapped under.
void Impl::PushBelow(Operand& lower, Pusher pushLower, Operand& upper, Pusher pushUpper)
{
    // Both pushers must leave exactly one cell, because SWAPD exchanges just the top two.
    if (NeedsCode(upper)) {
        (this->*pushUpper)(upper);
        (this->*pushLower)(lower);
        Op(ZOp::SWAPD);
    } else {
        (this->*pushLower)(lower);
        (this->*pushUpper)(upper);
    }
}

// The target's address or reference below the value's, for a copy. Either may be on the
// stack already, the value above the target: each is swapped to the top to be pushed.
void Impl::PushTargetAndValue(Operand& target, Operand& value, Pusher push)
{
    // With both on the stack the order goes from target, value to value, target, where the target
    // is converted on top, and then back to target, value for converting the value. If just the
    // value is there, the target is pushed above it and swapped under.
    if (NeedsCode(value)) {
        if (NeedsCode(target))
            Op(ZOp::SWAPD);
        (this->*push)(target);
        Op(ZOp::SWAPD);
    } else {
        (this->*push)(target);
    }
    (this->*push)(value);
}

void Impl::DropOperand(Operand& o)
{
    if (NeedsCode(o)) {
        // A condition may still have open jumps. PushValue closes them and leaves one cell, so a
        // single DROPD restores the stack.
        PushValue(o);
        Op(ZOp::DROPD);
    }
}

// Emits a call of a built-in from the first table: the opcode and the row as one byte. The
// arguments must be on the stack already, and the result is left there for the caller to use or
// drop.
void Impl::BuiltinByName(const char* name)
{
    const int row = zbuiltin::FindRow(zbuiltin::Table1(), zbuiltin::Table1Size(), name);
    Need(2);
    lastInstruction = length;
    Byte(static_cast<int>(ZOp::BCAL));
    Byte(row);
    ListInstruction(lastInstruction);
}

Operand Impl::StringLiteral(const std::string& literal)
{
    // The extra byte is the closing zero: a literal of five characters asks for 6 bytes.
    const int type = StringType(static_cast<std::int32_t>(literal.size()) + 1);
    const std::int32_t cells = TypeAt(type).size;
    const std::int32_t address = local ? AllocateLocal(cells) : AllocateGlobal(cells);
    // The block covers whole cells of 8 bytes and starts out zeroed, so copying the characters
    // leaves the terminator and the padding in place.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(cells) * 8, 0);
    std::memcpy(block.data(), literal.data(), literal.size());
    Alit(block, address, !local);
    const int s = NewSymbol("?lit", KConst, type);
    SymbolAt(s).address = address;
    Operand o;
    // The literal now behaves like an ordinary string variable, so it goes through the same
    // pushing code as one.
    o.kind = local ? OperandKind::Local : OperandKind::Global;
    o.type = type;
    o.address = address;
    return o;
}

// No storage is reserved yet. The operand collects its uses in chains until FixTemp picks a slot,
// when the needed size is known.
Operand Impl::NewTemp(std::int32_t cells)
{
    Operand o;
    o.kind = OperandKind::Temp;
    o.type = StringType(std::max(1, cells) * 8);
    o.estimate = cells;
    return o;
}

// Chooses the temporary: a free one of exactly that size, else the smallest larger, else new.
void Impl::FixTemp(Operand& temp, std::int32_t cells)
{
    if (temp.kind != OperandKind::Temp)
        return;
    cells = std::max(cells, 1);
    TempSlot* best = nullptr;
    // The smallest free slot that fits wins, with an exact one as the best case: for 5 cells among
    // slots of 4, 10 and 6 the choice is 6. The slot must also be in the same storage, frame or
    // global, as the current code.
    for (TempSlot& slot : temps)
        if (!slot.inUse && slot.global == !local && slot.cells >= cells
            && (best == nullptr || slot.cells < best->cells))
            best = &slot;
    if (best == nullptr) {
        const std::int32_t address = local ? AllocateLocal(cells) : AllocateGlobal(cells);
        // The scope depth is stored with the slot so that FreeTemps can drop it when that scope
        // has closed.
        temps.push_back({cells, address, false, !local, scopes.size()});
        best = &temps.back();
    }
    best->inUse = true;
    // Fills the address and size into the references emitted so far. The slot's real size is used,
    // which may be larger than the size asked for.
    Resolve(temp.addressChain, best->address);
    Resolve(temp.sizeChain, best->cells);
    temp.addressChain = temp.sizeChain = 0;
    temp.kind = local ? OperandKind::Local : OperandKind::Global;
    temp.address = best->address;
    temp.type = StringType(best->cells * 8);
}

// Makes the slots available again. It may run only when no operand refers to a chosen slot any
// more, because the next FixTemp can hand the same cells out.
void Impl::FreeTemps()
{
    for (auto it = temps.begin(); it != temps.end();) {
        // Drops slots whose scope has closed, and global slots once local code is being compiled,
        // since FixTemp would not choose them there.
        if (it->scopeDepth > scopes.size() || (it->global == local && local)) {
            it = temps.erase(it);
            continue;
        }
        it->inUse = false;
        ++it;
    }
}

// A chain of + on a string: copied into a temporary, every further operand appended.
Operand Impl::Concatenate(Operand left)
{
    Operand temp;
    std::int32_t estimate = 0;
    bool unknown = false;
    // A left operand that is itself a concatenation keeps its temporary and is extended, without a
    // second copy.
    if (left.kind == OperandKind::Temp) {
        temp = left;
        estimate = left.estimate;
    } else {
        temp = NewTemp(0);
        estimate = OperandCells(left);
        unknown = left.sizeUnknown;
        PushBelow(temp, &Impl::PushReference, left, &Impl::PushReference);
        BuiltinByName("strcpy");
        Op(ZOp::DROPD);
    }
    while (token == TPlus) {
        NextToken();
        // The operand comes from MulLevel, so `s + 2 * n` appends the product as one number.
        Operand right = MulLevel();
        if (IsNumber(right)) {
            // The estimate counts cells, with 20 allowed for a number. A string of 10 cells, a
            // number and a string of 5 cells come to 35.
            estimate += 20;
            PushBelow(temp, &Impl::PushReference, right, &Impl::PushValue);
            BuiltinByName("strcat_n");
        } else if (IsString(right.type) || right.kind == OperandKind::Temp) {
            // A concatenation in parentheses on the right must get its slot now, so that its
            // content can be appended like that of a variable. The outer temporary stays open.
            if (right.kind == OperandKind::Temp)
                FixTemp(right, right.estimate);
            estimate += OperandCells(right);
            unknown = unknown || right.sizeUnknown;
            PushBelow(temp, &Impl::PushReference, right, &Impl::PushReference);
            BuiltinByName("strcat");
        } else {
            Error(21);
            // No built-in was called for this operand, so there is no result to drop.
            continue;
        }
        Op(ZOp::DROPD);
    }
    // A string parameter of unknown size cannot be counted, so a wide margin is taken: an estimate
    // of 500 becomes 8000, and 7500 becomes 8500.
    if (unknown)
        estimate = std::max(estimate + 1000, 8000);
    if (estimate < 1)
        estimate = largestString >= 1000 ? largestString : 8000;
    temp.estimate = estimate;
    // The slot is still open here. An assignment sizes it by its target, while argument passing
    // sizes it by this estimate.
    temp.kind = OperandKind::Temp;
    return temp;
}

void Impl::AssignString(Operand& target, Operand& value)
{
    // Noted before the pushes below, which change the kinds of the operands.
    const bool targetOnStack = NeedsCode(target);
    if (value.kind == OperandKind::Temp)
        FixTemp(value, OperandCells(target));
    // numstr takes the number below the target reference, the reverse of strcpy. A target address
    // that is already on the stack lies under the value and is therefore swapped up first.
    if (IsNumber(value)) {
        PushValue(value);
        if (targetOnStack)
            Op(ZOp::SWAPD);
        PushReference(target);
        BuiltinByName("numstr");
        Op(ZOp::DROPD);
        return;
    }
    if (!IsString(value.type)) {
        Error(48);
        return;
    }
    PushTargetAndValue(target, value, &Impl::PushReference);
    BuiltinByName("strcpy");
    Op(ZOp::DROPD);
}

void Impl::Store(Operand& target, Operand& value)
{
    // The kind is saved because the pushing methods change it in the operand.
    const OperandKind k = target.kind;
    if (!HasAddress(k)) {
        Error(25);
        return;
    }
    // From here on the variable counts as assigned, so reading it no longer gives warning 201. A
    // selected part carries symbol 0 and skips this.
    if (target.symbol > 0)
        SymbolAt(target.symbol).usage = 3;
    if (IsString(target.type)) {
        AssignString(target, value);
        return;
    }
    if (target.type == FNumber) {
        if (!IsNumber(value)) {
            Error(48);
            return;
        }
        switch (k) {
        case OperandKind::Local:
            PushValue(value);
            OpInt(ZOp::POPD, ZOp::POPD4, target.address);
            break;
        case OperandKind::Global:
        case OperandKind::Ref:
            // POPGC needs the address below the value, and the value's code may already have run,
            // so PushBelow sorts out the order.
            PushBelow(target, &Impl::PushAddress, value, &Impl::PushValue);
            Op(ZOp::POPGC);
            break;
        case OperandKind::FrameAddr:
            // The target's address went on the stack when its index was evaluated, before the
            // value, so pushing the value completes the pair.
            PushValue(value);
            Op(ZOp::POPDC);
            break;
        default:
            PushValue(value);
            Op(ZOp::POPGC);
            break;
        }
        return;
    }
    // Arrays and structs: whole copies.
    const Type& t = TypeAt(target.type);
    // A struct may receive one that extends it. The target's size is copied, so the added fields
    // are left behind. Arrays must have the very same type.
    const bool compatible = t.form == FStruct
                                ? (IsStruct(value.type) && Extends(value.type, target.type))
                                : value.type == target.type;
    if (!compatible || value.kind == OperandKind::Const) {
        Error(48);
        return;
    }
    const std::int32_t size = t.size;
    // Both addresses are fixed within the frame, so they go into the instruction itself: one
    // opcode byte and three words of four bytes make the 13.
    if (k == OperandKind::Local && value.kind == OperandKind::Local) {
        Need(13);
        lastInstruction = length;
        Byte(static_cast<int>(ZOp::AMOVE));
        Word32(target.address);
        Word32(value.address);
        Word32(size);
        ListInstruction(lastInstruction);
        return;
    }
    PushTargetAndValue(target, value, &Impl::PushAddress);
    PushConst(size);
    Op(ZOp::AMOVG);
}

Operand Impl::Call(Operand callee)
{
    const int f = callee.symbol;
    const bool bound = callee.kind == OperandKind::Bound;
    // Makes the cell for the result below the arguments. For a bound function Select has already
    // done so.
    if (!bound)
        Op(ZOp::DUPD);
    if (token == TLParen)
        NextToken();
    int param = SymbolAt(f).first;
    if (bound && param != 0)
        param = SymbolAt(param).next;   // the receiver is pushed
    int given = 0;
    bool countError = false;
    while (token != ')' && token != TEnd) {
        // An argument beyond the last parameter is parsed like a number, so the scanner stays in
        // step. It is not pushed, and the count is reported after the list.
        const int kind = param != 0 ? SymbolAt(param).kind : KVar;
        const int ptype = param != 0 ? SymbolAt(param).type : FNumber;
        // Set again for each argument, because a call nested in the previous one leaves the usage
        // at Input. A variable passed by reference may still be unassigned.
        usage = kind == KRefParam ? Usage::Target : Usage::Input;
        Operand arg = Expression();
        ++given;
        if (param == 0) {
            countError = true;
        } else if (kind == KVar) {
            if (!IsNumber(arg))
                Error(33);
            PushValue(arg);
        } else if (ptype == FNumber) {
            PushNumberReference(arg);
        } else if (IsStruct(ptype)) {
            if (!IsStruct(arg.type) || !Extends(arg.type, ptype)) {
                Error(33);
                PushAddress(arg);
            } else {
                // Saved before PushAddress changes the operand. A reference parameter hands on the
                // descriptor it was given, so the callee sees the run-time type.
                const bool isRef = arg.kind == OperandKind::Ref;
                const std::int32_t at = arg.address;
                const int argType = arg.type;
                PushAddress(arg);
                if (isRef)
                    OpInt(ZOp::PUSH, ZOp::PUSH4, at + 1);
                else
                    PushDescriptorOfType(argType);
            }
        } else {
            if (arg.kind == OperandKind::Temp)
                FixTemp(arg, arg.estimate);
            const Type& pt = TypeAt(ptype);
            const Type& at = TypeAt(arg.type);
            const bool open = SymbolAt(param).sizeUnknown;
            // The element types must agree. The counts must agree too, unless the parameter is
            // open or a string, whose size travels with it in the second cell.
            bool ok = at.form == FArray && at.element == pt.element;
            if (ok && !open && !IsString(ptype))
                ok = at.count == pt.count;
            if (ok && IsString(ptype))
                ok = IsString(arg.type);
            if (!ok)
                Error(33);
            PushAddressAndSize(arg);
        }
        if (param != 0)
            param = SymbolAt(param).next;
        if (token == ',') {
            NextToken();
            if (token == ')')
                Error(33);
        } else {
            break;
        }
    }
    Expect(')', 16);
    if (countError || param != 0)
        Error(29);
    Symbol& fs = SymbolAt(f);
    if (bound) {
        // The descriptor is pushed once more, above the arguments, to find the function. For a
        // reference it is the run-time one, so an extending type's own function gets called.
        if (callee.receiverSymbol != 0)
            OpInt(ZOp::PUSH, ZOp::PUSH4, callee.address + 1);
        else
            PushDescriptorOfType(callee.receiverType);
        // Entries of bound functions lie below the descriptor's address: level 0 is found 1 before
        // it, level 2 is found 3 before it.
        PushConst(fs.level + 1);
        Op(ZOp::SUBD);
        Op(ZOp::PUSHP);
        Op(ZOp::CALLGC);
    } else if (fs.module != 0) {
        // The 9 bytes are the opcode and two words. The second word holds the previous call site
        // and the symbol then points to this one, which links the calls of this function into a
        // list.
        Need(9);
        lastInstruction = length;
        const std::int32_t site = length;
        Byte(static_cast<int>(ZOp::CALLG));
        Word32(0);
        Word32(fs.chain);
        fs.chain = site;
        ListInstruction(site, fs.name);
    } else if (fs.defined) {
        Op4(ZOp::CALL4, fs.address, fs.name);
    } else {
        // The function has no address yet, so the call joins a chain kept in its symbol.
        fs.chain = JumpForward(ZOp::CALL4, fs.chain, fs.name);
    }
    Operand result;
    result.kind = OperandKind::Value;
    result.type = FNumber;
    usage = Usage::Input;
    return result;
}

// How an argument of a variable list passes: by its own type, numbers by value in a list
// of values and by address in a list of references; -1 when it cannot pass.
int Impl::VariableArgumentCode(const Operand& arg, int kind) const
{
    if (IsNumber(arg)) {
        if (kind == zbuiltin::Values)
            return zbuiltin::Number;
        // In a list of kind TextReferences a plain number has no code and gives -1.
        return kind == zbuiltin::References ? zbuiltin::NumberReference : -1;
    }
    if (IsString(arg.type) || IsStringArray(arg.type) || arg.kind == OperandKind::Temp)
        return zbuiltin::String;
    return IsNumberArray(arg.type) ? zbuiltin::NumberArray : -1;
}

// A number passed by reference: its address, error 33 when it has none.
void Impl::PushNumberReference(Operand& o)
{
    if (!HasAddress(o.kind) || o.type != FNumber)
        Error(33);
    PushAddress(o);
}

void Impl::PushArgument(Operand& o, int code)
{
    switch (code) {
    case zbuiltin::Number:
        if (!IsNumber(o))
            Error(33);
        PushValue(o);
        break;
    case zbuiltin::NumberReference:
        PushNumberReference(o);
        break;
    default: {
        // There is no target to size the temporary by, so its own estimate decides. This comes
        // before the checks because it turns the operand into a variable.
        if (o.kind == OperandKind::Temp)
            FixTemp(o, o.estimate);
        const bool ok = code == zbuiltin::String ? (IsString(o.type) || IsStringArray(o.type))
                                                 : IsNumberArray(o.type);
        if (!ok || o.kind == OperandKind::Const) {
            Error(33);
            // Even after an error one cell is left on the stack, as a correct argument would
            // leave.
            if (NeedsCode(o))
                PushValue(o);
            else
                PushConst(0);
            break;
        }
        PushReference(o);
        break;
    }
    }
}

Operand Impl::BuiltinCall(int table, int row)
{
    const ZBuiltinRow* rows = table == 1 ? zbuiltin::Table1() : zbuiltin::Table2();
    const int size = table == 1 ? zbuiltin::Table1Size() : zbuiltin::Table2Size();
    const ZBuiltinRow& r = rows[row];
    const int kind = r.Kind();
    const int count = r.Count();
    if (count > 8)
        Error(41);
    NextToken();
    if (token != TLParen)
        Error(26);
    else
        NextToken();
    int given = 0;
    const bool strTable = std::strcmp(r.name, "tbind_str_array") == 0
                          || std::strcmp(r.name, "tbind_str_table") == 0;
    while (token != ')' && token != TEnd) {
        if ((kind == zbuiltin::Fixed || kind == zbuiltin::LastOptional) && given == 8)
            Error(41);
        int code = zbuiltin::Number;
        if (kind == zbuiltin::Fixed || kind == zbuiltin::LastOptional)
            code = given < 16 ? r.ArgumentType(given) : 0;
        usage = (code == zbuiltin::Number) ? Usage::Input : Usage::Target;
        if (kind == zbuiltin::References || kind == zbuiltin::TextReferences)
            usage = Usage::Target;
        Operand arg = Expression();
        // In a variable list the code depends on the argument's own type, so it is chosen after
        // parsing. In the other lists the row dictates it, except that some rows accept a number
        // array in place of a string.
        if (kind == zbuiltin::Values || kind == zbuiltin::References
            || kind == zbuiltin::TextReferences)
            code = VariableArgumentCode(arg, kind);
        else if (code == zbuiltin::String && IsNumberArray(arg.type)
                 && zbuiltin::TakesNumbersAsString(r))
            code = zbuiltin::NumberArray;
        if (code < 0) {
            Error(33);
            if (NeedsCode(arg))
                PushValue(arg);
            else
                PushConst(0);
        } else {
            // For these two built-ins the size of one string of the array is pushed as well, ahead
            // of the third argument.
            if (strTable && given == 2) {
                if (!IsStringArray(arg.type))
                    Error(33);
                else
                    PushConst(TypeAt(TypeAt(arg.type).element).size);
            }
            PushArgument(arg, code);
        }
        ++given;
        if (token == ',') {
            NextToken();
            if (token == ')')
                Error(33);
        } else {
            break;
        }
    }
    Expect(')', 16);
    int callRow = row;
    if (kind == zbuiltin::Fixed && given != count)
        Error(29);
    if (kind == zbuiltin::LastOptional) {
        if (given != count && given != count - 1)
            Error(29);
        // The optional last argument selects another row, named with `@1`. With a count of 3, two
        // arguments call the row itself and three call its companion. Without a companion the row
        // is kept.
        if (given == count) {
            const std::string companion = std::string(r.name) + "@1";
            const int found = zbuiltin::FindRow(rows, size, companion.c_str());
            if (found >= 0)
                callRow = found;
        }
    }
    // A built-in with a variable list finds the number of its arguments on top of the stack. The
    // range test relies on these kinds being neighbours in their enumeration.
    if (kind >= zbuiltin::Values && kind <= zbuiltin::TextReferences)
        PushConst(given);
    Need(2);
    lastInstruction = length;
    Byte(static_cast<int>(table == 1 ? ZOp::BCAL : ZOp::BCAL2));
    Byte(callRow);
    ListInstruction(lastInstruction);
    usage = Usage::Input;
    Operand result;
    result.kind = OperandKind::Value;
    result.type = FNumber;
    return result;
}

Operand Impl::SizeofOperand()
{
    const Nesting level(*this);
    NextToken();
    const Usage saved = usage;
    // The operand is named but not read, so sizeof of a variable without a value gives no warning.
    usage = Usage::Quiet;
    const std::int32_t before = Here();
    // Unary binds tighter than the operators, so `sizeof a + 1` adds 1 to the size of a.
    Operand o = Unary();
    usage = saved;
    Operand result;
    result.type = FNumber;
    // An open array knows its size only at run time, so it is read from the cell after the
    // address.
    if (o.kind == OperandKind::Ref && o.sizeUnknown) {
        OpInt(ZOp::PUSH, ZOp::PUSH4, o.address + 1);
        result.kind = OperandKind::Value;
        return result;
    }
    // An operand such as `a[i]` has already emitted code, whose value is dropped. The size itself
    // comes from the type and stays a constant.
    if (NeedsCode(o) || Here() != before) {
        if (NeedsCode(o)) {
            PushValue(o);
            Op(ZOp::DROPD);
        }
    }
    result.kind = OperandKind::Const;
    result.value = o.kind == OperandKind::Const || o.type == FNumber ? 1 : TypeAt(o.type).size;
    return result;
}

Operand Impl::IsstructOperand()
{
    NextToken();
    Expect(TLParen, 26);
    usage = Usage::Quiet;
    Operand o = Expression();
    usage = Usage::Input;
    Expect(',', 5);
    // Without a type name error 4 is reported and FNumber stands in. As that is no struct, the
    // test below then reports 82 as well.
    const int tested = token == TIdent ? ParseTypeName() : (Error(4), FNumber);
    Expect(')', 16);
    Operand result;
    result.kind = OperandKind::Const;
    result.type = FNumber;
    result.value = 0;
    const bool variable = o.kind == OperandKind::Local || o.kind == OperandKind::Global
                          || o.kind == OperandKind::Ref;
    if (!variable || !IsStruct(o.type) || !IsStruct(tested)) {
        Error(82);
        return result;
    }
    // The declared type already answers the question, so the result is the constant 1 and no code
    // is emitted.
    if (Extends(o.type, tested)) {
        result.value = 1;
        return result;
    }
    // The answer is 0 when the tested type does not extend the declared one. It is also 0 for a
    // variable that is no reference, since that has exactly its declared type.
    if (!Extends(tested, o.type) || o.kind != OperandKind::Ref)
        return result;
    // The dynamic descriptor's base chain entry at the tested level against the tested
    // type's own entry: the absolute address of its descriptor cell.
    OpInt(ZOp::PUSH, ZOp::PUSH4, o.address + 1);
    // The base chain begins 4 cells into the descriptor, with one entry per level: a type of level
    // 2 is looked up at offset 6.
    PushConst(4 + TypeAt(tested).level);
    Op(ZOp::ADDD);
    Op(ZOp::PUSHGC);
    Type& t = TypeAt(tested);
    // The same choice as in PushDescriptorOfType, but without the load at the end, because the
    // address of the cell is compared here and not its content.
    if (t.module == 0) {
        PushGlobalAddress(t.descriptorCell);
    } else {
        t.descriptorChain = JumpForward(ZOp::PUSHA4, t.descriptorChain);
        SymbolAt(t.nameSymbol).used = true;
    }
    Op(ZOp::EQLD);
    result.kind = OperandKind::Value;
    return result;
}
