// MEL's system command in the host: shell words without a shell, and the
// image converter run in-process.

#include "standin/maya/files/maya_iff_files.h"
#include "standin/maya/mel/maya_mel.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/test_image_files.h"

#include <sys/stat.h>

namespace
{
// Each test starts with a readable IFF picture whose file name needs quoting, and sends command
// lines through MEL to the host's system command.
class SystemCommandTest : public MayaTestScene
{
protected:
    void SetUp() override
    {
        MayaTestScene::SetUp();
        // The name holds a single quote, double quotes, spaces and a semicolon. Left unquoted in a
        // command line it would break into several words and end the command at the semicolon.
        Source = TemporaryFile("it's a \"picture\"; really.iff");
        MayaIffImage Image;
        Image.Width = 3;
        Image.Height = 2;
        Image.HasAlpha = true;
        // 3 x 2 pixels of four bytes make 24 values. The largest is 23 * 10 = 230, so each fits a
        // byte and no two are alike, which exposes swapped pixels or channels.
        for (unsigned char Value = 0; Value < 24; ++Value)
            Image.Pixels.push_back(Value * 10);
        std::string Error;
        ASSERT_TRUE(WriteIffFile(Source, Image, Error)) << Error;
    }

    // Text as one single-quoted shell word.
    static std::string ShellWord(const std::string &Text)
    {
        // Nothing can be escaped inside single quotes, so a quote in the text closes the word,
        // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        std::string Out = "'";
        for (char Character : Text)
            Out += Character == '\'' ? std::string("'\\''") : std::string(1, Character);
        return Out + "'";
    }
    std::string System(const std::string &CommandLine)
    {
        // Two layers of quoting meet here: the caller quotes words for the command line, and
        // QuoteMelString then wraps the whole line as one MEL string literal.
        return Mel("system " + QuoteMelString(CommandLine));
    }
    static bool Exists(const std::string &Path)
    {
        struct stat Info;
        return stat(Path.c_str(), &Info) == 0;
    }

    std::string Source;
};

TEST_F(SystemCommandTest, TheConverterTakesQuotedNamesWithQuotesSpacesAndSemicolons)
{
    std::string Converted = TemporaryFile("out put.iff");
    EXPECT_EQ(System("imgcvt -t iff " + ShellWord(Source) + " " + ShellWord(Converted)), "");
    MayaIffImage Read, Original;
    std::string Error;
    ASSERT_TRUE(ReadIffFile(Converted, Read, Error)) << Error;
    ASSERT_TRUE(ReadIffFile(Source, Original, Error)) << Error;
    // The source is read back too, so both sides have passed through the same reader and differ
    // only if the conversion changed pixels.
    EXPECT_EQ(Read.Pixels, Original.Pixels);
    // Double quotes and backslashes quote as a shell's do.
    std::string Again = TemporaryFile("again.iff");
    // The second name goes in bare, which works only while the temporary folder's path has no
    // blanks or quotes.
    EXPECT_EQ(System("imgcvt \"" + TemporaryFile("out put.iff") + "\" " + Again), "");
    EXPECT_TRUE(Exists(Again));
}

TEST_F(SystemCommandTest, TheConverterReadsWhatMImageReads)
{
    // Top row first in the TGA; bottom row first in the IFF image.
    std::string Tga = TemporaryFile("two rows.tga"), Converted = TemporaryFile("two rows.iff");
    // One pixel wide and two high: 1 2 3 is the upper row and 4 5 6 the lower, so the converted
    // picture must begin with 4 5 6. Pixels keep four bytes even without alpha, with 255 in the
    // last.
    WriteTgaFile(Tga, 1, 2, {1, 2, 3, 255, 4, 5, 6, 255}, false);
    EXPECT_EQ(System("imgcvt -t iff -f tga " + ShellWord(Tga) + " " + ShellWord(Converted)), "");
    MayaIffImage Read;
    std::string Error;
    ASSERT_TRUE(ReadIffFile(Converted, Read, Error)) << Error;
    EXPECT_FALSE(Read.HasAlpha);
    EXPECT_EQ((std::vector<unsigned char>{4, 5, 6, 255, 1, 2, 3, 255}), Read.Pixels);
}

TEST_F(SystemCommandTest, WhatAShellWouldDoMoreWithIsNotRun)
{
    std::string Target = TemporaryFile("target.iff"), Marker = TemporaryFile("marker.iff");
    // In turn: a second command after a semicolon, one after &&, a $( ) substitution, backquotes
    // inside double quotes, a redirection, and a quote that is never closed.
    const std::string Lines[] = {
        "imgcvt -t iff " + ShellWord(Source) + " " + Target + "; imgcvt " + ShellWord(Source) + " " + Marker,
        "imgcvt -t iff " + ShellWord(Source) + " " + Target + " && imgcvt " + ShellWord(Source) + " " + Marker,
        "imgcvt -t iff " + ShellWord(Source) + " $(echo " + Target + ")",
        "imgcvt -t iff " + ShellWord(Source) + " \"`echo " + Target + "`\"",
        "imgcvt -t iff " + ShellWord(Source) + " " + Target + " > " + Marker,
        "imgcvt -t iff " + ShellWord(Source) + " '" + Target,
    };
    for (const std::string &Line : Lines)
    {
        std::string Output = System(Line);
        EXPECT_NE(Output.find("the host runs no shell"), std::string::npos) << Line << "\n" << Output;
        // The first two lines begin with a complete conversion to Target. Its absence shows that a
        // line is refused as a whole, before its first part runs.
        EXPECT_FALSE(Exists(Target)) << Line;
        EXPECT_FALSE(Exists(Marker)) << Line;
    }
    EXPECT_EQ(System("rm -rf " + ShellWord(Source)), "system: the host runs imgcvt only, not rm");
    EXPECT_TRUE(Exists(Source));
}

TEST_F(SystemCommandTest, TheConverterSaysWhyItFailed)
{
    // Output is only a fragment looked up in the reply, so the rest of the message may change
    // without breaking a case.
    struct Case
    {
        std::string Line, Output;
    } Cases[] = {
        {"imgcvt " + ShellWord(Source), "usage: imgcvt"},
        {"imgcvt -t tga " + ShellWord(Source) + " out.tga", "cannot write images of type tga"},
        {"imgcvt " + ShellWord(Source) + " out.tga", "give -t iff"},
        {"imgcvt -x " + ShellWord(Source) + " out.iff", "unknown option -x"},
        {"imgcvt -t iff " + TemporaryFile("missing.iff") + " " + TemporaryFile("out.iff"), "cannot read"},
        {"imgcvt -t iff " + ShellWord(Source) + " " + TemporaryFile("no/such/dir.iff"), "cannot create"},
    };
    for (const Case &Each : Cases)
        EXPECT_NE(System(Each.Line).find(Each.Output), std::string::npos) << Each.Line;
    // The case with the missing input names this file as its output, so a failed read must not
    // leave a file behind.
    EXPECT_FALSE(Exists(TemporaryFile("out.iff")));
}
}  // namespace
