// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"
#include "testsupport/envguard.h"

#include "platform/db/aliases.h"
#include "platform/db/dberrors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace qb {
namespace {

// Checks how Session reads an aliases file: the order of names, the parameters, the built-in
// alias, refused files and the default path. The text below mixes CRLF and LF line ends, spaces
// around the equals sign, comments, a repeated section and a line without an equals sign; two
// tests write it to a temporary directory. The first four tests hand Session its file and samples
// directory directly, and only the last one lets the environment choose the file.
const char* const aliasesFile = "; The aliases of this machine\r\n"
                                "[Compta]\r\n"
                                "TYPE = STANDARD\r\n"
                                "PATH = /data/compta \r\n"
                                "\r\n"
                                "[achats]\n"
                                "path=/data/achats\n"
                                "[IB]\n"
                                "TYPE=INTERBASE\n"
                                "SERVER NAME=srv:/db/ventes.gdb\n"
                                "USER NAME=SYSDBA\n"
                                "; a comment inside a section\n"
                                "[zeta]\n"
                                "PATH=~/tables\n"
                                "[COMPTA]\n"
                                "PATH=/second/section/ignored\n"
                                "orphan line without equals\n";

TEST(Aliases, AreReadSortedWithTheBuiltInOne) {
    qb::testing::TempDir dir;
    qb::testing::writeFile(dir.file("aliases.ini"), aliasesFile);
    const Session session(dir.file("aliases.ini"), "/opt/quillbox/samples");
    // The order ignores case, or "achats" would come after "Compta" and "IB". The second [COMPTA]
    // section adds no name, and QUILLDEMO is listed though the file does not hold it.
    EXPECT_EQ(session.getAliasNames(),
              (std::vector<std::string>{"achats", "Compta", "IB", "QUILLDEMO", "zeta"}));
}

TEST(Aliases, GiveTheirParametersAsNameValueLines) {
    qb::testing::TempDir dir;
    qb::testing::writeFile(dir.file("aliases.ini"), aliasesFile);
    const qb::testing::EnvironmentGuard home("HOME", "/home/claire");
    const Session session(dir.file("aliases.ini"), "/opt/quillbox/samples");
    struct Case {
        const char* alias;
        std::vector<std::string> params;
    };
    // Lookup ignores case. TYPE is left out, spaces around names and values are trimmed, "~"
    // becomes the HOME set above, and the first [Compta] section wins over the later [COMPTA].
    const std::vector<Case> cases = {
        {"compta", {"PATH=/data/compta"}},
        {"ACHATS", {"PATH=/data/achats"}},
        {"IB", {"SERVER NAME=srv:/db/ventes.gdb", "USER NAME=SYSDBA"}},
        {"zeta", {"PATH=/home/claire/tables"}},
        {"quilldemo", {"PATH=/opt/quillbox/samples"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session.getAliasParams(c.alias), c.params) << c.alias;
    }
    EXPECT_EQ(session.aliasDirectory("Compta"), "/data/compta");
    // A known alias without a PATH gives an empty string, which TTable::resolvePath() reports
    // differently from an unknown alias.
    EXPECT_EQ(session.aliasDirectory("IB"), "");
    EXPECT_TRUE(session.hasAlias("ib"));
    EXPECT_FALSE(session.hasAlias("nope"));
    try {
        session.getAliasParams("nope");
        ADD_FAILURE();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(std::string(error.what()), "Alias inconnu : nope");
    }
}

TEST(Aliases, TheFileCanRedirectTheBuiltInAlias) {
    qb::testing::TempDir dir;
    qb::testing::writeFile(dir.file("aliases.ini"), "[QuillDemo]\nPATH=/elsewhere\n");
    const Session session(dir.file("aliases.ini"), "/opt/quillbox/samples");
    // The section replaces the built-in entry instead of standing beside it, and the list shows
    // the file's spelling of the name.
    EXPECT_EQ(session.getAliasNames(), std::vector<std::string>{"QuillDemo"});
    EXPECT_EQ(session.getAliasParams("QUILLDEMO"), std::vector<std::string>{"PATH=/elsewhere"});
}

TEST(Aliases, AMissingFileHoldsNoneAnUnreadableOneIsAnError) {
    qb::testing::TempDir dir;
    const Session missing(dir.file("none.ini"), "/s");
    EXPECT_EQ(missing.getAliasNames(), std::vector<std::string>{"QUILLDEMO"});
    EXPECT_EQ(missing.getAliasParams("QUILLDEMO"), std::vector<std::string>{"PATH=/s"});

    // A folder or a FIFO is no aliases file: refused before a byte is read.
    std::filesystem::create_directory(dir.file("dir.ini"));
    // Opening a FIFO for reading normally blocks until a writer comes, so code that did not check
    // the kind of file first could hang here.
    ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    for (const std::string& path : {dir.file("dir.ini"), dir.file("fifo.ini")}) {
        // Built outside the try block: the constructor must not throw, and the error has to come
        // from the query.
        const Session unreadable(path, "/s");
        try {
            unreadable.getAliasNames();
            ADD_FAILURE();
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(std::string(error.what()), path + " n'est pas un fichier");
        }
    }
}

TEST(Aliases, TheFileIsFoundFromTheEnvironment) {
    {
        // The braces end this guard before the next one takes over the same variable.
        const qb::testing::EnvironmentGuard chosen("QUILLBOX_ALIASES", "/etc/quillbox/aliases.ini");
        EXPECT_EQ(Session::defaultAliasesFile(), "/etc/quillbox/aliases.ini");
    }
    const qb::testing::EnvironmentGuard chosen("QUILLBOX_ALIASES", nullptr);
    const qb::testing::EnvironmentGuard home("HOME", "/home/claire");
    {
        const qb::testing::EnvironmentGuard config("XDG_CONFIG_HOME", "/home/claire/.cfg");
        EXPECT_EQ(Session::defaultAliasesFile(), "/home/claire/.cfg/quillbox/aliases.ini");
    }
    const qb::testing::EnvironmentGuard config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(Session::defaultAliasesFile(), "/home/claire/.config/quillbox/aliases.ini");
}

} // namespace
} // namespace qb
