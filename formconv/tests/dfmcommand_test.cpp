// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"
#include "testsupport/smalldisk.h"
#include "testsupport/tempdir.h"

#include "formconv/cli/dfmcommand.h"
#include "formconv/memorystreams.h"
#include "quillbox_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace qb::formconv {
namespace {

using qb::testing::crlf;
using qb::testing::formFile;
using qb::testing::StreamBuilder;
using qb::testing::TempDir;

// What one run left behind, whichever way it was started: run() fills it from memory streams
// inside the test process, shell() from the exit status and the two files it redirects the
// installed program into. A test can therefore check both ways with the same three fields. An
// exitCode of -1 comes from shell() and means that the process did not exit normally.
struct CommandRun {
    int exitCode = 0;
    std::string out;
    std::string errors;
};

// In this process; `input` is what standard input holds.
CommandRun run(const std::vector<std::string>& arguments, std::string_view input = {}) {
    // The command gets its three streams as arguments, so a test needs no redirection and can feed
    // bytes with NULs in them. `input` is a view and has to stay alive until the command returns;
    // a temporary string in the call does, since it lives to the end of the full expression.
    MemoryInputStream in(input);
    MemoryOutputStream out;
    std::ostringstream errors;
    CommandRun result;
    result.exitCode = runDfmCommand(arguments, {in, out, errors});
    result.out = out.bytes();
    result.errors = errors.str();
    return result;
}

// Builds the bare binary stream whose text form is text() of the same caption; the tests compare
// conversions against this pair. The first end() closes the property list, the second the list of
// child components, which is empty here. Both are needed even without children.
std::string stream(std::string_view caption) {
    return StreamBuilder()
        .signature()
        .object("TForm1", "Form1")
        .property("Caption")
        .string(caption)
        .end()
        .end()
        .bytes();
}

// Puts the caption between quotes unchanged, so it suits plain captions without an apostrophe or
// characters beyond ASCII, which the text format writes differently (see kLaterText).
std::string text(std::string_view caption) {
    return crlf({"object Form1: TForm1", "  Caption = '" + std::string(caption) + "'", "end"});
}

TEST(DfmCommand, ConvertsEveryFileAndReportsEachFailure) {
    TempDir dir;
    dir.write("ONE.DFM", formFile("TFORM1", stream("one")));
    dir.write("TWO.DFM", formFile("TFORM1", stream("two")));
    dir.write("BAD.DFM", "not a form");
    // The two failing files stand between two good ones, so TWO.TXT can exist only if the command
    // goes on after a failure. One failure is still enough to make the exit code 1.
    const CommandRun result = run({"--to-text", dir.file("ONE.DFM"), dir.file("BAD.DFM"),
                                   dir.file("GONE.DFM"), dir.file("TWO.DFM")});
    EXPECT_EQ(result.exitCode, 1);
    // Failures are reported in the order of the arguments, one line each.
    EXPECT_EQ(result.errors, dir.file("BAD.DFM") + ": Format de flux incorrect\n" +
                                 dir.file("GONE.DFM") + ": Fichier non trouvé\n");
    EXPECT_EQ(dir.read("ONE.TXT"), text("one"));
    EXPECT_EQ(dir.read("TWO.TXT"), text("two"));
    // A failed conversion leaves no empty or partial output behind.
    EXPECT_FALSE(dir.exists("BAD.TXT"));
    EXPECT_EQ(result.out, "");
}

TEST(DfmCommand, AFolderOrAFifoIsNoFormFile) {
    TempDir dir;
    // Writing a file below SUB.DFM makes SUB.DFM itself a folder that is not empty.
    dir.write("SUB.DFM/keep", "");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
    // command that opened it without looking at its type first would hang the test rather than
    // fail it.
    ASSERT_EQ(::mkfifo(dir.file("PIPE.TXT").c_str(), 0600), 0);
    // The same two names go to each mode, so a folder or FIFO is refused whether or not its
    // extension is the one the mode usually reads.
    for (const char* mode : {"--to-text", "--to-binary", "--cat"}) {
        const CommandRun result = run({mode, dir.file("SUB.DFM"), dir.file("PIPE.TXT")});
        EXPECT_EQ(result.exitCode, 1) << mode;
        // Each failure line starts with the file's name, as every other failure's does.
        const std::string folder = dir.file("SUB.DFM");
        const std::string fifo = dir.file("PIPE.TXT");
        // The path appears twice because the message itself begins with it and the command puts
        // the file's name before that.
        EXPECT_EQ(result.errors, folder + ": " + folder + " n'est pas un fichier\n" + fifo + ": " +
                                     fifo + " n'est pas un fichier\n")
            << mode;
    }
    EXPECT_FALSE(dir.exists("SUB.TXT"));
    EXPECT_FALSE(dir.exists("PIPE.DFM"));
}

TEST(DfmCommand, ConvertsTextsToFormFilesAndSucceedsWhenAllDo) {
    TempDir dir;
    dir.write("ONE.TXT", text("one"));
    // The output keeps the base name as it is spelled and gets an upper-case extension: two.txt
    // becomes two.DFM, not TWO.DFM or two.dfm.
    dir.write("two.txt", text("two"));
    const CommandRun result = run({"--to-binary", dir.file("ONE.TXT"), dir.file("two.txt")});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The text has no resource name in it. The expected "TFORM1" is the root's class, TForm1, in
    // upper case.
    EXPECT_EQ(dir.read("ONE.DFM"), formFile("TFORM1", stream("one")));
    EXPECT_EQ(dir.read("two.DFM"), formFile("TFORM1", stream("two")));
}

TEST(DfmCommand, ReplacesTheFormWhoseExtensionDiffersOnlyInCaseAndNamesSeveral) {
    TempDir dir;
    dir.write("ONE.TXT", text("one"));
    // This needs a file system that tells case apart, as do TWO.dfm and TWO.Dfm below, which would
    // otherwise be one file. ONE has a single candidate, which is replaced under its existing
    // spelling; TWO has two, and the command refuses to choose.
    dir.write("ONE.dfm", "old");
    dir.write("TWO.TXT", text("two"));
    dir.write("TWO.dfm", "old");
    dir.write("TWO.Dfm", "old");
    const CommandRun result = run({"--to-binary", dir.file("ONE.TXT"), dir.file("TWO.TXT")});
    EXPECT_EQ(result.exitCode, 1);
    // The candidates are listed in byte order, where 'D' comes before 'd', and not in the order
    // they were created.
    EXPECT_EQ(result.errors, dir.file("TWO.TXT") + ": Plusieurs fichiers peuvent être " +
                                 dir.file("TWO.DFM") + " : TWO.Dfm, TWO.dfm\n");
    EXPECT_EQ(dir.read("ONE.dfm"), formFile("TFORM1", stream("one")));
    // The five files written above and nothing more: neither ONE.DFM nor TWO.DFM was created
    // beside the existing spellings.
    EXPECT_EQ(dir.entryCount(), 5u);
}

TEST(DfmCommand, CatPrintsAnyFormFileAsText) {
    TempDir dir;
    dir.write("RES.DFM", formFile("TFORM1", stream("resource")));
    dir.write("BARE.DFM", stream("bare"));
    // A file that is already text is copied through to its last byte, including what follows the
    // final "end" and the \x1A.
    dir.write("TEXT.DFM", text("text") + "kept as it is\x1A");
    const CommandRun result =
        run({"--cat", dir.file("RES.DFM"), dir.file("BARE.DFM"), dir.file("TEXT.DFM")});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    // The outputs follow one another in argument order with no separator or file name between
    // them.
    EXPECT_EQ(result.out, text("resource") + text("bare") + text("text") + "kept as it is\x1A");
}

TEST(DfmCommand, CatOfADamagedFormKeepsTheTextBeforeTheFault) {
    TempDir dir;
    const std::string whole = stream("damaged");
    // Drops the two end marks that stream() writes last. The object and its caption are still
    // whole, and reading fails where the next property or the end of the list should be. The
    // resource wrapper is built around the shortened stream, so the fault lies in the form's data.
    dir.write("CUT.DFM", formFile("TFORM1", whole.substr(0, whole.size() - 2)));
    const CommandRun result = run({"--cat", dir.file("CUT.DFM")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, dir.file("CUT.DFM") + ": Erreur de lecture du flux\n");
    // This is text("damaged") without its "end" line: what was read before the fault is printed,
    // and the exit code and the error line tell that it is incomplete.
    EXPECT_EQ(result.out, crlf({"object Form1: TForm1", "  Caption = 'damaged'"}));
}

// A later form: an inherited root, a collection, a wide string, a long string in pieces and
// a component of another module.
std::string laterStream() {
    StreamBuilder b;
    // Flag 1 on the root is what makes the text say "inherited" instead of "object"; flag 4 on the
    // frame below gives "inline".
    b.signature().flags(1).object("TForm2", "Form2");
    b.property("Caption").wideString(u"Pr\u00EAt \u20AC");
    b.property("Hint").longString(std::string(300, 'h'));
    // The int8(1) before the item is its explicit index, shown as "item [1]". The first end()
    // closes the item's properties, the second the collection.
    b.property("Panels").collection().int8(1).item().property("Width").int8(50).end().end();
    // The end() here closes the root's property list. Child components have to come after it, so
    // the frame cannot be moved above this line.
    b.property("DataSet").ident("DataModule1.Table1").end();
    b.flags(4).object("TFrame1", "Frame11").end().end();
    // Closes the root's list of children, after the frame has closed its own two lists.
    b.end();
    return b.bytes();
}

// Characters beyond ASCII stand outside the quotes as decimal codes: U+00EA is 234 and U+20AC is
// 8364. The 300-character hint starts on a line of its own and is cut into pieces of 64, so 4 × 64
// + 44 = 300. The "end>" closes the last item and the collection together.
const std::string kLaterText = crlf({
    "inherited Form2: TForm2",
    "  Caption = 'Pr'#234't '#8364",
    "  Hint = ",
    "    '" + std::string(64, 'h') + "' +",
    "    '" + std::string(64, 'h') + "' +",
    "    '" + std::string(64, 'h') + "' +",
    "    '" + std::string(64, 'h') + "' +",
    "    '" + std::string(44, 'h') + "'",
    "  Panels = <",
    "    item [1]",
    "      Width = 50",
    "    end>",
    "  DataSet = DataModule1.Table1",
    "  inline Frame11: TFrame1",
    "  end",
    "end",
});

TEST(DfmCommand, ConvertsAndCatsLaterFormsBothWays) {
    TempDir dir;
    dir.write("LATER.DFM", formFile("TFORM2", laterStream()));
    const CommandRun cat = run({"--cat", dir.file("LATER.DFM")});
    EXPECT_EQ(cat.exitCode, 0) << cat.errors;
    EXPECT_EQ(cat.out, kLaterText);

    const CommandRun toText = run({"--to-text", dir.file("LATER.DFM")});
    EXPECT_EQ(toText.exitCode, 0) << toText.errors;
    EXPECT_EQ(dir.read("LATER.TXT"), kLaterText);
    // The text holds every kind it was given, so the form file comes back byte for byte.
    const CommandRun toBinary = run({"--to-binary", dir.file("LATER.TXT")});
    EXPECT_EQ(toBinary.exitCode, 0) << toBinary.errors;
    // The expected bytes are built afresh, because LATER.DFM on disk is the output of the last
    // step and no longer the file the test began with.
    EXPECT_EQ(dir.read("LATER.DFM"), formFile("TFORM2", laterStream()));
}

TEST(DfmCommand, RefusesWhatIsNoFileButCatCopiesAnyFileThatIsNoForm) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("SUB.DFM"));
    std::filesystem::create_directory(dir.file("SUB.TXT"));
    ASSERT_EQ(::mkfifo(dir.file("PIPE.DFM").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("PIPE.TXT").c_str(), 0600), 0);
    for (const std::string mode : {"--to-text", "--to-binary", "--cat"}) {
        // Each mode gets the extension it normally reads, so the refusal comes from the kind of
        // file and not from its name.
        const std::string extension = mode == "--to-binary" ? ".TXT" : ".DFM";
        const std::string sub = dir.file("SUB" + extension);
        const std::string pipe = dir.file("PIPE" + extension);
        const CommandRun result = run({mode, sub, pipe});
        EXPECT_EQ(result.exitCode, 1) << mode;
        EXPECT_EQ(result.errors, sub + ": " + sub + " n'est pas un fichier\n" + pipe + ": " + pipe +
                                     " n'est pas un fichier\n")
            << mode;
    }
    // The length is given because the data starts with a NUL: built from the literal alone, the
    // string would be empty. The bytes are 4 escapes, 9 characters of " garbage ", then \xF0, \r
    // and \n, which makes 16.
    const std::string notAForm("\0\x01\xFF\x0A garbage \xF0\r\n", 16);
    dir.write("DATA.BIN", notAForm);
    const CommandRun cat = run({"--cat", dir.file("DATA.BIN")});
    EXPECT_EQ(cat.exitCode, 0) << cat.errors;
    // Copied byte for byte, with no change to line ends or to bytes that are not valid UTF-8.
    EXPECT_EQ(cat.out, notAForm);
}

TEST(DfmCommand, AWrongCommandLineIsNamedOnOneLineAndEndsWithTwo) {
    TempDir dir;
    dir.write("MAIN.DFM", formFile("TFORM1", stream("kept")));
    const std::string form = dir.file("MAIN.DFM");
    // Each case pairs the arguments with the middle part of the message. Two modes that exclude
    // each other are named in the order they were given. The last case shows that "--" does not
    // turn "-" into a file name: it still means standard input, which has no place beside it for
    // an output.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "il faut --to-text, --to-binary ou --cat"},
        {{form}, "il faut --to-text, --to-binary ou --cat"},
        {{"--to-text"}, "il faut au moins un fichier"},
        {{"--cat"}, "il faut au moins un fichier"},
        {{"--frobnicate", form}, "option inconnue : --frobnicate"},
        {{"-x", form}, "option inconnue : -x"},
        {{"--cat=yes", form}, "l'option --cat ne prend pas de valeur"},
        {{"--to-text", "--cat", form}, "--to-text et --cat s'excluent"},
        {{form, "--to-binary", "--to-text"}, "--to-binary et --to-text s'excluent"},
        {{"--to-text", form, "-"},
         "--to-text écrit chaque conversion à côté de son fichier : il ne prend pas « - »"},
        {{"--to-binary", "--", "-"},
         "--to-binary écrit chaque conversion à côté de son fichier : il ne prend pas « - »"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandRun result = run(arguments);
        EXPECT_EQ(result.exitCode, dfmBadCommandLine);
        // The message is framed by the program's name and a hint at --help, and this is the whole
        // of the error output.
        EXPECT_EQ(result.errors,
                  "quillbox-dfm: " + message + "\nEssayez « quillbox-dfm --help ».\n");
        EXPECT_EQ(result.out, "");
    }
    // One of the cases names MAIN.DFM before the "-" that is refused. No MAIN.TXT means that the
    // whole command line is checked before the first conversion.
    EXPECT_FALSE(dir.exists("MAIN.TXT")) << "nothing is done";
}

// The installed program, run by the shell in `dir` with the words of `command` after its
// name ("--cat - < MAIN.DFM"), its standard input fed by `feed` when given ("cat MAIN.DFM |").
CommandRun shell(const TempDir& dir, const std::string& command, const std::string& feed = {}) {
    // A pipe binds tighter than &&, so both `feed` and the program run after the cd and can use
    // names relative to `dir`. The redirections belong to the program alone. Paths are put in
    // single quotes, so they must not contain one. The files "out" and "err" are created in `dir`
    // itself and count among its entries.
    const std::string line = "cd '" + dir.path() + "' && " + feed + " '" + QUILLBOX_DFM_PROGRAM +
                             "' " + command + " >'" + dir.file("out") + "' 2>'" + dir.file("err") +
                             "'";
    // The status of a pipeline is that of its last command, so with a `feed` this is still the
    // program's result and not that of cat.
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("out"), dir.read("err")};
}

TEST(DfmCommand, OptionsGoAnywhereAndTwoDashesEndThem) {
    TempDir dir;
    dir.write("MAIN.DFM", formFile("TFORM1", stream("main")));
    // These names have to reach the program as bare words. dir.file() puts the folder in front,
    // which would stop them from looking like an option or a dash, hence shell() further down.
    dir.write("--cat", text("named like an option"));
    dir.write("-", text("named like standard input"));
    EXPECT_EQ(run({dir.file("MAIN.DFM"), "--to-text"}).exitCode, dfmAllDone);
    EXPECT_EQ(dir.read("MAIN.TXT"), text("main"));
    // After "--", a word that looks like an option is a file; "-" stays standard input, and
    // "./-" names the file.
    const CommandRun cat = shell(dir, "--cat -- --cat MAIN.DFM - ./- < MAIN.DFM");
    EXPECT_EQ(cat.exitCode, dfmAllDone) << cat.errors;
    // The first --cat chooses the mode and the second, after "--", is the file of that name.
    // MAIN.DFM is then printed twice, once by name and once through "-", which is redirected from
    // it; "./-" prints the file called "-".
    EXPECT_EQ(cat.out, text("named like an option") + text("main") + text("main") +
                           text("named like standard input"));
    // Without "--" the second --cat is an option again, so no file is left to print.
    EXPECT_EQ(shell(dir, "--cat --cat").exitCode, dfmBadCommandLine);
}

// "-" reads standard input, whatever it is: a file, a pipe, or the bytes a caller hands over.
TEST(DfmCommand, CatReadsStandardInputForADash) {
    TempDir dir;
    dir.write("RES.DFM", formFile("TFORM1", stream("resource")));
    dir.write("BARE.DFM", stream("bare"));
    const std::string plain = text("text") + "kept as it is\x1A";
    dir.write("TEXT.DFM", plain);
    // Two bytes are too short to be a form, so they count as plain data. Whatever was read to
    // recognise the format has to be printed too, even from a pipe that cannot be rewound.
    dir.write("CUT.DFM", "TP");
    struct Case {
        const char* file;
        std::string printed;
    };
    const Case cases[] = {{"RES.DFM", text("resource")},
                          {"BARE.DFM", text("bare")},
                          {"TEXT.DFM", plain},
                          {"CUT.DFM", "TP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CommandRun memory = run({"--cat", "-"}, dir.read(c.file));
        EXPECT_EQ(memory.exitCode, dfmAllDone) << memory.errors;
        EXPECT_EQ(memory.out, c.printed);
        const std::string file = c.file;
        // From the file itself, which can be read again, and from a pipe, which cannot.
        for (const auto& [command, feed] :
             {std::pair{"--cat - < " + file, std::string()},
              std::pair{std::string("--cat -"), "cat " + file + " |"}}) {
            SCOPED_TRACE(feed + command);
            const CommandRun program = shell(dir, command, feed);
            EXPECT_EQ(program.exitCode, dfmAllDone) << program.errors;
            EXPECT_EQ(program.out, c.printed);
        }
    }
    // A form that fails is named "-", as cat names it.
    dir.write("BAD.DFM", std::string("\xFF\x0A\x00X\x00\x30\x10\x04\x00\x00\x00TPF9", 15));
    // An empty `feed` redirects standard input from the file; the other takes it from a pipe.
    // Unlike the arbitrary bytes of DATA.BIN, which are copied, these are recognised as a form, so
    // the command fails instead of printing them.
    for (const std::string feed : {"", "cat BAD.DFM |"}) {
        const CommandRun bad = shell(dir, feed.empty() ? "--cat - < BAD.DFM" : "--cat -", feed);
        EXPECT_EQ(bad.exitCode, dfmFileFailed) << feed;
        EXPECT_EQ(bad.errors, "-: Format de flux incorrect\n") << feed;
    }
    // Standard input that is the file standard output appends to.
    const std::string form = dir.read("RES.DFM");
    // shell() cannot be used, since it sends standard output to its own file. The ">>" matters as
    // well: a ">" would have the shell empty RES.DFM before the program started.
    const std::string line = "'" + std::string(QUILLBOX_DFM_PROGRAM) + "' --cat - <'" +
                             dir.file("RES.DFM") + "' >>'" + dir.file("RES.DFM") + "' 2>'" +
                             dir.file("err") + "'";
    const int status = std::system(line.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, dfmFileFailed);
    EXPECT_EQ(dir.read("err"), "-: Le fichier (sortie standard) est aussi le fichier lu (entrée "
                               "standard) : il ne peut pas être remplacé\n");
    // The refusal comes before anything is written, so the form has not grown.
    EXPECT_EQ(dir.read("RES.DFM"), form);
}

TEST(DfmCommand, HelpAndVersionAnswerOnStandardOutput) {
    for (const std::string option : {"--help", "-h"}) {
        const CommandRun help = run({option});
        EXPECT_EQ(help.exitCode, 0) << option;
        // rfind with position 0 can match only at the very start, so this checks that the help
        // begins with the usage line; otherwise it returns npos.
        EXPECT_EQ(help.out.rfind("Usage : quillbox-dfm", 0), 0u) << option;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << option;
        EXPECT_EQ(help.errors, "") << option;
    }
    const CommandRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quillbox-dfm (Quillbox) ") + kQuillboxVersion + "\n");
    EXPECT_EQ(version.errors, "");
}

// Each output named after its input may be that input under another name: a link, or a
// second hard link. Converting would replace the file read by its own conversion.
TEST(DfmCommand, NoOutputIsItsOwnInput) {
    TempDir dir;
    const std::string form = formFile("TFORM1", stream("kept"));
    dir.write("L.DFM", form);
    // The link's target is relative and is resolved from the folder the link is in, so L.TXT leads
    // to L.DFM beside it.
    std::filesystem::create_symlink("L.DFM", dir.file("L.TXT"));
    dir.write("H.TXT", text("kept"));
    // Two hard links are equal names of one file and neither path points to the other. Comparing
    // paths, even resolved ones, would not show that they are the same; the identity of the file
    // has to be compared.
    std::filesystem::create_hard_link(dir.file("H.TXT"), dir.file("H.DFM"));
    // Takes the output first and the input second. The input appears twice in the line, as the
    // prefix and inside the message.
    const auto refusal = [&](const std::string& output, const std::string& input) {
        return input + ": Le fichier " + output + " est aussi le fichier lu " + input +
               " : il ne peut pas être remplacé\n";
    };
    const CommandRun toText = run({"--to-text", dir.file("L.DFM")});
    EXPECT_EQ(toText.exitCode, 1);
    EXPECT_EQ(toText.errors, refusal(dir.file("L.TXT"), dir.file("L.DFM")));
    const CommandRun toBinary = run({"--to-binary", dir.file("H.TXT")});
    EXPECT_EQ(toBinary.exitCode, 1);
    EXPECT_EQ(toBinary.errors, refusal(dir.file("H.DFM"), dir.file("H.TXT")));
    // Both inputs still hold their first content, so the refusal came before the output was opened
    // for replacement.
    EXPECT_EQ(dir.read("L.DFM"), form);
    EXPECT_EQ(dir.read("H.TXT"), text("kept"));

    // Standard output appended to the form it prints.
    const std::string command = std::string("'") + QUILLBOX_DFM_PROGRAM + "' --cat '" +
                                dir.file("L.DFM") + "' >>'" + dir.file("L.DFM") + "' 2>'" +
                                dir.file("err") + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    // The same message with "(sortie standard)" in place of a path, since standard output has no
    // name to report.
    EXPECT_EQ(dir.read("err"), refusal("(sortie standard)", dir.file("L.DFM")));
    EXPECT_EQ(dir.read("L.DFM"), form);
}

// A conversion written in place of a hard-linked output on a disk without room for it.
TEST(DfmCommand, AFullDiskLeavesTheOldOutputAsItWas) {
    StreamBuilder big;
    // The object is left open here and closed by the two end() calls below, after the loop has
    // added its properties. With 2000 captions of 30 characters, the strings alone take 60,000
    // bytes, against 14 for the old output.
    big.signature().object("TForm1", "Form1");
    for (int i = 0; i < 2000; ++i) {
        big.property("Caption" + std::to_string(i)).string("a caption long enough to count");
    }
    TempDir scratch; // both files of the form, converted where there is room
    scratch.write("BIG.DFM", formFile("TFORM1", big.end().end().bytes()));
    ASSERT_EQ(run({"--to-text", scratch.file("BIG.DFM")}).exitCode, 0);
    struct Case {
        const char* mode;
        const char* source;
        const char* output;
    };
    for (const Case& c :
         {Case{"--to-text", "BIG.DFM", "BIG.TXT"}, Case{"--to-binary", "BIG.TXT", "BIG.DFM"}}) {
        qb::testing::SmallDisk disk;
        // Skipping returns from the whole test, so where no small disk can be set up neither
        // direction is checked.
        if (!disk.active()) {
            GTEST_SKIP() << disk.reason();
        }
        const std::string output = disk.file(c.output);
        const std::string old = "the old output";
        qb::testing::writeFile(disk.file(c.source), scratch.read(c.source));
        qb::testing::writeFile(output, old);
        // The second name is what calls for writing in place: renaming a new file over the output
        // would leave BIG.BAK on the old one and break the link. Writing in place also means that
        // running out of room halfway could damage the old content.
        std::filesystem::create_hard_link(output, disk.file("BIG.BAK"));
        // The size the output would have is known from `scratch`, where the same conversion had
        // room to succeed.
        disk.leaveRoomForOneCopy(std::filesystem::file_size(scratch.file(c.output)), old.size());

        const CommandRun result = run({c.mode, disk.file(c.source)});
        EXPECT_EQ(result.exitCode, 1) << c.mode;
        EXPECT_EQ(result.errors, disk.file(c.source) + ": Disque plein\n") << c.mode;
        EXPECT_EQ(qb::testing::readFile(output), old) << c.mode;
        // The source, the output and its second name, and no temporary file left over from the
        // failed attempt.
        EXPECT_EQ(disk.names(), (std::set<std::string>{"BIG.BAK", "BIG.DFM", "BIG.TXT"}));
    }
}

// The installed program itself, as git runs it for a diff.
TEST(DfmCommand, TheProgramExitsWithItsResult) {
    TempDir dir;
    dir.write("RES.DFM", formFile("TFORM1", stream("resource")));
    dir.write("BAD.DFM", std::string("\xFF\x0A\x00X\x00\x30\x10\x04\x00\x00\x00TPF9", 15));
    // Hides the function shell() inside this test. It passes a full path without changing folder,
    // so the error line below carries that path, where a form read through "-" is named "-".
    const auto shell = [&](const std::string& file) {
        const std::string command = std::string("'") + QUILLBOX_DFM_PROGRAM + "' --cat '" +
                                    dir.file(file) + "' >'" + dir.file("out") + "' 2>'" +
                                    dir.file("err") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(shell("RES.DFM"), 0);
    EXPECT_EQ(dir.read("out"), text("resource"));
    EXPECT_EQ(dir.read("err"), "");
    EXPECT_EQ(shell("BAD.DFM"), 1);
    EXPECT_EQ(dir.read("err"), dir.file("BAD.DFM") + ": Format de flux incorrect\n");
}

} // namespace
} // namespace qb::formconv
