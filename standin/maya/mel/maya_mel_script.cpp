// MEL scripts: typed variables (int, float, string and their arrays),
// expressions, back-quoted commands, blocks, if and else, for-in loops,
// break and continue, around the command statements of the plain subset.
// A script is parsed whole first (every variable is declared before it is
// used, so faults are found before anything runs), then run.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MGlobal.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace
{
// Blocks, statements and expressions nest at most this deep (a bound for
// the parser's and the runner's stacks).
const int MaximumNesting = 64;

typedef MayaResult::Kind ValueKind;
typedef std::unique_ptr<struct Expression> ExpressionPointer;

struct Place
{
    int Line = 0, Column = 0;
};

struct Command;

// One node of an expression tree; Shape decides which fields are in use. Variable and Element read
// Slot, and Negate and Not keep their operand in Left. Slot is an index into the runner's
// variables, fixed by the parser, so no name is looked up while the script runs.
struct Expression
{
    enum Form
    {
        Literal,
        Variable,
        Element,    // Left is the index
        Backquote,  // Run's result
        Negate,
        Not,
        Binary,     // Operator on Left and Right
        List        // {Items...}
    };
    Form Shape = Literal;
    Place Where;
    MayaResult Value;
    size_t Slot = 0;
    std::string Operator;
    ExpressionPointer Left, Right;
    std::vector<ExpressionPointer> Items;
    std::unique_ptr<Command> Run;
};

// A word of a command as written, or a value that becomes its words (an
// array gives one word per element).
struct Argument
{
    std::string Text;
    bool Quoted = false;
    ExpressionPointer Value;
};

// Values among the arguments are evaluated each time the command runs, so a command in a loop sees
// the variables as they are on that pass.
struct Command
{
    std::string Name;
    std::vector<Argument> Arguments;
    Place Where;
};

// Body holds the statements of a Block. For If and ForIn its entries are blocks themselves, made
// by ParseBranch.
struct Statement
{
    enum Form
    {
        Block,
        Declare,  // Slot = Value, or the type's empty value
        Assign,   // Slot (element Index when given) = Value
        If,       // Value: condition; Body[0] then, Body[1] else
        ForIn,    // Slot takes each element of Value in turn; Body[0]
        Break,
        Continue,
        RunCommand
    };
    Form Shape = Block;
    Place Where;
    std::vector<Statement> Body;
    size_t Slot = 0;
    ExpressionPointer Index, Value;
    std::unique_ptr<Command> Run;
};

bool IsArrayKind(ValueKind Kind)
{
    return Kind == MayaResult::IntArray || Kind == MayaResult::DoubleArray || Kind == MayaResult::StringArray;
}

// Scalars and None come back unchanged, which lets ElementOf treat a scalar as a value with one
// element.
ValueKind ElementKind(ValueKind Kind)
{
    switch (Kind)
    {
    case MayaResult::IntArray: return MayaResult::Int;
    case MayaResult::DoubleArray: return MayaResult::Double;
    case MayaResult::StringArray: return MayaResult::String;
    default: return Kind;
    }
}

ValueKind ArrayKind(ValueKind Kind)
{
    switch (Kind)
    {
    case MayaResult::Int: return MayaResult::IntArray;
    case MayaResult::Double: return MayaResult::DoubleArray;
    case MayaResult::String: return MayaResult::StringArray;
    default: return Kind;
    }
}

// Names as a script writes them, for messages: a Double is a "float" to the reader.
const char *KindName(ValueKind Kind)
{
    switch (Kind)
    {
    case MayaResult::Int: return "int";
    case MayaResult::Double: return "float";
    case MayaResult::String: return "string";
    case MayaResult::IntArray: return "int[]";
    case MayaResult::DoubleArray: return "float[]";
    case MayaResult::StringArray: return "string[]";
    default: return "nothing";
    }
}

bool IsStringKind(ValueKind Kind)
{
    return Kind == MayaResult::String || Kind == MayaResult::StringArray;
}

// Strings are kept in one list and numbers, int or float, in the other; the kind decides which one
// is counted.
size_t ElementCount(const MayaResult &Value)
{
    return IsStringKind(Value.ResultKind) ? Value.Strings.size() : Value.Numbers.size();
}

// A scalar holds one entry and an array starts with none. StoreElement relies on this when it
// reads entry 0 of a converted scalar.
MayaResult EmptyValue(ValueKind Kind)
{
    MayaResult Value;
    Value.ResultKind = Kind;
    if (Kind == MayaResult::String)
        Value.Strings = {""};
    else if (Kind == MayaResult::Int || Kind == MayaResult::Double)
        Value.Numbers = {0};
    return Value;
}

// The kind picks one of Number and Text; the other is ignored.
MayaResult ScalarValue(ValueKind Kind, double Number, const std::string &Text = std::string())
{
    MayaResult Value;
    Value.ResultKind = Kind;
    if (Kind == MayaResult::String)
        Value.Strings = {Text};
    else
        Value.Numbers = {Number};
    return Value;
}

// The element of an array value (or the scalar itself) as a scalar.
MayaResult ElementOf(const MayaResult &Value, size_t Index)
{
    ValueKind Kind = ElementKind(Value.ResultKind);
    if (Kind == MayaResult::None)
        return EmptyValue(MayaResult::String);
    // Reading past the end is no fault here: it gives an empty string or 0. With $a holding {4,
    // 5}, $a[7] is 0.
    if (IsStringKind(Kind))
        return ScalarValue(Kind, 0, Index < Value.Strings.size() ? Value.Strings[Index] : std::string());
    return ScalarValue(Kind, Index < Value.Numbers.size() ? Value.Numbers[Index] : 0);
}

// A string counts as the number it starts with: "12px" is 12, and "abc" is 0.
double NumberOf(const MayaResult &Scalar)
{
    if (Scalar.ResultKind == MayaResult::String)
        return Scalar.Strings.empty() ? 0 : std::strtod(Scalar.Strings[0].c_str(), nullptr);
    return Scalar.Numbers.empty() ? 0 : Scalar.Numbers[0];
}

std::string TextOf(const MayaResult &Scalar)
{
    if (Scalar.ResultKind == MayaResult::None)
        return std::string();
    return Scalar.Text();
}

// MEL's ints are 32 bits: a float is truncated towards zero (and held to
// the range), a sum wraps.
double ToInt(double Number)
{
    // NaN fails both range tests below, so without this line it would end up in an int.
    if (std::isnan(Number))
        return 0;
    // Infinities end at the limits too. 3e9 becomes 2147483647, and -1.9 becomes -1.
    if (Number >= 2147483647.0)
        return 2147483647.0;
    if (Number <= -2147483648.0)
        return -2147483648.0;
    return std::trunc(Number);
}

// The casts keep the low 32 bits and read them as signed: 2147483648, one more than the largest
// int, gives -2147483648.
double WrapInt(long long Number)
{
    return (double)(int32_t)(uint32_t)(unsigned long long)Number;
}

double ConvertNumber(double Number, ValueKind To)
{
    return To == MayaResult::Int ? ToInt(Number) : Number;
}

// Value converted to the kind of a variable or element; scalars and arrays
// do not convert into each other. A command without a result gives the
// kind's empty value.
bool Convert(const MayaResult &Value, ValueKind To, MayaResult &Out, std::string &Error)
{
    // Tested before the array rule because a missing result suits both: an int becomes 0 and an
    // int[] becomes empty.
    if (Value.ResultKind == MayaResult::None)
    {
        Out = EmptyValue(To);
        return true;
    }
    // Out is still untouched when this fails, so a variable passed as Out keeps its old value.
    if (IsArrayKind(Value.ResultKind) != IsArrayKind(To))
    {
        Error = std::string("a ") + KindName(Value.ResultKind) + " cannot be given to a " + KindName(To);
        return false;
    }
    // Out is cleared before Value is read, so the two must be different objects.
    Out.Clear();
    Out.ResultKind = To;
    size_t Count = IsArrayKind(To) ? ElementCount(Value) : 1;
    ValueKind Element = ElementKind(To);
    // Converts one element at a time: {1.9, 2.2} given to an int[] becomes {1, 2}, and the string
    // "12px" given to an int becomes 12.
    for (size_t Index = 0; Index < Count; ++Index)
    {
        MayaResult Scalar = ElementOf(Value, Index);
        if (Element == MayaResult::String)
            Out.Strings.push_back(TextOf(Scalar));
        else
            Out.Numbers.push_back(ConvertNumber(NumberOf(Scalar), Element));
    }
    return true;
}

bool IsWordStart(char Character)
{
    // The cast is needed because isalpha is undefined for negative values other than EOF, which a
    // signed char can hold.
    return std::isalpha((unsigned char)Character) || Character == '_';
}

bool IsWordCharacter(char Character)
{
    return std::isalnum((unsigned char)Character) || Character == '_';
}

bool IsBlank(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

// The two tables run in step: ParseStatement uses one index for both.
const char *const TypeNames[] = {"int", "float", "string"};
const ValueKind TypeKinds[] = {MayaResult::Int, MayaResult::Double, MayaResult::String};
// Words of MEL that this subset does not take.
const char *const UnsupportedWords[] = {"vector", "matrix", "while", "do", "switch", "case", "default",
                                        "proc", "global", "return", "source", "catch", "catchQuiet"};

// A recursive descent parser: each Parse method starts at its construct, moves Position past it
// and hands back nodes. Names exist only in here; in the finished statements a variable is a slot
// number. The first fault ends the parse, so scopes and position are not put back after it.
class ScriptParser
{
public:
    // The text is held as a view and the other two by reference, so the caller has to keep all
    // three alive while parsing.
    ScriptParser(std::string_view Text, std::vector<ValueKind> &Slots, std::string &Error)
        : Text(Text), Slots(Slots), Error(Error)
    {
    }

    bool ParseScript(std::vector<Statement> &Statements)
    {
        // The outermost scope, for variables declared outside blocks. It stays until the parser
        // goes.
        Scopes.emplace_back();
        for (;;)
        {
            if (!SkipBlanks())
                return false;
            if (Position >= Text.size())
                return true;
            // ParseBlock takes the '}' of its own block, so one that turns up here closes nothing.
            if (At() == '}')
                return FailHere("unmatched '}'");
            if (!ParseStatement(Statements))
                return false;
        }
    }

private:
    std::string_view Text;
    // The declared kind of each variable, by slot number. The runner builds its starting values
    // from this list.
    std::vector<ValueKind> &Slots;
    std::string &Error;
    size_t Position = 0;
    int Line = 1;
    size_t LineStart = 0;
    int Nesting = 0;
    // Loops around the current position; break and continue are refused while it is 0.
    int Loops = 0;
    // The innermost scope is last. Each maps a name, with its '$', to a slot.
    std::vector<std::map<std::string, size_t>> Scopes;

    struct Mark
    {
        size_t Position, LineStart;
        int Line;
    };

    // Counts the nesting of one construct for as long as it lives.
    struct Nest
    {
        int &Depth;
        explicit Nest(int &Depth) : Depth(Depth) { ++Depth; }
        ~Nest() { --Depth; }
    };

    // Gives '\0' past the end, so looking ahead needs no test; AtEnd tells the true end from a
    // zero byte.
    char At(size_t Offset = 0) const { return Position + Offset < Text.size() ? Text[Position + Offset] : '\0'; }
    bool AtEnd() const { return Position >= Text.size(); }
    Mark Here() const { return {Position, LineStart, Line}; }
    Place PlaceOf(const Mark &Where) const { return {Where.Line, (int)(Where.Position - Where.LineStart) + 1}; }

    void Advance()
    {
        if (Text[Position] == '\n')
        {
            ++Line;
            LineStart = Position + 1;
        }
        ++Position;
    }

    bool FailAt(const Mark &Where, const std::string &Message)
    {
        Error = MelSyntaxError(Text, Where.Position, Where.Line, Where.LineStart, Message);
        return false;
    }
    bool FailHere(const std::string &Message) { return FailAt(Here(), Message); }

    Statement NewStatement(Statement::Form Shape, const Mark &Where) const
    {
        Statement Made;
        Made.Shape = Shape;
        Made.Where = PlaceOf(Where);
        return Made;
    }

    // Has to be asked before a Nest is made: the 64th open construct is taken and the 65th
    // refused. It sets the error itself, so callers just return false.
    bool TooDeep()
    {
        if (Nesting < MaximumNesting)
            return false;
        FailHere("the script nests too deeply");
        return true;
    }

    bool SkipBlanks()
    {
        while (!AtEnd())
        {
            if (IsBlank(At()))
                Advance();
            else if (At() == '/' && At(1) == '/')
                while (!AtEnd() && At() != '\n')
                    ++Position;
            else if (At() == '/' && At(1) == '*')
            {
                size_t End = Text.find("*/", Position + 2);
                if (End == std::string_view::npos)
                    return FailHere("unterminated comment");
                while (Position < End + 2)
                    Advance();
            }
            else
                break;
        }
        return true;
    }

    // Skips blanks; true when the next character is Character (taken).
    bool Take(char Character)
    {
        // False may also mean an unterminated comment. Callers may go on as if the character were
        // absent: the position stays at that comment, and the next SkipBlanks fails on it again.
        if (!SkipBlanks() || At() != Character)
            return false;
        Advance();
        return true;
    }

    bool Expect(char Character, const char *Message)
    {
        if (!SkipBlanks())
            return false;
        if (At() != Character)
            return FailHere(Message);
        Advance();
        return true;
    }

    // Gives an empty string when no word character is here. A word holds no newline, so Position
    // can move without Advance.
    std::string ReadWord()
    {
        size_t Start = Position;
        while (IsWordCharacter(At()))
            ++Position;
        return std::string(Text.substr(Start, Position - Start));
    }

    // Matches whole words and takes nothing: "for" is not found at the start of "format".
    bool PeekWord(const char *Word) const
    {
        size_t Length = std::char_traits<char>::length(Word);
        return Text.substr(Position, Length) == Word && !IsWordCharacter(At(Length));
    }

    // A statement ends at ";", or open before a "}" or the end of the text.
    bool EndStatement()
    {
        if (!SkipBlanks())
            return false;
        if (At() == ';')
        {
            Advance();
            return true;
        }
        // The '}' is left in place for ParseBlock, which needs it to end its loop.
        if (AtEnd() || At() == '}')
            return true;
        return FailHere("expected ';'");
    }

    // Starts on the opening quote. Unlike the plain scanner's strings, the text is copied even
    // without escapes, so the parsed script does not depend on the source for it.
    bool ParseString(std::string &Out)
    {
        Mark Open = Here();
        Advance();
        size_t Start = Position;
        for (;;)
        {
            if (AtEnd())
                return FailAt(Open, "unterminated string");
            if (At() == '"')
                break;
            if (At() == '\0')
                return FailHere("invalid character in a string");
            if (At() == '\\')
            {
                Advance();
                if (AtEnd())
                    return FailAt(Open, "unterminated string");
            }
            Advance();
        }
        Out = DecodeMelString(Text.substr(Start, Position - Start));
        Advance();
        return true;
    }

    // ---- Variables ----------------------------------------------------------

    bool ReadVariableName(std::string &Name)
    {
        Mark Start = Here();
        Advance();  // the '$'
        // A digit cannot start a name, so $1 is refused. The fault is placed at the '$', which has
        // been passed already.
        if (!IsWordStart(At()))
            return FailAt(Start, "a variable is named by '$' and a letter");
        Name = "$" + ReadWord();
        return true;
    }

    bool FindVariable(const std::string &Name, const Mark &Where, size_t &Slot)
    {
        // Searched from the innermost scope outwards, so a variable declared in a block hides an
        // outer one of the same name.
        for (auto Scope = Scopes.rbegin(); Scope != Scopes.rend(); ++Scope)
        {
            auto Found = Scope->find(Name);
            if (Found != Scope->end())
            {
                Slot = Found->second;
                return true;
            }
        }
        return FailAt(Where, "\"" + Name + "\" is an undeclared variable");
    }

    bool Declare(const std::string &Name, ValueKind Kind, const Mark &Where, size_t &Slot)
    {
        auto &Scope = Scopes.back();
        auto Found = Scope.find(Name);
        if (Found != Scope.end())
        {
            // Declaring a name again in the same scope is allowed if the kind is the same, and
            // both declarations then share one slot. After "int $a;", a second "int $a;" passes
            // and "string $a;" is refused.
            if (Slots[Found->second] != Kind)
                return FailAt(Where, "\"" + Name + "\" is already declared as a " + KindName(Slots[Found->second]));
            Slot = Found->second;
            return true;
        }
        // An outer variable of the same name keeps its own slot, so its value is back in view when
        // the inner scope ends. Slots are not handed out again after a scope closes.
        Slot = Slots.size();
        Slots.push_back(Kind);
        Scope[Name] = Slot;
        return true;
    }

    // ---- Statements ---------------------------------------------------------

    bool ParseStatement(std::vector<Statement> &Statements)
    {
        if (TooDeep())
            return false;
        Nest Nested(Nesting);
        if (!SkipBlanks())
            return false;
        Mark Start = Here();
        char Character = At();
        if (Character == ';')
        {
            Advance();
            return true;
        }
        if (Character == '{')
            return ParseBlock(Statements);
        if (Character == '$')
            return ParseAssignment(Statements);
        if (!IsWordStart(Character))
            return FailAt(Start, "a statement starts with a command name");
        // Keywords are tried before commands and match whole words only, so a command such as
        // intField is not taken for a declaration.
        for (size_t Index = 0; Index < 3; ++Index)
            if (PeekWord(TypeNames[Index]))
                return ParseDeclarations(Statements, TypeKinds[Index]);
        if (PeekWord("if"))
            return ParseIf(Statements);
        if (PeekWord("for"))
            return ParseForIn(Statements);
        if (PeekWord("break") || PeekWord("continue"))
            return ParseLoopJump(Statements);
        if (PeekWord("else"))
            return FailAt(Start, "'else' without 'if'");
        // Without this test such a word would be parsed as the name of a command.
        for (const char *Word : UnsupportedWords)
            if (PeekWord(Word))
                return FailAt(Start, std::string("'") + Word + "' is not supported by this MEL subset");
        Statement Run = NewStatement(Statement::RunCommand, Start);
        Run.Run = std::make_unique<Command>();
        // ParseCommand stops in front of the mark that ends the command, and EndStatement takes it
        // if it is a ';'.
        if (!ParseCommand(*Run.Run, false) || !EndStatement())
            return false;
        Statements.push_back(std::move(Run));
        return true;
    }

    bool ParseBlock(std::vector<Statement> &Statements)
    {
        Mark Open = Here();
        Advance();
        Statement Block = NewStatement(Statement::Block, Open);
        // Names declared from here on end with the block. The scope is dropped after the closing
        // brace; on a fault it stays, as the parse is over.
        Scopes.emplace_back();
        for (;;)
        {
            if (!SkipBlanks())
                return false;
            if (AtEnd())
                return FailAt(Open, "unclosed '{'");
            if (At() == '}')
                break;
            if (!ParseStatement(Block.Body))
                return false;
        }
        Advance();
        Scopes.pop_back();
        Statements.push_back(std::move(Block));
        return true;
    }

    // type $name[[]] [= value] {, $name[[]] [= value]} ;
    bool ParseDeclarations(std::vector<Statement> &Statements, ValueKind Kind)
    {
        // ParseStatement only looked at the type word; this takes it.
        ReadWord();
        do
        {
            if (!SkipBlanks())
                return false;
            Mark Where = Here();
            if (At() != '$')
                return FailHere("a declaration names a variable");
            std::string Name;
            if (!ReadVariableName(Name))
                return false;
            ValueKind Declared = Kind;
            if (Take('['))
            {
                if (!Expect(']', "an array is declared with '[]'"))
                    return false;
                // The brackets must be empty: an array has no fixed size and grows when it is
                // written to.
                Declared = ArrayKind(Kind);
            }
            Statement Declaration = NewStatement(Statement::Declare, Where);
            // The value is read before the name is known, as in
            // "string $name = $name;" of an outer variable.
            if (Take('=') && !ParseExpression(Declaration.Value))
                return false;
            if (!Declare(Name, Declared, Where, Declaration.Slot))
                return false;
            // Each name becomes a statement of its own, in order, so in "int $a = 1, $b = $a;" the
            // second one can use the first.
            Statements.push_back(std::move(Declaration));
        } while (Take(','));
        return EndStatement();
    }

    bool ParseAssignment(std::vector<Statement> &Statements)
    {
        Mark Where = Here();
        std::string Name;
        Statement Assignment = NewStatement(Statement::Assign, Where);
        if (!ReadVariableName(Name) || !FindVariable(Name, Where, Assignment.Slot))
            return false;
        if (Take('['))
        {
            // The kinds are known from the declarations, so indexing a plain variable is refused
            // before anything runs. Whether the value fits is found out while running, by Convert.
            if (!IsArrayKind(Slots[Assignment.Slot]))
                return FailAt(Where, "\"" + Name + "\" is not an array");
            if (!ParseExpression(Assignment.Index) || !Expect(']', "expected ']'"))
                return false;
        }
        if (!SkipBlanks())
            return false;
        // Without the second test "$a == 1;" would be read as an assignment whose value starts
        // with '='.
        if (At() != '=' || At(1) == '=')
            return FailAt(Where, "a statement starts with a command name");
        Advance();
        if (!ParseExpression(Assignment.Value) || !EndStatement())
            return false;
        Statements.push_back(std::move(Assignment));
        return true;
    }

    bool ParseCondition(ExpressionPointer &Condition)
    {
        return Expect('(', "expected '('") && ParseExpression(Condition) && Expect(')', "expected ')'");
    }

    bool ParseIf(std::vector<Statement> &Statements)
    {
        Mark Start = Here();
        ReadWord();
        Statement Conditional = NewStatement(Statement::If, Start);
        if (!ParseCondition(Conditional.Value) || !ParseBranch(Conditional.Body))
            return false;
        if (!SkipBlanks())
            return false;
        // An inner 'if' looks for its 'else' before the outer one goes on, so an 'else' belongs to
        // the nearest 'if'.
        if (PeekWord("else"))
        {
            ReadWord();
            if (!ParseBranch(Conditional.Body))
                return false;
        }
        Statements.push_back(std::move(Conditional));
        return true;
    }

    // One statement as a block of its own, so that a branch or loop body
    // always has exactly one entry.
    bool ParseBranch(std::vector<Statement> &Branches)
    {
        if (!SkipBlanks())
            return false;
        Statement Branch = NewStatement(Statement::Block, Here());
        if (AtEnd())
            return FailHere("expected a statement");
        // A branch has its own scope even without braces: in "if ($a) int $b = 1;" the name $b
        // ends with the branch.
        Scopes.emplace_back();
        // A lone ';' adds nothing to Body. The branch is still pushed below, so Body[0] exists for
        // the runner.
        bool Parsed = ParseStatement(Branch.Body);
        Scopes.pop_back();
        if (!Parsed)
            return false;
        Branches.push_back(std::move(Branch));
        return true;
    }

    // for ($element in array) statement
    bool ParseForIn(std::vector<Statement> &Statements)
    {
        Mark Start = Here();
        ReadWord();
        Statement Loop = NewStatement(Statement::ForIn, Start);
        if (!Expect('(', "expected '('") || !SkipBlanks())
            return false;
        Mark Where = Here();
        std::string Name;
        if (At() != '$')
            return FailHere("this MEL subset loops with 'for ($element in array)'");
        // The loop declares nothing: its variable has to exist already, as in "string $s; for ($s
        // in $names) ...", and keeps its last value after the loop.
        if (!ReadVariableName(Name) || !FindVariable(Name, Where, Loop.Slot))
            return false;
        if (IsArrayKind(Slots[Loop.Slot]))
            return FailAt(Where, "\"" + Name + "\" is an array: a loop takes one element at a time");
        if (!SkipBlanks() || !PeekWord("in"))
            return FailHere("this MEL subset loops with 'for ($element in array)'");
        ReadWord();
        if (!ParseExpression(Loop.Value) || !Expect(')', "expected ')'"))
            return false;
        // Counts instead of a flag, so that after an inner loop the rest of the outer body still
        // counts as inside a loop.
        ++Loops;
        bool Parsed = ParseBranch(Loop.Body);
        --Loops;
        if (!Parsed)
            return false;
        Statements.push_back(std::move(Loop));
        return true;
    }

    bool ParseLoopJump(std::vector<Statement> &Statements)
    {
        Mark Start = Here();
        std::string Word = ReadWord();
        // Checked while parsing, so a LeaveLoop or NextElement in the runner always has a loop
        // around it to take it.
        if (Loops == 0)
            return FailAt(Start, "'" + Word + "' outside a loop");
        Statement Jump = NewStatement(Word == "break" ? Statement::Break : Statement::Continue, Start);
        if (!EndStatement())
            return false;
        Statements.push_back(std::move(Jump));
        return true;
    }

    // ---- Commands -----------------------------------------------------------

    bool EndsBareWord(char Character) const
    {
        // Character has to be the one at the current position, as the comment test looks at the
        // one after it. A back quote ends a word here, which lets it close a command written in
        // back quotes.
        return AtEnd() || IsBlank(Character) || Character == ';' || Character == '"' || Character == '(' ||
               Character == ')' || Character == '{' || Character == '}' || Character == '`' ||
               (Character == '/' && (At(1) == '/' || At(1) == '*'));
    }

    // name words...: up to the statement's end, or the closing back quote.
    bool ParseCommand(Command &Run, bool InBackquotes)
    {
        Mark Start = Here();
        Run.Where = PlaceOf(Start);
        Run.Name = ReadWord();
        // ReadWord stops at the first character that is not a letter, digit or underscore. The
        // last test then refuses names such as foo.bar instead of reading a command foo with a
        // word .bar.
        if (Run.Name.empty() || !IsValidName(Run.Name) || !EndsBareWord(At()))
            return FailAt(Start, "a statement starts with a command name");
        for (;;)
        {
            if (!SkipBlanks())
                return false;
            char Character = At();
            // The ending character is not taken; the caller decides whether it fits. Inside back
            // quotes a '`' ends the command, so another back-quoted command can be a word there
            // only within parentheses.
            if (AtEnd() || Character == ';' || Character == '}' || (InBackquotes && Character == '`'))
                return true;
            if (TooDeep())
                return false;
            // Lives for one word, so the limit bounds how deep words nest and not how many a
            // command has.
            Nest Nested(Nesting);
            Argument Word;
            if (Character == '"')
            {
                Word.Quoted = true;
                if (!ParseString(Word.Text))
                    return false;
            }
            else if (Character == '$' || Character == '(' || Character == '`')
            {
                // Reads one value and no operators: in a command, $x+1 gives the value of $x and
                // then the word +1. A sum has to stand in parentheses, as ($x+1).
                if (!ParsePrimary(Word.Value))
                    return false;
            }
            else if (Character == ')')
                return FailHere("unmatched ')'");
            else if (Character == '{')
                return FailHere("'{' does not start a command's word");
            else if (!ParseBareWord(Word.Text))
                return false;
            Run.Arguments.push_back(std::move(Word));
        }
    }

    bool ParseBareWord(std::string &Out)
    {
        size_t Start = Position;
        while (!EndsBareWord(At()))
        {
            // Variables are not filled in inside words: cube$i is refused and has to be written as
            // ("cube" + $i).
            if (At() == '$')
                return FailHere("'$' inside a word");
            if (IsMelControl(At()))
                return FailHere("invalid character");
            ++Position;
        }
        Out = std::string(Text.substr(Start, Position - Start));
        return true;
    }

    // ---- Expressions ----------------------------------------------------------

    bool ParseExpression(ExpressionPointer &Out)
    {
        if (TooDeep())
            return false;
        Nest Nested(Nesting);
        return ParseBinary(Out, 0);
    }

    // Operators by binding, loosest first.
    static const std::vector<std::vector<const char *>> &Levels()
    {
        // Within a level the longer operators come first, since PeekOperator takes the first
        // match: with "<" ahead of "<=", the '=' would be left over as the start of the right
        // side.
        static const std::vector<std::vector<const char *>> Table = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        return Table;
    }

    const char *PeekOperator(size_t Level)
    {
        for (const char *Operator : Levels()[Level])
        {
            size_t Length = std::char_traits<char>::length(Operator);
            // Near the end of the text substr gives fewer characters than the operator has, so the
            // comparison fails without a test of its own.
            if (Text.substr(Position, Length) != Operator)
                continue;
            return Operator;
        }
        return nullptr;
    }

    // Each level reads its operands from the next tighter one: in 1 + 2 * 3 the '+' level gets 2 *
    // 3 as its right side. The loop makes operators of one level group from the left, so 10 - 4 -
    // 3 is (10 - 4) - 3, which is 3.
    bool ParseBinary(ExpressionPointer &Out, size_t Level)
    {
        if (Level == Levels().size())
            return ParseUnary(Out);
        if (!ParseBinary(Out, Level + 1))
            return false;
        for (;;)
        {
            if (!SkipBlanks())
                return false;
            // Comments have just been skipped, so a '/' found here is a division.
            Mark Where = Here();
            const char *Operator = PeekOperator(Level);
            if (!Operator)
                return true;
            if (TooDeep())
                return false;
            Nest Nested(Nesting);
            Position += std::char_traits<char>::length(Operator);
            auto Joined = std::make_unique<Expression>();
            Joined->Shape = Expression::Binary;
            Joined->Where = PlaceOf(Where);
            Joined->Operator = Operator;
            // What has been read so far becomes the left side, and the new node takes its place in
            // Out.
            Joined->Left = std::move(Out);
            if (!ParseBinary(Joined->Right, Level + 1))
                return false;
            Out = std::move(Joined);
        }
    }

    bool ParseUnary(ExpressionPointer &Out)
    {
        if (!SkipBlanks())
            return false;
        char Character = At();
        // A '-' right before a digit or a point is left to ParseNumber, so -5 is a literal and -$a
        // a Negate node. This concerns the start of an operand only: in "$a -1" ParseBinary has
        // taken the '-' as a subtraction.
        bool Negation = Character == '-' && !std::isdigit((unsigned char)At(1)) && At(1) != '.';
        if (Negation || (Character == '!' && At(1) != '='))
        {
            if (TooDeep())
                return false;
            Nest Nested(Nesting);
            auto Unary = std::make_unique<Expression>();
            Unary->Shape = Character == '-' ? Expression::Negate : Expression::Not;
            Unary->Where = PlaceOf(Here());
            Advance();
            // The operand is one unary, not a whole expression, so -$a * 2 is (-$a) * 2, and !!$a
            // works.
            if (!ParseUnary(Unary->Left))
                return false;
            Out = std::move(Unary);
            return true;
        }
        return ParsePrimary(Out);
    }

    bool ParseNumber(Expression &Literal)
    {
        // The view need not end in a zero byte, so each step tests the size, and strtod gets a
        // copy of just the digits.
        const char *Start = Text.data() + Position;
        size_t Length = 0;
        bool Whole = true;
        if (Start[0] == '-')
            ++Length;
        while (Position + Length < Text.size() && std::isdigit((unsigned char)Start[Length]))
            ++Length;
        if (Position + Length < Text.size() && Start[Length] == '.')
        {
            Whole = false;
            ++Length;
            while (Position + Length < Text.size() && std::isdigit((unsigned char)Start[Length]))
                ++Length;
        }
        // An 'e' is part of the number only if digits follow, with or without a sign. In 2e the
        // number stops at 2, and the test below then refuses the 'e'.
        if (Position + Length + 1 < Text.size() && (Start[Length] == 'e' || Start[Length] == 'E'))
        {
            size_t Exponent = Length + 1;
            if (Position + Exponent < Text.size() && (Start[Exponent] == '+' || Start[Exponent] == '-'))
                ++Exponent;
            if (Position + Exponent < Text.size() && std::isdigit((unsigned char)Start[Exponent]))
            {
                Whole = false;
                Length = Exponent;
                while (Position + Length < Text.size() && std::isdigit((unsigned char)Start[Length]))
                    ++Length;
            }
        }
        std::string Digits(Start, Length);
        Position += Length;
        // Refuses 12abc and 1.2.3, which would otherwise fall apart into a number and something
        // else.
        if (IsWordCharacter(At()) || At() == '.')
            return FailHere("a number ends here");
        double Number = std::strtod(Digits.c_str(), nullptr);
        // A point or an exponent makes a float: 1e3 is the float 1000. Plain digits make an int
        // held to the range, so 3000000000 becomes 2147483647.
        Literal.Value = ScalarValue(Whole ? MayaResult::Int : MayaResult::Double, Whole ? ToInt(Number) : Number);
        return true;
    }

    bool ParsePrimary(ExpressionPointer &Out)
    {
        if (!SkipBlanks())
            return false;
        Mark Where = Here();
        auto Value = std::make_unique<Expression>();
        Value->Where = PlaceOf(Where);
        char Character = At();
        if (std::isdigit((unsigned char)Character) || ((Character == '.' || Character == '-') && std::isdigit((unsigned char)At(1))) ||
            (Character == '-' && At(1) == '.' && std::isdigit((unsigned char)At(2))))
        {
            if (!ParseNumber(*Value))
                return false;
        }
        else if (Character == '"')
        {
            std::string Literal;
            if (!ParseString(Literal))
                return false;
            Value->Value = ScalarValue(MayaResult::String, 0, Literal);
        }
        else if (Character == '$')
        {
            std::string Name;
            if (!ReadVariableName(Name) || !FindVariable(Name, Where, Value->Slot))
                return false;
            Value->Shape = Expression::Variable;
            // Take skips blanks first, so "$a [0]" is an element as well, even among a command's
            // words.
            if (Take('['))
            {
                if (!IsArrayKind(Slots[Value->Slot]))
                    return FailAt(Where, "\"" + Name + "\" is not an array");
                Value->Shape = Expression::Element;
                if (!ParseExpression(Value->Left) || !Expect(']', "expected ']'"))
                    return false;
            }
        }
        else if (Character == '`')
        {
            Advance();
            if (!SkipBlanks())
                return false;
            Value->Shape = Expression::Backquote;
            Value->Run = std::make_unique<Command>();
            if (!IsWordStart(At()))
                return FailHere("a back-quoted command starts with its name");
            if (!ParseCommand(*Value->Run, true))
                return false;
            // ParseCommand also stops at ';', '}' or the end of the text. The fault is placed at
            // the opening back quote.
            if (At() != '`')
                return FailAt(Where, "unclosed '`'");
            Advance();
        }
        else if (Character == '(')
        {
            Advance();
            // Parentheses leave no node of their own: the inner expression goes straight to Out,
            // and its grouping is kept by the shape of the tree.
            if (!ParseExpression(Out) || !Expect(')', "expected ')'"))
                return false;
            return true;
        }
        else if (Character == '{')
        {
            if (!ParseList(*Value))
                return false;
        }
        else if (IsWordStart(Character))
        {
            static const struct
            {
                const char *Word;
                int Value;
            } Constants[] = {{"true", 1}, {"false", 0}, {"on", 1}, {"off", 0}, {"yes", 1}, {"no", 0}};
            std::string Word = ReadWord();
            bool Constant = false;
            for (const auto &Each : Constants)
                if (Word == Each.Word)
                {
                    // These words are plain ints, so true + 1 is 2.
                    Value->Value = ScalarValue(MayaResult::Int, Each.Value);
                    Constant = true;
                }
            if (!Constant)
                return FailAt(Where, "'" + Word + "' is not a value: a command in an expression goes in back quotes");
        }
        else
            return FailHere("expected a value");
        Out = std::move(Value);
        return true;
    }

    bool ParseList(Expression &List)
    {
        Mark Open = Here();
        Advance();
        List.Shape = Expression::List;
        // An empty list is settled here because the loop below wants a value first, and again
        // after each comma: {1, } is refused at the '}'.
        if (Take('}'))
            return true;
        do
        {
            List.Items.emplace_back();
            if (!ParseExpression(List.Items.back()))
                return false;
        } while (Take(','));
        if (!SkipBlanks())
            return false;
        if (At() != '}')
            return FailAt(Open, "unclosed '{'");
        Advance();
        return true;
    }
};

// ---- Running ------------------------------------------------------------------

class ScriptRunner
{
public:
    // How a statement ended. Anything but Next skips the rest of the blocks and ifs around it:
    // RunForIn takes LeaveLoop and NextElement, and Failed goes up to RunMelScript.
    enum Flow
    {
        Next,
        LeaveLoop,
        NextElement,
        Failed
    };

    // All variables exist from the start with their kind's empty value, and Slots does not grow
    // later, so references into it hold. Each later write keeps the declared kind, which Store,
    // StoreElement and RunForIn read back from the slot.
    ScriptRunner(const std::vector<ValueKind> &Kinds, bool Display) : Display(Display)
    {
        for (ValueKind Kind : Kinds)
            Slots.push_back(EmptyValue(Kind));
    }

    Flow Run(const std::vector<Statement> &Statements)
    {
        for (const Statement &Each : Statements)
        {
            Flow Result = Run(Each);
            if (Result != Next)
                return Result;
        }
        return Next;
    }

    // The result of the last command run as a statement. Commands in back quotes do not change it.
    MayaResult Last;

private:
    std::vector<MayaResult> Slots;
    bool Display;

    Flow Fail(const Place &Where, const std::string &Message)
    {
        MGlobal::displayError(MString("line " + std::to_string(Where.Line) + ": " + Message));
        return Failed;
    }
    // Fail for the methods that return bool. The message is displayed here, so callers that get
    // false just return and do not report it again.
    bool Refuse(const Place &Where, const std::string &Message)
    {
        Fail(Where, Message);
        return false;
    }

    Flow Run(const Statement &Each)
    {
        switch (Each.Shape)
        {
        case Statement::Block: return Run(Each.Body);
        case Statement::Declare:
            // Resets the variable each time the statement is reached, so "int $n;" in a loop body
            // gives 0 on each pass.
            if (!Each.Value)
            {
                Slots[Each.Slot] = EmptyValue(Slots[Each.Slot].ResultKind);
                return Next;
            }
            return Store(Each, Each.Slot);
        case Statement::Assign: return Each.Index ? StoreElement(Each) : Store(Each, Each.Slot);
        case Statement::If: return RunIf(Each);
        case Statement::ForIn: return RunForIn(Each);
        case Statement::Break: return LeaveLoop;
        case Statement::Continue: return NextElement;
        case Statement::RunCommand:
        {
            MayaResult Result;
            if (!RunCommand(*Each.Run, Result))
                return Failed;
            // Only command statements show their result; a command in back quotes passes it on as
            // a value without showing it.
            if (Display && Result.ResultKind != MayaResult::None)
                EmitMayaMessage(MayaMessageResult, Result.Text());
            Last = Result;
            return Next;
        }
        }
        return Next;
    }

    Flow Store(const Statement &Each, size_t Slot)
    {
        MayaResult Value, Converted;
        std::string Error;
        // The value is worked out and converted in full before the slot is written, so "$a = $a +
        // 1" reads the old value, and a failure leaves the variable as it was.
        if (!Evaluate(*Each.Value, Value))
            return Failed;
        if (!Convert(Value, Slots[Slot].ResultKind, Converted, Error))
            return Fail(Each.Where, Error);
        Slots[Slot] = std::move(Converted);
        return Next;
    }

    bool ElementIndex(const Expression &Index, size_t &Out)
    {
        MayaResult Value;
        if (!Evaluate(Index, Value))
            return false;
        if (IsArrayKind(Value.ResultKind))
            return Refuse(Index.Where, "an array index is one number");
        double Number = NumberOf(Value);
        // Written as !(Number >= 0) so that NaN is refused too. The upper bound also limits how
        // far StoreElement can stretch an array: the largest index is 9999999.
        if (!(Number >= 0) || Number >= 1e7)
            return Refuse(Index.Where, "array index " + TextOf(Value) + " is out of range");
        // Fractions are cut off: 2.9 is element 2. -0.5 does not get this far.
        Out = (size_t)Number;
        return true;
    }

    // Writing past an array's end makes it longer.
    Flow StoreElement(const Statement &Each)
    {
        size_t Index = 0;
        MayaResult Value, Converted;
        std::string Error;
        // The index is evaluated before the value, and both before the array is touched, so
        // commands in back quotes run in the order written.
        if (!ElementIndex(*Each.Index, Index) || !Evaluate(*Each.Value, Value))
            return Failed;
        MayaResult &Array = Slots[Each.Slot];
        if (!Convert(Value, ElementKind(Array.ResultKind), Converted, Error))
            return Fail(Each.Where, Error);
        if (IsStringKind(Array.ResultKind))
        {
            // The gap is filled with empty strings, or with 0 below: writing $a[4] in an array of
            // 2 makes 5 elements, with 2 and 3 empty.
            if (Array.Strings.size() <= Index)
                Array.Strings.resize(Index + 1);
            Array.Strings[Index] = Converted.Strings[0];
        }
        else
        {
            if (Array.Numbers.size() <= Index)
                Array.Numbers.resize(Index + 1, 0);
            Array.Numbers[Index] = Converted.Numbers[0];
        }
        return Next;
    }

    bool Truth(const Expression &Condition, bool &Out)
    {
        MayaResult Value;
        if (!Evaluate(Condition, Value))
            return false;
        if (IsArrayKind(Value.ResultKind))
            return Refuse(Condition.Where, "an array is not a condition");
        // A string is judged by the number it starts with, so "0" and "abc" are both false and "1"
        // is true.
        Out = NumberOf(Value) != 0;
        return true;
    }

    Flow RunIf(const Statement &Each)
    {
        bool Holds = false;
        if (!Truth(*Each.Value, Holds))
            return Failed;
        if (Holds)
            return Run(Each.Body[0]);
        return Each.Body.size() > 1 ? Run(Each.Body[1]) : Next;
    }

    Flow RunForIn(const Statement &Each)
    {
        // A copy, so the body may change the array it came from without affecting the elements or
        // the number of passes.
        MayaResult Array;
        if (!Evaluate(*Each.Value, Array))
            return Failed;
        if (!IsArrayKind(Array.ResultKind))
            return Fail(Each.Where, "a for-in loop needs an array");
        ValueKind Kind = Slots[Each.Slot].ResultKind;
        size_t Count = ElementCount(Array);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            std::string Error;
            // Each element is converted to the loop variable's kind: floats looped over with an
            // int variable arrive truncated. With an empty array the variable is not touched.
            if (!Convert(ElementOf(Array, Index), Kind, Slots[Each.Slot], Error))
                return Fail(Each.Where, Error);
            Flow Result = Run(Each.Body[0]);
            // The jump ends here and is not passed on, so an outer loop continues. NextElement
            // needs no test, as the body has already stopped and the next pass follows.
            if (Result == LeaveLoop)
                break;
            if (Result == Failed)
                return Failed;
        }
        return Next;
    }

    // Gives each value as a copy in Out. False means the evaluation failed and Out is not to be
    // used; callers stop at once.
    bool Evaluate(const Expression &Value, MayaResult &Out)
    {
        switch (Value.Shape)
        {
        case Expression::Literal: Out = Value.Value; return true;
        case Expression::Variable: Out = Slots[Value.Slot]; return true;
        case Expression::Element:
        {
            size_t Index = 0;
            if (!ElementIndex(*Value.Left, Index))
                return false;
            Out = ElementOf(Slots[Value.Slot], Index);
            return true;
        }
        case Expression::Backquote: return RunCommand(*Value.Run, Out);
        case Expression::Negate:
        case Expression::Not:
        {
            MayaResult Operand;
            if (!Evaluate(*Value.Left, Operand))
                return false;
            if (IsArrayKind(Operand.ResultKind))
                return Refuse(Value.Where, "an array cannot be negated");
            // The result is the int 1 or 0 whatever the operand's kind, so !"abc" is 1.
            if (Value.Shape == Expression::Not)
                Out = ScalarValue(MayaResult::Int, NumberOf(Operand) == 0);
            else
            {
                bool Whole = Operand.ResultKind == MayaResult::Int;
                // Negating the smallest int does not fit in 32 bits and wraps: -(-2147483648)
                // stays -2147483648. A string operand gives a float.
                Out = Whole ? ScalarValue(MayaResult::Int, WrapInt(-(long long)NumberOf(Operand)))
                            : ScalarValue(MayaResult::Double, -NumberOf(Operand));
            }
            return true;
        }
        case Expression::Binary: return EvaluateBinary(Value, Out);
        case Expression::List: return EvaluateList(Value, Out);
        }
        return false;
    }

    bool EvaluateList(const Expression &List, MayaResult &Out)
    {
        std::vector<MayaResult> Items(List.Items.size());
        // Starts at the narrowest kind and only widens, from int to float to string. {1, 2.5} is a
        // float[], {1, "a"} a string[] holding "1" and "a", and {} an empty int[] that converts to
        // other array kinds.
        ValueKind Kind = MayaResult::Int;
        for (size_t Index = 0; Index < Items.size(); ++Index)
        {
            if (!Evaluate(*List.Items[Index], Items[Index]))
                return false;
            ValueKind Item = Items[Index].ResultKind;
            if (IsArrayKind(Item) || Item == MayaResult::None)
                return Refuse(List.Items[Index]->Where, "a list holds single values");
            if (Item == MayaResult::String || (Item == MayaResult::Double && Kind == MayaResult::Int))
                Kind = Item;
        }
        Out.Clear();
        Out.ResultKind = ArrayKind(Kind);
        // A second pass, because the kind of the list is known only after all its items have been
        // evaluated.
        for (const MayaResult &Item : Items)
            if (Kind == MayaResult::String)
                Out.Strings.push_back(TextOf(Item));
            else
                Out.Numbers.push_back(NumberOf(Item));
        return true;
    }

    bool EvaluateBinary(const Expression &Value, MayaResult &Out)
    {
        const std::string &Operator = Value.Operator;
        MayaResult Left, Right;
        if (!Evaluate(*Value.Left, Left))
            return false;
        if (Operator == "&&" || Operator == "||")
        {
            bool LeftHolds = false, RightHolds = false;
            if (IsArrayKind(Left.ResultKind))
                return Refuse(Value.Where, "an array is not a condition");
            LeftHolds = NumberOf(Left) != 0;
            // True when the left side settles the result: a false left of "&&" or a true left of
            // "||". The right side is then not evaluated, so a command in it does not run.
            if ((Operator == "&&") != LeftHolds)
            {
                Out = ScalarValue(MayaResult::Int, LeftHolds);
                return true;
            }
            if (!Truth(*Value.Right, RightHolds))
                return false;
            Out = ScalarValue(MayaResult::Int, RightHolds);
            return true;
        }
        if (!Evaluate(*Value.Right, Right))
            return false;
        if (IsArrayKind(Left.ResultKind) || IsArrayKind(Right.ResultKind))
            return Refuse(Value.Where, "'" + Operator + "' takes single values, not arrays");
        bool Strings = Left.ResultKind == MayaResult::String || Right.ResultKind == MayaResult::String;
        // One string is enough to make '+' a join: "a" + 1 is "a1", and "1" + 2 is "12". Other
        // operators read strings as numbers.
        if (Operator == "+" && Strings)
        {
            Out = ScalarValue(MayaResult::String, 0, TextOf(Left) + TextOf(Right));
            return true;
        }
        if (Operator == "==" || Operator == "!=" || Operator[0] == '<' || Operator[0] == '>')
        {
            int Order = 0;
            bool BothStrings = Left.ResultKind == MayaResult::String && Right.ResultKind == MayaResult::String;
            // Two strings compare as text, where "10" comes before "9". If one side is a number
            // both are compared as numbers, so "10" > 9 holds.
            if (BothStrings)
                Order = TextOf(Left).compare(TextOf(Right));
            else
                Order = NumberOf(Left) < NumberOf(Right) ? -1 : NumberOf(Left) > NumberOf(Right) ? 1 : 0;
            bool Holds = Operator == "==" ? Order == 0
                         : Operator == "!=" ? Order != 0
                         : Operator == "<"  ? Order < 0
                         : Operator == "<=" ? Order <= 0
                         : Operator == ">"  ? Order > 0
                                            : Order >= 0;
            Out = ScalarValue(MayaResult::Int, Holds);
            return true;
        }
        // The sum is done in whole numbers only if both sides are ints. One float or string makes
        // it a float: 7 / 2 is 3, and 7 / 2.0 is 3.5.
        return Arithmetic(Value, NumberOf(Left), NumberOf(Right),
                          Left.ResultKind == MayaResult::Int && Right.ResultKind == MayaResult::Int, Out);
    }

    bool Arithmetic(const Expression &Value, double Left, double Right, bool Integers, MayaResult &Out)
    {
        char Operator = Value.Operator[0];
        if (Integers)
        {
            // 64 bits hold the product of any two 32-bit ints, and the smallest int divided by -1,
            // so the operation itself cannot overflow; WrapInt then cuts the result down.
            long long A = (long long)Left, B = (long long)Right, Result = 0;
            // Tested first because dividing an integer by zero is undefined in C++.
            if ((Operator == '/' || Operator == '%') && B == 0)
                return Refuse(Value.Where, "division by zero");
            switch (Operator)
            {
            case '+': Result = A + B; break;
            case '-': Result = A - B; break;
            case '*': Result = A * B; break;
            // Division cuts towards zero and the remainder takes the sign of the left side: -7 / 2
            // is -3, and -7 % 2 is -1.
            case '/': Result = A / B; break;
            default: Result = A % B; break;
            }
            Out = ScalarValue(MayaResult::Int, WrapInt(Result));
            return true;
        }
        // fmod is the remainder for floats: 7.5 % 2 is 1.5.
        double Result = Operator == '+'   ? Left + Right
                        : Operator == '-' ? Left - Right
                        : Operator == '*' ? Left * Right
                        : Operator == '/' ? Left / Right
                                          : std::fmod(Left, Right);
        Out = ScalarValue(MayaResult::Double, Result);
        return true;
    }

    // Runs the command with its values as words: strings quoted (never
    // flags), numbers as the host writes them, arrays one word per element.
    bool RunCommand(const Command &Run, MayaResult &Out)
    {
        MelStatement Words;
        Words.Line = Run.Where.Line;
        Words.Column = Run.Where.Column;
        auto Add = [&Words](std::string Text, bool Quoted)
        {
            // Words are views, so each text gets an allocation of its own that does not move when
            // Decoded grows.
            Words.Decoded.push_back(std::make_unique<std::string>(std::move(Text)));
            MelWord Word;
            Word.Text = *Words.Decoded.back();
            Word.Quoted = Quoted;
            Words.Words.push_back(Word);
        };
        // The command name has to be the first word, as in a scanned statement.
        Add(Run.Name, false);
        for (const Argument &Each : Run.Arguments)
        {
            if (!Each.Value)
            {
                Add(Each.Text, Each.Quoted);
                continue;
            }
            MayaResult Value;
            if (!Evaluate(*Each.Value, Value))
                return false;
            bool Quoted = IsStringKind(Value.ResultKind);
            // A command without a result and an empty array add no word at all, so the words after
            // them move up.
            size_t Count = IsArrayKind(Value.ResultKind) ? ElementCount(Value) : Value.ResultKind == MayaResult::None ? 0 : 1;
            for (size_t Index = 0; Index < Count; ++Index)
                Add(TextOf(ElementOf(Value, Index)), Quoted);
        }
        MayaHostState &State = HostState();
        int SavedLine = State.SourceLine;
        // Set only after the arguments are evaluated, since a command in back quotes among them
        // sets and restores the line for itself. The old line is put back on failure too.
        State.SourceLine = Run.Where.Line;
        MStatus Status = ExecuteMelStatement(Words, MelUser, Out);
        State.SourceLine = SavedLine;
        return (bool)Status;
    }
};

}  // namespace

bool StartsMelScript(const std::vector<MelStatement> &Statements)
{
    // Looks at the first word of each statement and compares it whole, so a word such as "if"
    // among a command's arguments does not count.
    static const char *const Words[] = {"int", "float", "string", "if", "else", "for", "break", "continue"};
    for (const MelStatement &Statement : Statements)
        for (const char *Word : Words)
            if (!Statement.Words.empty() && Statement.Words[0].Text == Word)
                return true;
    // Unsupported words count as well, so that the text goes to the script parser, which refuses
    // them by name.
    for (const MelStatement &Statement : Statements)
        for (const char *Word : UnsupportedWords)
            if (!Statement.Words.empty() && Statement.Words[0].Text == Word)
                return true;
    return false;
}

MStatus RunMelScript(const std::string &Text, bool Display, MayaResult *LastResult)
{
    std::vector<ValueKind> Slots;
    std::vector<Statement> Statements;
    std::string Error;
    // Fills Slots and Error through references, and reads Text through a view, so all three are
    // declared before it and outlive it.
    ScriptParser Parser(Text, Slots, Error);
    if (!Parser.ParseScript(Statements))
    {
        MGlobal::displayError(MString("Syntax error: " + Error));
        // Nothing has run at this point, and LastResult is left as it was.
        return MS::kFailure;
    }
    ScriptRunner Runner(Slots, Display);
    ScriptRunner::Flow Result = Runner.Run(Statements);
    // Done whether the script succeeded or failed, but only when MelDepth is 0.
    if (HostState().MelDepth == 0)
        FinishPendingAttributes();
    // May be null. After a failed run it receives the result of the last command statement that
    // succeeded.
    if (LastResult)
        *LastResult = Runner.Last;
    return Result == ScriptRunner::Failed ? MS::kFailure : MS::kSuccess;
}
