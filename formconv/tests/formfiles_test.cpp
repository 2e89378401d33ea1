// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"
#include "testsupport/tempdir.h"

#include "formconv/binarytotext.h"
#include "formconv/filestreams.h"
#include "formconv/formfiles.h"
#include "formconv/texttobinary.h"
#include "platform/core/errors.h"
#include "platform/core/replacingfile.h"
#include "platform/core/siblingname.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace qb::formconv {
namespace {

using qb::testing::crlf;
using qb::testing::formFile;
using qb::testing::StreamBuilder;
using qb::testing::TempDir;

// Runs convertFile() on real files in a temporary directory and checks where the output goes, what
// it holds and what a failure leaves behind. sampleStream() and kSampleText are the binary and
// text sides of one form, so a test writes one side and expects the other, with formFile() adding
// the resource header. Several tests end by counting directory entries, which exposes a leftover
// temporary file or a second output. The last test drives the file streams and ReplacingFile
// without convertFile().
std::string sampleStream() {
    StreamBuilder b;
    // The single end() closes the form's properties but not its owned objects, so the button lands
    // inside the form. The button then closes both of its own lists, and the last end() closes the
    // form's.
    b.signature().object("TFormMain", "FormMain").property("Caption").string("Principal").end();
    b.object("TButton", "Ok").property("Default").boolean(true).end().end();
    b.end();
    return b.bytes();
}

// Has to match sampleStream() exactly, indentation included: change one and the other must follow.
const std::string kSampleText =
    crlf({"object FormMain: TFormMain", "  Caption = 'Principal'", "  object Ok: TButton",
          "    Default = True", "  end", "end"});

TEST(ChangeFileExt, ReplacesTheExtensionOfTheNameOnly) {
    struct Case {
        const char* path;
        const char* result;
    };
    // A dot counts only after the last separator, so "forms.v2/MAIN" gains an extension and keeps
    // its directory. A trailing dot is an empty extension: "MAIN." does not become "MAIN..TXT".
    const Case cases[] = {
        {"FORMS/MAIN.DFM", "FORMS/MAIN.TXT"},
        {"MAIN.DFM", "MAIN.TXT"},
        {"MAIN", "MAIN.TXT"},
        {"MAIN.", "MAIN.TXT"},
        {"archive.tar.DFM", "archive.tar.TXT"},
        {"forms.v2/MAIN", "forms.v2/MAIN.TXT"},
        {"/abs/dir/.DFM", "/abs/dir/.TXT"},
        {"C:MAIN.DFM", "C:MAIN.TXT"},
        {"", ".TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changeFileExt(c.path, ".TXT"), c.result) << c.path;
    }
    EXPECT_EQ(outputPathFor("f/MAIN.DFM", Direction::FormToText), "f/MAIN.TXT");
    EXPECT_EQ(outputPathFor("f/MAIN.TXT", Direction::TextToForm), "f/MAIN.DFM");
    EXPECT_EQ(sourceExtension(Direction::FormToText), ".DFM");
    EXPECT_EQ(sourceExtension(Direction::TextToForm), ".TXT");
}

TEST(ConvertFile, ConvertsBothWaysBesideTheSource) {
    TempDir dir;
    const std::string form = formFile("TFORMMAIN", sampleStream());
    dir.write("MAIN.DFM", form);
    convertFile(dir.file("MAIN.DFM"), dir.file("MAIN.TXT"), Direction::FormToText);
    EXPECT_EQ(dir.read("MAIN.TXT"), kSampleText);
    convertFile(dir.file("MAIN.TXT"), dir.file("BACK.DFM"), Direction::TextToForm);
    // The text carries no resource name, so equal bytes also show that the header's TFORMMAIN is
    // made again from the class name TFormMain.
    EXPECT_EQ(dir.read("BACK.DFM"), form);
    EXPECT_EQ(dir.entryCount(), 3u);
}

TEST(ConvertFile, AFailedConversionLeavesTheOutputAsItWas) {
    TempDir dir;
    // Forty bytes hold the form's names and the start of its Caption, so the reading fails part
    // way through the form and not at its header.
    dir.write("BAD.DFM", formFile("TFORMMAIN", sampleStream().substr(0, 40)));
    dir.write("BAD.TXT", "the user's own text");
    ::chmod(dir.file("BAD.TXT").c_str(), 0640);
    // A value cannot start with a closing parenthesis. BAD2.DFM does not exist beforehand, so this
    // covers the other half of the rule: a failure must not create the output.
    dir.write("BAD2.TXT", "object A\r\n  P = )\r\nend\r\n");
    try {
        convertFile(dir.file("BAD.DFM"), dir.file("BAD.TXT"), Direction::FormToText);
        ADD_FAILURE() << "no error";
    } catch (const qb::Error& error) {
        EXPECT_STREQ(error.what(), "Erreur de lecture du flux");
    }
    EXPECT_EQ(dir.read("BAD.TXT"), "the user's own text");
    EXPECT_THROW(convertFile(dir.file("BAD2.TXT"), dir.file("BAD2.DFM"), Direction::TextToForm),
                 qb::Error);
    // Nothing new is left behind: no output, no temporary file.
    EXPECT_EQ(dir.entryCount(), 3u);
}

// On a case-sensitive disk the output is the file already there under the other case of
// the extension, never a second form beside it.
TEST(ConvertFile, TheOutputIsTheFileWhoseExtensionDiffersOnlyInCase) {
    struct Case {
        Direction direction;
        std::vector<std::string> old; // beside the source, each holding "old"
        const char* written;          // nullptr: refused, nothing written
    };
    // The path asked for ends in .DFM or .TXT in capitals. A file of exactly that name wins even
    // when another case exists beside it; a lone file in another case is used in its place; two
    // candidates with no exact match are refused, since neither can be preferred.
    const Case cases[] = {
        {Direction::TextToForm, {"Form1.dfm"}, "Form1.dfm"},
        {Direction::TextToForm, {"Form1.DFM", "Form1.dfm"}, "Form1.DFM"},
        {Direction::TextToForm, {"Form1.dfm", "Form1.Dfm"}, nullptr},
        {Direction::FormToText, {"Form1.txt"}, "Form1.txt"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const bool toForm = c.direction == Direction::TextToForm;
        const std::string source =
            toForm ? dir.write("Form1.TXT", kSampleText)
                   : dir.write("Form1.DFM", formFile("TFORMMAIN", sampleStream()));
        for (const std::string& name : c.old) {
            dir.write(name, "old");
        }
        if (!c.written) {
            EXPECT_THROW(convertFile(source, outputPathFor(source, c.direction), c.direction),
                         qb::EAmbiguousFileError);
        } else {
            convertFile(source, outputPathFor(source, c.direction), c.direction);
            EXPECT_EQ(dir.read(c.written),
                      toForm ? formFile("TFORMMAIN", sampleStream()) : kSampleText)
                << c.written;
        }
        // Files that were not chosen must still hold "old", and after a refusal that means every
        // one of them.
        for (const std::string& name : c.old) {
            if (!c.written || name != c.written) {
                EXPECT_EQ(dir.read(name), "old") << name;
            }
        }
        EXPECT_EQ(dir.entryCount(), c.old.size() + 1) << c.old.front();
    }
}

TEST(ConvertFile, AReplacedOutputKeepsItsPermissions) {
    TempDir dir;
    dir.write("MAIN.DFM", formFile("TFORMMAIN", sampleStream()));
    dir.write("MAIN.TXT", "old");
    ::chmod(dir.file("MAIN.TXT").c_str(), 0640);
    convertFile(dir.file("MAIN.DFM"), dir.file("MAIN.TXT"), Direction::FormToText);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("MAIN.TXT").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.read("MAIN.TXT"), kSampleText);
}

TEST(ConvertFile, AnOutputThatIsALinkReplacesTheFileItNames) {
    TempDir dir;
    dir.write("MAIN.TXT", kSampleText);
    dir.write("real.DFM", "old form");
    // The target is relative, so it resolves against the directory of the link and not the working
    // directory of the test.
    ASSERT_EQ(::symlink("real.DFM", dir.file("MAIN.DFM").c_str()), 0);
    convertFile(dir.file("MAIN.TXT"), dir.file("MAIN.DFM"), Direction::TextToForm);
    struct stat info {};
    // lstat() looks at the link itself; stat() would follow it and could not tell whether the link
    // had been replaced by a plain file.
    ASSERT_EQ(::lstat(dir.file("MAIN.DFM").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(dir.read("real.DFM"), formFile("TFORMMAIN", sampleStream()));
    EXPECT_EQ(dir.entryCount(), 3u);
}

TEST(ConvertFile, NamesWhatCouldNotBeOpenedOrCreated) {
    TempDir dir;
    dir.write("MAIN.DFM", formFile("TFORMMAIN", sampleStream()));
    std::filesystem::create_directory(dir.file("SUB.DFM"));
    // Opening a pipe for reading normally waits for a writer, and none comes here: a conversion
    // that simply opened its source would hang instead of reporting an error.
    ASSERT_EQ(::mkfifo(dir.file("PIPE.DFM").c_str(), 0600), 0);
    struct Case {
        std::string source;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {dir.file("GONE.DFM"), dir.file("GONE.TXT"), "Fichier non trouvé"},
        {dir.file("NODIR/X.DFM"), dir.file("NODIR/X.TXT"), "Fichier non trouvé"},
        {dir.file("SUB.DFM"), dir.file("SUB.TXT"), dir.file("SUB.DFM") + " n'est pas un fichier"},
        {dir.file("PIPE.DFM"), dir.file("PIPE.TXT"),
         dir.file("PIPE.DFM") + " n'est pas un fichier"},
        {dir.file("MAIN.DFM"), dir.file("NODIR/MAIN.TXT"),
         "Ne peut créer le fichier " + dir.file("NODIR/MAIN.TXT") + " : Chemin non trouvé"},
        {dir.file("MAIN.DFM"), dir.file("SUB.DFM"),
         "Ne peut créer le fichier " + dir.file("SUB.DFM") + " : c'est un répertoire"},
    };
    for (const Case& c : cases) {
        try {
            convertFile(c.source, c.output, Direction::FormToText);
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const qb::Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(dir.entryCount(), 3u);
}

TEST(FileStreams, CarryBothConversionsWithLengthsFilledInOnDisk) {
    // Binary data far longer than the output buffer: its length is filled in on the file, long
    // after the bytes around it were written out.
    std::string text = "object Form1: TForm1\r\n  Data = {\r\n";
    // 300 lines of 32 bytes make 9600 bytes of data.
    for (int i = 0; i < 300; ++i) {
        text += "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n";
    }
    // The values after the long one show that writing goes on at the end of the file once the
    // length has been filled in further back.
    text += "  }\r\n  Tag = 1\r\n  Pict = {0A0B}\r\nend\r\n";
    TempDir dir;
    dir.write("IN.TXT", text);
    {
        FileInputStream in = FileInputStream::open(dir.file("IN.TXT"));
        ReplacingFile file(dir.file("OUT.BIN"));
        // Borrowed leaves the descriptor with ReplacingFile, which still has to commit it.
        FileOutputStream out(file.fd(), Ownership::Borrowed);
        FormTextToBinary(in, out);
        file.commit();
    }
    EXPECT_EQ(dir.read("OUT.BIN"), qb::testing::textToBinary(text).output);
    {
        FileInputStream in = FileInputStream::open(dir.file("OUT.BIN"));
        ReplacingFile file(dir.file("BACK.TXT"));
        FileOutputStream out(file.fd(), Ownership::Borrowed);
        FormBinaryToText(in, out);
        file.commit();
    }
    EXPECT_EQ(dir.read("BACK.TXT"), qb::testing::binaryToText(dir.read("OUT.BIN")).output);
    EXPECT_THROW(FileInputStream::open(dir.file("NONE")), qb::EFOpenError);
    EXPECT_THROW(ReplacingFile(dir.file("NODIR/X")), ReplacingFile::Failure);
}

} // namespace
} // namespace qb::formconv
