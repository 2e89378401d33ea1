// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/cli/exportcommand.h"

#include "exportfixtures.h"
#include "platform/core/uniquefd.h"
#include "quillbox_version.h"
#include "testsupport/smalldisk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace qb::tableexport {
namespace {

using T = ParadoxType;
using V = ParadoxValue;
using qb::testing::crlfLines;
using qb::testing::readFile;

// Runs the export command inside the test process and checks its exit code, the bytes it writes
// and its error text. The fixture builds small tables and an aliases file in a temporary folder;
// run() then passes arguments to runExportCommand with an emptied output file and reads that file
// back. A test that needs a special output, such as the table itself or /dev/full, builds the
// ExportCommandContext on its own. The last test starts the real program through the shell, so the
// environment and the exit status are covered too.
struct CommandRun {
    int exitCode = 0;
    std::string out;
    std::string errors;
};

// Tables in "tables/": CLIENTS (1252), RUSSE (866), CHINOIS (936), BAD (CLIENTS cut short);
// the alias COMPTA on that folder and PERDU on a folder that does not exist.
class ExportCommand : public ::testing::Test {
protected:
    // The session gets the path of the aliases file before that file exists, as this body writes
    // it last. A Session that read its aliases on construction would not find COMPTA.
    ExportCommand() : session_(dir_.file("aliases.ini"), dir_.file("samples")) {
        std::filesystem::create_directory(dir_.file("tables"));
        std::filesystem::create_directory(dir_.file("out"));
        // The null AGE in the second row covers the empty field: nothing after a separator, blanks
        // in a fixed-width column.
        qb::testing::writeTable(table("CLIENTS.DB"), {{"NOM", T::Alpha, 8}, {"AGE", T::Long}},
                                {{qb::testing::ansiText("Dupont"), V::integer(42)},
                                 {qb::testing::ansiText("Lefèvre"), V::null()}});
        // The column name and the value are bytes of page 866, the page named in the writer
        // options; the tests expect them back as Имя and Мир.
        qb::testing::writeTable(table("RUSSE.DB"), {{"\x88\xAC\xEF", T::Alpha, 6}},
                                {{V::text("\x8C\xA8\xE0")}}, {0x0C, 2, 866, 0});
        qb::testing::writeTable(table("CHINOIS.DB"), {{"\xC3\xFB", T::Alpha, 6}},
                                {{V::text("\xD6\xD0\xCE\xC4")}}, {0x0C, 2, 936, 0});
        // CLIENTS.DB has to be written first, since its first 1000 bytes become BAD.DB. The cut
        // makes the command report a wrong header size.
        qb::testing::writeFile(table("BAD.DB"), readFile(table("CLIENTS.DB")).substr(0, 1000));
        qb::testing::writeFile(dir_.file("aliases.ini"),
                               "[COMPTA]\nPATH=" + dir_.file("tables") +
                                   "\n[PERDU]\nPATH=" + dir_.file("missing") + "\n");
    }

    std::string table(std::string_view name) const {
        return dir_.file("tables/" + std::string(name));
    }

    // Can be called several times in a test: the output file is truncated and the error stream is
    // new for each call, so nothing of an earlier run shows up in the next. The inner braces close
    // the descriptor before the file is read back.
    CommandRun run(const std::vector<std::string>& arguments) {
        const std::string outFile = dir_.file("stdout");
        CommandRun result;
        std::ostringstream errors;
        {
            const UniqueFd out(
                ::open(outFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
            const ExportCommandContext context{session_, settings_, out.get(), errors};
            result.exitCode = runExportCommand(arguments, context);
        }
        result.out = readFile(outFile);
        result.errors = errors.str();
        return result;
    }

    // Declared first because session_ is built from its paths; it is also destroyed last.
    qb::testing::TempDir dir_;
    Session session_;
    FormatSettings settings_ = FormatSettings::french();
};

// Text values are quoted, numbers and column labels are not, and a null number leaves nothing
// after its separator. The output is UTF-8 by default, though the table holds page 1252.
const std::string clientsSeparated = crlfLines({"NOM;AGE", "\"Dupont\";42", "\"Lefèvre\";"});
const std::string russeSeparated = crlfLines({"Имя", "\"Мир\""});

// Two of the six tables are refused and the exit code is 1, yet the other four still reach
// standard output. The refused ones stand between good ones, so a command that stopped at the
// first error would fail here.
TEST_F(ExportCommand, ExportsEveryTableOneAfterAnotherAndNamesEachRefusedOne) {
    // A "/" before the ":" makes a path of it, whatever alias its start names.
    qb::testing::writeTable(dir_.file("COMPTA:CLIENTS.DB"), {{"X", T::Short}}, {{V::integer(7)}});
    // A name with a folder of its own is still below the alias's folder.
    std::filesystem::create_directory(dir_.file("tables/sub"));
    qb::testing::writeTable(table("sub/SUB.DB"), {{"Y", T::Short}}, {{V::integer(8)}});
    const CommandRun result =
        run({"--separator", ";", "--header", "COMPTA:CLIENTS", table("BAD.DB"), "COMPTA:RUSSE.DB",
             "INCONNU:CLIENTS", dir_.file("COMPTA:CLIENTS.DB"), "COMPTA:sub/SUB"});
    EXPECT_EQ(result.exitCode, 1);
    // The exports follow one another in argument order with nothing between them, and --header
    // applies to each table: X and 7 come from one, Y and 8 from the next.
    EXPECT_EQ(result.out, clientsSeparated + russeSeparated + crlfLines({"X", "7", "Y", "8"}));
    // A message starts with the argument as typed. The rest names the table looked for, with .DB
    // added when the argument has no extension.
    EXPECT_EQ(result.errors, table("BAD.DB") + ": La table " + table("BAD.DB") +
                                 " est endommagée : taille d'en-tête incorrecte\n"
                                 "INCONNU:CLIENTS: La table INCONNU:CLIENTS.DB n'existe pas\n");
}

// CLIENTS is asked for twice, once by path and once by alias, and both lead to the output name
// CLIENTS.TXT.
TEST_F(ExportCommand, SeveralTablesGiveOneFileEachInTheOutputFolder) {
    const std::string out = dir_.file("out");
    const CommandRun result = run({"--separator=;", "--header", "-o", out, table("CLIENTS.DB"),
                                   table("BAD.DB"), "COMPTA:CLIENTS", "COMPTA:RUSSE"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(out + "/CLIENTS.TXT"), clientsSeparated);
    EXPECT_EQ(readFile(out + "/RUSSE.TXT"), russeSeparated);
    // A refused table leaves no file behind, not even an empty one.
    EXPECT_FALSE(qb::testing::fileExists(out + "/BAD.TXT"));
    // Two tables of one name would write one file: the second is refused, not written over.
    EXPECT_EQ(result.errors, table("BAD.DB") + ": La table " + table("BAD.DB") +
                                 " est endommagée : taille d'en-tête incorrecte\n"
                                 "COMPTA:CLIENTS: Le fichier " +
                                 out + "/CLIENTS.TXT reçoit déjà la table " + table("CLIENTS.DB") +
                                 "\n");
}

TEST_F(ExportCommand, OneTableIsWrittenIntoTheFileOutputNames) {
    const std::string file = dir_.file("out/liste.txt");
    // 500 bytes are more than the export needs, so a file written over without being shortened
    // would keep a tail of x.
    qb::testing::writeFile(file, std::string(500, 'x'));
    // NOM takes 8 characters and AGE is set to the right in 10: "Dupont" gets 2 blanks, then 8
    // more come before "42", 18 characters in all. A null AGE gives 10 blanks.
    const CommandRun result = run({"-o", file, "COMPTA:CLIENTS"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.out + result.errors, "");
    // The window's defaults: fixed-width columns, no line of labels.
    EXPECT_EQ(readFile(file), crlfLines({"Dupont          42", "Lefèvre           "}));

    // The value may be glued to -o. The file holds the first export by now, so the listing has to
    // replace it whole.
    EXPECT_EQ(run({"--structure", "-o" + file, "COMPTA:CLIENTS"}).exitCode, 0);
    EXPECT_EQ(readFile(file), crlfLines({" Num                          Name      Type Size   Req.",
                                         "", "   1                           NOM    String    8",
                                         "   2                           AGE   Integer    0"}));
}

TEST_F(ExportCommand, TextsKeepEveryCharacterInTheChosenBytes) {
    struct Case {
        std::vector<std::string> options;
        std::string table;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "RUSSE", "Мир   \r\n"},
        {{}, "CHINOIS", "中文    \r\n"},
        {{"--header", "--separator", "|"}, "CHINOIS", "名\r\n\"中文\"\r\n"},
        {{"--encoding", "windows-1252"}, "RUSSE", "???   \r\n"},
        {{"--encoding", "windows-1252", "--separator", "€"},
         "CLIENTS",
         "\"Dupont\"\x80"
         "42\r\n\"Lef\xE8vre\"\x80\r\n"},
        {{"--encoding=UTF-8", "--separator", "€"}, "CLIENTS", "\"Dupont\"€42\r\n\"Lefèvre\"€\r\n"},
        {{"--oem", "--separator", ";"}, "CLIENTS", "\"Dupont\";42\r\n\"Lef\x8Avre\";\r\n"},
        {{"--oem"}, "RUSSE", "???   \r\n"},
        {{"--oem-to-ansi", "--encoding", "windows-1252"},
         "CLIENTS",
         "Dupont          42\r\nLef\xDEvre           \r\n"},
        {{"--structure", "--encoding", "windows-1252"},
         "RUSSE",
         crlfLines({" Num                          Name      Type Size   Req.", "",
                    "   1                           ???    String    6"})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.push_back("COMPTA:" + c.table);
        const CommandRun result = run(arguments);
        SCOPED_TRACE(::testing::PrintToString(arguments));
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.out, c.expected);
    }
}

TEST_F(ExportCommand, NamesTheMissingFolderOfAnAliasAndAMissingOutputFolder) {
    // The alias is known here and only its folder is missing, so the message gives the alias and
    // the path instead of the table.
    const CommandRun alias = run({"PERDU:CLIENTS"});
    EXPECT_EQ(alias.exitCode, 1);
    EXPECT_EQ(alias.errors, "PERDU:CLIENTS: Répertoire introuvable pour l'alias PERDU : " +
                                dir_.file("missing") + "\n");

    // With one table and no trailing slash, this value of -o is taken as a file name, so the
    // missing folder above it gives a path error and not the folder message of the cases below.
    const CommandRun one = run({"-o", dir_.file("missing/liste.txt"), "COMPTA:CLIENTS"});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(one.errors, "COMPTA:CLIENTS: Chemin non trouvé\n");
    // A folder is named as it was given, and blamed rather than the tables.
    const CommandRun several =
        run({"--structure", "-o", dir_.file("missing"), "COMPTA:CLIENTS", "COMPTA:RUSSE"});
    EXPECT_EQ(several.exitCode, 1);
    EXPECT_EQ(several.errors,
              "COMPTA:CLIENTS: Répertoire introuvable : " + dir_.file("missing") +
                  "\nCOMPTA:RUSSE: Répertoire introuvable : " + dir_.file("missing") + "\n");
    const CommandRun folder = run({"-o", dir_.file("missing") + "/", "COMPTA:CLIENTS"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.errors,
              "COMPTA:CLIENTS: Répertoire introuvable : " + dir_.file("missing") + "/\n");
    // A slash after the name of a plain file asks for a folder that is not one. It gets the same
    // message as a missing folder, and the file must keep its contents.
    qb::testing::writeFile(dir_.file("plain"), "a file");
    EXPECT_EQ(run({"-o", dir_.file("plain/"), "COMPTA:CLIENTS"}).errors,
              "COMPTA:CLIENTS: Répertoire introuvable : " + dir_.file("plain") + "/\n");
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("missing")));
    EXPECT_EQ(readFile(dir_.file("plain")), "a file");
}

// -o names a folder when it is written as one or is one, for a single table too.
TEST_F(ExportCommand, AnOutputFolderReceivesTheTableSFileForOneTableToo) {
    const std::string out = dir_.file("out");
    // The first form is taken as a folder because it exists, the second is also written as one.
    for (const std::string& folder : {out, out + "/"}) {
        // Clears the file of the previous round, so that the check cannot pass on an old export.
        // Removing a file that is not there is no error, which the first round needs.
        std::filesystem::remove(out + "/CLIENTS.TXT");
        const CommandRun result =
            run({"--separator", ";", "--header", "-o", folder, "COMPTA:CLIENTS"});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(readFile(out + "/CLIENTS.TXT"), clientsSeparated) << folder;
    }
    // "-o -" is standard output, as no -o; "-" is no table read from standard input.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--separator", ";", "--header", "-o", "-", "COMPTA:CLIENTS"},
          {"--separator=;", "--header", "-o-", "COMPTA:CLIENTS"}}) {
        const CommandRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.out, clientsSeparated);
    }
    EXPECT_FALSE(qb::testing::fileExists(dir_.file("-")));
    // rfind with position 0 can match only at the start, so a result of 0 means that the output
    // begins with this text.
    EXPECT_EQ(run({"--structure", "-o", "-", "COMPTA:CLIENTS"}).out.rfind(" Num ", 0), 0u);

    // An old export under another case of the extension is the one replaced.
    std::filesystem::remove(out + "/CLIENTS.TXT");
    qb::testing::writeFile(out + "/CLIENTS.txt", "old export");
    EXPECT_EQ(run({"--separator", ";", "--header", "-o", out + "/", "COMPTA:CLIENTS"}).exitCode, 0);
    EXPECT_EQ(readFile(out + "/CLIENTS.txt"), clientsSeparated);
    // Needs a file system that tells upper from lower case; elsewhere both names would be one
    // file.
    EXPECT_FALSE(qb::testing::fileExists(out + "/CLIENTS.TXT"));
}

// Paradox names are DOS names: the name after the alias fits its file whatever the case of
// either, as long as one file fits.
TEST_F(ExportCommand, TheNameOfAnAliasTableIsReadWithoutRegardToCase) {
    std::filesystem::create_directory(dir_.file("tables/Sub"));
    qb::testing::writeTable(table("Sub/Mixed.db"), {{"Y", T::Short}}, {{V::integer(8)}});
    for (const std::string argument :
         {"COMPTA:clients", "COMPTA:Clients.db", "COMPTA:CLIENTS.DB", "compta:cLiEnTs"}) {
        const CommandRun result = run({"--separator", ";", "--header", argument});
        EXPECT_EQ(result.exitCode, 0) << argument << ": " << result.errors;
        EXPECT_EQ(result.out, clientsSeparated) << argument;
    }
    // MIXED, typed without an extension, finds Mixed.db. A short integer is set to the right in 10
    // characters.
    EXPECT_EQ(run({"COMPTA:Sub/MIXED"}).out, crlfLines({"         8"}));
    // The message shows the typed name with .DB added, not the Mixed.db that exists under Sub.
    EXPECT_EQ(run({"COMPTA:sub/Mixed"}).errors,
              "COMPTA:sub/Mixed: La table " + table("sub/Mixed.DB") + " n'existe pas\n")
        << "the folders as they are written";
    // The file written for it is named after the table found.
    EXPECT_EQ(run({"-o", dir_.file("out/"), "COMPTA:clients"}).exitCode, 0);
    EXPECT_TRUE(qb::testing::fileExists(dir_.file("out/CLIENTS.TXT")));

    // Two files of one DOS name: neither is chosen, whatever the case of the name given.
    qb::testing::writeFile(table("clients.db"), readFile(table("CLIENTS.DB")));
    // The second name is exactly that of one of the two files and is still refused. The message
    // lists the tables in the same order for both names.
    for (const std::string name : {"CLIENTS", "clients.db"}) {
        const CommandRun twice = run({"COMPTA:" + name});
        EXPECT_EQ(twice.exitCode, 1);
        EXPECT_EQ(twice.errors, "COMPTA:" + name + ": Le nom " + name +
                                    " désigne plusieurs tables : " + table("CLIENTS.DB") + " et " +
                                    table("clients.db") + "\n");
        EXPECT_EQ(twice.out, "");
    }
    // A path names its file exactly.
    EXPECT_EQ(run({table("clients.db")}).exitCode, 0);
}

// An export written in place of a hard-linked file on a disk without room for it.
TEST_F(ExportCommand, AFullDiskLeavesTheOutputAsItWas) {
    // A row gives 24 bytes, 12 for NOM, 10 for NUM and 2 for CR LF, so the export takes 72000
    // bytes, far more than the old file it is to replace.
    std::vector<std::vector<ParadoxValue>> rows;
    for (int row = 0; row < 3000; ++row) {
        rows.push_back({qb::testing::ansiText("Client" + std::to_string(row)), V::integer(row)});
    }
    qb::testing::writeTable(table("GRAND.DB"), {{"NOM", T::Alpha, 12}, {"NUM", T::Long}}, rows);
    // This export to the ordinary disk proves that the table can be written and gives the size
    // from which the small disk is filled.
    ASSERT_EQ(run({"-o", dir_.file("out/grand.txt"), "COMPTA:GRAND"}).exitCode, 0);
    const std::uint64_t exported = std::filesystem::file_size(dir_.file("out/grand.txt"));

    qb::testing::SmallDisk disk;
    if (!disk.active()) {
        GTEST_SKIP() << disk.reason();
    }
    const std::string file = disk.file("grand.txt");
    qb::testing::writeFile(file, "old export");
    // Renaming a new file over grand.txt would part it from copie.txt. Keeping the link means
    // writing in place, where running out of room could cost the old bytes.
    std::filesystem::create_hard_link(file, disk.file("copie.txt"));
    // 10 is the length in bytes of "old export".
    disk.leaveRoomForOneCopy(exported, 10);
    const CommandRun full = run({"-o", file, "COMPTA:GRAND"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.errors, "COMPTA:GRAND: Disque plein\n");
    EXPECT_EQ(readFile(file), "old export");
    // No temporary or backup file may stay on the disk after the failure.
    EXPECT_EQ(disk.names(), (std::set<std::string>{"copie.txt", "grand.txt"}));
}

// No output path is given, so the command has to find out from the descriptor that it would write
// into the table it is reading.
TEST_F(ExportCommand, StandardOutputInTheTableItselfIsRefused) {
    const std::string before = readFile(table("CLIENTS.DB"));
    std::ostringstream errors;
    CommandRun result;
    {
        // O_TRUNC is left out because it would empty the table before the command runs. run()
        // cannot serve here, as it opens an output file of its own.
        const UniqueFd out(::open(table("CLIENTS.DB").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        const ExportCommandContext context{session_, settings_, out.get(), errors};
        result.exitCode = runExportCommand({"COMPTA:CLIENTS"}, context);
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(errors.str(), "COMPTA:CLIENTS: Le fichier " + table("CLIENTS.DB") +
                                " appartient à la table exportée : il ne peut pas être remplacé\n");
    EXPECT_EQ(readFile(table("CLIENTS.DB")), before);
}

TEST_F(ExportCommand, AWrongCommandLineDoesNothing) {
    // No table T exists and no message speaks of one: the command line is judged before a table is
    // looked for. The messages about --structure name it first, whichever option was typed first.
    // The separator 中 is a single character, but it has no byte in windows-1252.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "aucune table à exporter"},
        {{"--header"}, "aucune table à exporter"},
        {{"--fixed", "--separator", ";", "T"}, "--fixed et --separator s'excluent"},
        {{"--separator", ";;", "T"}, "--separator : Le séparateur doit être un seul caractère"},
        {{"--separator", "", "T"}, "--separator : Le séparateur doit être un seul caractère"},
        {{"T", "--separator"}, "l'option --separator attend une valeur"},
        {{"T", "-o"}, "l'option -o attend une valeur"},
        {{"--oem", "--oem-to-ansi", "T"}, "--oem et --oem-to-ansi s'excluent"},
        {{"--encoding", "latin1", "T"}, "--encoding : « latin1 » n'est ni utf-8 ni windows-1252"},
        {{"--oem", "--encoding", "windows-1252", "T"},
         "--oem écrit les octets de la page OEM : il ne se combine pas avec --encoding "
         "windows-1252"},
        {{"--encoding", "windows-1252", "--separator", "中", "T"},
         "--separator : « 中 » n'existe pas en windows-1252"},
        {{"--structure", "--header", "T"}, "--structure ne se combine pas avec --header"},
        {{"--oem-to-ansi", "--structure", "T"}, "--structure ne se combine pas avec --oem-to-ansi"},
        {{"--quote", "T"}, "option inconnue : --quote"},
        {{"-x", "T"}, "option inconnue : -x"},
        {{"--header=yes", "T"}, "l'option --header ne prend pas de valeur"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CommandRun result = run(arguments);
        // 2 is kept apart from 1, the code of a run in which a table could not be exported.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.errors,
                  "quillbox-export: " + message + "\nEssayez « quillbox-export --help ».\n");
        EXPECT_EQ(result.out, "");
    }
    // "--" ends the options: a table may be named like one.
    EXPECT_EQ(run({"--", "--header"}).errors, "--header: La table --header.DB n'existe pas\n");
}

TEST_F(ExportCommand, TheHelpComesBeforeTheVersionAndAnUnwrittenAnswerIsAFailure) {
    EXPECT_EQ(run({"--version", "--help"}).out.rfind("Usage : quillbox-export", 0), 0u);
    // Opening /dev/full succeeds and writing to it fails as on a full disk, so the failure shows
    // only when the answer is written.
    const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    std::ostringstream errors;
    const ExportCommandContext context{session_, settings_, full.get(), errors};
    for (const char* asked : {"--help", "--version"}) {
        EXPECT_EQ(runExportCommand({asked}, context), exportTableRefused) << asked;
    }
    EXPECT_EQ(errors.str(), "");
}

TEST_F(ExportCommand, TheInstalledProgramAnswersAndExitsAsDocumented) {
    const std::string program = QUILLBOX_EXPORT_PROGRAM;
    // The aliases file of the fixture reaches the program through QUILLBOX_ALIASES. The shell
    // reads the whole line and the paths are not quoted, so they must hold no blanks, and an
    // argument such as ';' brings its own quotes.
    const auto shell = [&](const std::string& arguments) {
        const std::string line = "QUILLBOX_ALIASES=" + dir_.file("aliases.ini") + " " + program +
                                 " " + arguments + " >" + dir_.file("o") + " 2>" + dir_.file("e");
        const int status = std::system(line.c_str());
        // std::system returns a wait status, not an exit code. A program ended by a signal gives
        // -1, which matches none of the codes expected below.
        return CommandRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir_.file("o")),
                          readFile(dir_.file("e"))};
    };
    const CommandRun version = shell("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quillbox-export (Quillbox) ") + kQuillboxVersion + "\n");
    const CommandRun help = shell("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage : quillbox-export [--fixed | --separator C]", 0), 0u);
    EXPECT_EQ(help.errors, "");

    // The missing table comes second, so the export of the first must be complete although the
    // program ends with 1.
    const CommandRun exported =
        shell("--header --separator ';' COMPTA:CLIENTS " + table("NONE.DB"));
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_EQ(exported.out, clientsSeparated);
    EXPECT_EQ(exported.errors,
              table("NONE.DB") + ": La table " + table("NONE.DB") + " n'existe pas\n");
    EXPECT_EQ(shell("COMPTA:CLIENTS").exitCode, 0);
    EXPECT_EQ(shell("--bogus").exitCode, 2);
}

} // namespace
} // namespace qb::tableexport
