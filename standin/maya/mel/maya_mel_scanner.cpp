// MEL text into statements and words: one bounded pass over the text that
// reports the first fault with its line, column and the text found there.

#include "standin/maya/mel/maya_mel.h"

namespace
{
// Parentheses nest at most this deep (a bound for files).
const int MaximumGroupDepth = 16;
// Errors quote at most this much of the text where the fault starts.
const size_t MaximumExcerpt = 80;

bool IsSpace(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

// Works on the caller's scanner, statement and error by reference. Position, line and line start
// live in the MelScanner, so the next call goes on where this one stopped. Methods that can fail
// set Error and return false, which callers pass straight up.
struct Scan
{
    MelScanner &Scanner;
    MelStatement &Statement;
    std::string &Error;

    size_t Size() const { return Scanner.Text.size(); }
    // Reading past the end gives '\0', so callers may look ahead freely. A zero byte in the text
    // looks the same, so the end itself is tested with Size().
    char At(size_t Position) const { return Position < Size() ? Scanner.Text[Position] : '\0'; }
    // Columns count bytes from 1. Position has to lie on the scanner's current line, since the
    // count starts at its LineStart.
    int Column(size_t Position) const { return (int)(Position - Scanner.LineStart) + 1; }

    // Characters that may be a newline have to be passed through here, or the lines and columns of
    // later faults are wrong. Loops that cannot meet a newline step Position directly. Position
    // must be before the end.
    void Advance()
    {
        if (Scanner.Text[Scanner.Position] == '\n')
        {
            ++Scanner.Line;
            Scanner.LineStart = Scanner.Position + 1;
        }
        ++Scanner.Position;
    }

    // Line and LineStart are parameters because the fault may lie on an earlier line than the
    // scanner's, as with a string opened three lines above. The constant false lets callers write
    // "return Fail(...)".
    bool Fail(size_t Position, int Line, size_t LineStart, const std::string &Message)
    {
        Error = MelSyntaxError(Scanner.Text, Position, Line, LineStart, Message);
        return false;
    }
    bool FailHere(const std::string &Message)
    {
        return Fail(Scanner.Position, Scanner.Line, Scanner.LineStart, Message);
    }

    // A place in the text, for faults reported where something opened.
    struct Mark
    {
        size_t Position, LineStart;
        int Line;
    };
    Mark Here() const { return {Scanner.Position, Scanner.LineStart, Scanner.Line}; }
    bool FailAt(const Mark &Where, const std::string &Message)
    {
        return Fail(Where.Position, Where.Line, Where.LineStart, Message);
    }

    // Skips to the next item of a group opened at Open; a group is closed
    // before its statement ends.
    bool NextInGroup(const Mark &Open, const char *Unclosed)
    {
        if (!SkipBlanks())
            return false;
        // A ';' counts as the end here, so a forgotten ')' is reported where the group opened
        // instead of taking in the statements that follow. A ';' inside a string is not seen, as
        // ScanString takes the whole string.
        if (Scanner.Position >= Size() || At(Scanner.Position) == ';')
            return FailAt(Open, Unclosed);
        return true;
    }

    // Skips blanks and comments; false on an unterminated comment.
    bool SkipBlanks()
    {
        while (Scanner.Position < Size())
        {
            char Character = At(Scanner.Position);
            if (IsSpace(Character))
                Advance();
            else if (Character == '/' && At(Scanner.Position + 1) == '/')
                while (Scanner.Position < Size() && At(Scanner.Position) != '\n')
                    ++Scanner.Position;
            else if (Character == '/' && At(Scanner.Position + 1) == '*')
            {
                // The search starts after the two opening characters, so the star of the opening
                // cannot also close the comment.
                size_t End = Scanner.Text.find("*/", Scanner.Position + 2);
                if (End == std::string_view::npos)
                    return FailHere("unterminated comment");
                // Goes one character at a time to count the newlines inside the comment.
                while (Scanner.Position < End + 2)
                    Advance();
            }
            else
                break;
        }
        return true;
    }

    // Has to be called before the word is scanned, as line and column come from the current
    // position.
    MelWord NewWord(bool Quoted) const
    {
        MelWord Word;
        Word.Quoted = Quoted;
        Word.Line = Scanner.Line;
        Word.Column = Column(Scanner.Position);
        return Word;
    }

    // A double-quoted string at the current position. Text without escapes
    // stays a view of the source; other text is decoded into the statement.
    bool ScanString(MelWord &Word, std::string *Decoded)
    {
        Mark Open = Here();
        Advance();
        size_t Start = Scanner.Position;
        bool Escaped = false;
        for (;;)
        {
            if (Scanner.Position >= Size())
                return FailAt(Open, "unterminated string");
            char Character = At(Scanner.Position);
            if (Character == '"')
                break;
            // The end was ruled out above, so this is a zero byte in the text itself.
            if (Character == '\0')
                return FailHere("invalid character in a string");
            if (Character == '\\')
            {
                Escaped = true;
                Advance();
                if (Scanner.Position >= Size())
                    return FailAt(Open, "unterminated string");
            }
            Advance();
        }
        std::string_view Raw = Scanner.Text.substr(Start, Scanner.Position - Start);
        Advance();
        // A join needs its text appended even when nothing is escaped, so the view is used for a
        // plain word alone.
        if (!Escaped && !Decoded)
        {
            Word.Text = Raw;
            return true;
        }
        std::string Text = DecodeMelString(Raw);
        if (Decoded)
            *Decoded += Text;
        else
            Word.Text = Keep(std::move(Text));
        return true;
    }

    // Each string has its own allocation, so the view returned stays valid when Decoded grows. It
    // lasts until the statement is cleared for the next scan.
    std::string_view Keep(std::string Text)
    {
        Statement.Decoded.push_back(std::make_unique<std::string>(std::move(Text)));
        return *Statement.Decoded.back();
    }

    // A single '/' belongs to a word, as in a/b; the start of a comment ends it. A zero byte does
    // not end a word, so it reaches the control character test and is refused there.
    bool EndsBareWord(size_t Position) const
    {
        char Character = At(Position);
        return Position >= Size() || IsSpace(Character) || Character == ';' || Character == '"' ||
               Character == '(' || Character == ')' || Character == '{' || Character == '}' ||
               (Character == '/' && (At(Position + 1) == '/' || At(Position + 1) == '*'));
    }

    bool ScanBareWord(MelWord &Word)
    {
        size_t Start = Scanner.Position;
        while (!EndsBareWord(Scanner.Position))
        {
            char Character = At(Scanner.Position);
            // Refused anywhere in the word, not just at its start: size=3 fails at the '='.
            if (Character == '$' || Character == '`' || Character == '=')
                return FailHere(std::string("'") + Character + "' is not supported by this MEL subset");
            if (IsMelControl(Character))
                return FailHere("invalid character");
            ++Scanner.Position;
        }
        Word.Text = Scanner.Text.substr(Start, Scanner.Position - Start);
        return true;
    }

    // ( item [+] item ... ): the words inside become words of the statement;
    // "+" joins the strings on either side of it into one.
    bool ScanGroup(int Depth)
    {
        // Depth is 0 for the outermost parenthesis, so 16 levels are taken and the 17th is
        // refused.
        if (Depth >= MaximumGroupDepth)
            return FailHere("parentheses nest too deeply");
        Mark Open = Here();
        Advance();
        // Remembers where this group's words begin, so that a '+' cannot join to a word written
        // before the '('.
        size_t FirstInGroup = Statement.Words.size();
        bool Joining = false;
        for (;;)
        {
            if (!NextInGroup(Open, "unclosed '('"))
                return false;
            char Character = At(Scanner.Position);
            if (Character == ')')
            {
                if (Joining)
                    return FailHere("'+' must be followed by a string");
                Advance();
                return true;
            }
            // The sign joins when a word's end follows it directly: "a"+"b" is a join, while +5
            // stays a word.
            if (Character == '+' && EndsBareWord(Scanner.Position + 1))
            {
                if (Joining || Statement.Words.size() == FirstInGroup || !Statement.Words.back().Quoted)
                    return FailHere("'+' joins strings only");
                Joining = true;
                Advance();
                continue;
            }
            if (Joining)
            {
                if (Character != '"')
                    return FailHere("'+' joins strings only");
                // The last word is replaced by a longer one: for ("a" + "b" + "c") it becomes ab,
                // then abc, and the statement gains a single word. ScanString appends to Joined
                // and leaves Piece without text. It adds no words, so the reference stays valid.
                MelWord &Last = Statement.Words.back();
                std::string Joined(Last.Text);
                MelWord Piece = NewWord(true);
                if (!ScanString(Piece, &Joined))
                    return false;
                Last.Text = Keep(std::move(Joined));
                Joining = false;
                continue;
            }
            if (!ScanItem(Depth + 1))
                return false;
        }
    }

    // { "a", "b", ... } (scene files): one word, the list as written.
    bool ScanBraceList()
    {
        Mark Open = Here();
        MelWord Word = NewWord(false);
        Advance();
        for (;;)
        {
            if (!NextInGroup(Open, "unclosed '{'"))
                return false;
            char Character = At(Scanner.Position);
            if (Character == '}')
            {
                Advance();
                break;
            }
            if (Character == ',')
            {
                Advance();
                continue;
            }
            // Items are scanned to find faults and the true end of the list: a '}' inside a string
            // does not close it. Item itself is dropped.
            MelWord Item = NewWord(Character == '"');
            if (Character == '"' ? !ScanString(Item, nullptr) : !ScanListWord())
                return false;
        }
        // The view runs from '{' through '}', with blanks, comments and escapes as they stand in
        // the source.
        Word.Text = Scanner.Text.substr(Open.Position, Scanner.Position - Open.Position);
        Statement.Words.push_back(Word);
        return true;
    }

    // Looser than a bare word: '$' and '=' pass here, and a ',' ends the word.
    bool ScanListWord()
    {
        if (At(Scanner.Position) == '{' || At(Scanner.Position) == '(' || At(Scanner.Position) == ')')
            return FailHere("unexpected character in a list");
        while (!EndsBareWord(Scanner.Position) && At(Scanner.Position) != ',')
        {
            if (IsMelControl(At(Scanner.Position)))
                return FailHere("invalid character");
            ++Scanner.Position;
        }
        return true;
    }

    // Expects the position on a character that is no blank, comment or ';'. Brackets are dealt
    // with first, so ScanBareWord either takes a character or fails, and the scan cannot stand
    // still.
    bool ScanItem(int Depth)
    {
        char Character = At(Scanner.Position);
        if (Character == '(')
            return ScanGroup(Depth);
        if (Character == ')')
            return FailHere("unmatched ')'");
        // A list is taken in scene files alone, and not as the first word, where the command name
        // belongs.
        if (Character == '{' && Scanner.SceneFile && !Statement.Words.empty())
            return ScanBraceList();
        if (Character == '{' || Character == '}')
            return FailHere(std::string("'") + Character + "' is not supported by this MEL subset");
        MelWord Word = NewWord(Character == '"');
        if (Character == '"' ? !ScanString(Word, nullptr) : !ScanBareWord(Word))
            return false;
        Statement.Words.push_back(Word);
        return true;
    }
};
}  // namespace

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be negative
// and count as control characters. Tabs and newlines do count.
bool IsMelControl(char Character)
{
    return (unsigned char)Character < 0x20 || Character == 0x7F;
}

std::string MelSyntaxError(std::string_view Text, size_t Position, int Line, size_t LineStart,
                           const std::string &Message)
{
    std::string Excerpt;
    // The limit counts characters of the source, so escaping can make the excerpt longer than
    // that.
    for (size_t Index = Position; Index < Text.size() && Index - Position < MaximumExcerpt; ++Index)
    {
        char Character = Text[Index];
        if (Character == '\n' || Character == '\r')
            break;
        if (Character == '"' || Character == '\\')
            Excerpt += '\\';
        Excerpt += IsMelControl(Character) ? '?' : Character;
    }
    return "line " + std::to_string(Line) + ", column " + std::to_string(Position - LineStart + 1) + ": " + Message +
           ": \"" + Excerpt + "\"";
}

// Pairs are taken from left to right: \t gives a tab, \" a quote, and an unlisted one such as \q
// just q. A backslash with nothing after it is kept.
std::string DecodeMelString(std::string_view Raw)
{
    std::string Text;
    for (size_t Index = 0; Index < Raw.size(); ++Index)
    {
        char Character = Raw[Index];
        if (Character == '\\' && Index + 1 < Raw.size())
        {
            char Next = Raw[++Index];
            Character = Next == 'n' ? '\n' : Next == 't' ? '\t' : Next == 'r' ? '\r' : Next;
        }
        Text += Character;
    }
    return Text;
}

MelScanResult ScanMelStatement(MelScanner &Scanner, MelStatement &Statement, std::string &Error)
{
    // Views into the previous statement's decoded strings end here, so a caller has to be done
    // with its words before scanning into the same statement again.
    Statement.Words.clear();
    Statement.Decoded.clear();
    Scan State{Scanner, Statement, Error};
    for (;;)
    {
        if (!State.SkipBlanks())
            return MelScanError;
        if (Scanner.Position >= State.Size())
            return MelScanEnd;
        if (State.At(Scanner.Position) != ';')
            break;
        ++Scanner.Position;  // an empty statement
    }
    Statement.Begin = Scanner.Position;
    Statement.Line = Scanner.Line;
    Statement.Column = State.Column(Scanner.Position);
    // Kept for the fault below: by then the scanner may be on a later line, and a column counted
    // from that line would be wrong.
    size_t StartLineStart = Scanner.LineStart;
    for (;;)
    {
        if (!State.SkipBlanks())
            return MelScanError;
        if (Scanner.Position >= State.Size() || State.At(Scanner.Position) == ';')
            break;
        if (!State.ScanItem(0))
            return MelScanError;
        Statement.End = Scanner.Position;  // after the last word: a comment after it is not the statement's
    }
    if (Scanner.Position < State.Size())
        ++Scanner.Position;  // the ';'
    const MelWord &Name = Statement.Words[0];
    if (Name.Quoted || !IsValidName(std::string(Name.Text)))
    {
        State.Fail(Statement.Begin, Statement.Line, StartLineStart, "a statement starts with a command name");
        return MelScanError;
    }
    return MelScanStatement;
}
