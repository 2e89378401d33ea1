// SPDX-License-Identifier: GPL-3.0-or-later
// The sample tables of the built-in alias: found at run time, made by our writer, and read
// through the alias as a user on a fresh machine would.
#include "testsupport.h"
#include "testsupport/envguard.h"

#include "platform/db/aliases.h"
#include "platform/db/samples.h"
#include "platform/db/table.h"
#include "platform/db/tools/sampletables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

// Checks the sample tables from three sides: that the committed files equal what the generator
// writes now, that they can be opened and read through the built-in alias, and that their
// directory is found at run time. The first two tests use the committed directory, whose path
// comes from a macro; the last builds small directory trees of its own.
const std::string committedSamples = QUILLBOX_DB_SAMPLES_SOURCE;

// Compares the lists of names first, so a missing or extra file fails too, then the content byte
// by byte. The generator must therefore give the same bytes on each run: a current time or a
// random value in a file would break this test.
TEST(Samples, TheCommittedTablesAreWhatTheGeneratorWrites) {
    qb::testing::TempDir dir;
    writeSampleTables(dir.path());
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        written.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(written.begin(), written.end());
    std::vector<std::string> committed;
    for (const auto& entry : fs::directory_iterator(committedSamples)) {
        committed.push_back(entry.path().filename().string());
    }
    std::sort(committed.begin(), committed.end());
    ASSERT_EQ(committed, written) << "run paradox_make_samples platform/db/samples";
    for (const std::string& name : written) {
        EXPECT_EQ(qb::testing::readFile(committedSamples + "/" + name),
                  qb::testing::readFile(dir.file(name)))
            << name << " differs: run paradox_make_samples platform/db/samples";
    }
}

TEST(Samples, ReadThroughTheBuiltInAlias) {
    qb::testing::TempDir dir;
    // The alias file is not created here, so QUILLDEMO has to come from the session itself, with
    // the directory given as second argument.
    const Session session(dir.file("no-aliases.ini"), committedSamples);
    FormatSettings settings = FormatSettings::french();
    TTable table(&session);
    table.setFormatSettings(&settings);
    // Set once for the three tables below; only the table name changes, each time after a close.
    table.setDatabaseName("QUILLDEMO");

    table.setTableName("CLIENTS.DB");
    table.open();
    EXPECT_EQ(table.recordCount(), 6u);
    EXPECT_TRUE(table.fieldByName("NOM").required());
    table.next();
    EXPECT_EQ(table.fieldByName("NOM").displayText(), "Lefèvre");
    EXPECT_EQ(table.fieldByName("VILLE").displayText(), "Besançon");
    EXPECT_EQ(table.fieldByName("SOLDE").displayText(), "-75,20 F");
    table.next();
    EXPECT_TRUE(table.fieldByName("REMARQUES").asString().starts_with("Préfère être appelé"));
    table.close();

    // The name has no extension here, unlike the other two, and must still find the table.
    table.setTableName("ARTICLES"); // a 3.5 table in the OEM page
    table.open();
    EXPECT_EQ(table.field(1).displayText(), "Crayon à papier HB");
    table.close();

    table.setTableName("COMMANDES.DB");
    table.open();
    EXPECT_EQ(table.fieldByName("SAISIE").displayText(), "03/04/1996 09:15:00");
    // A number that is not currency uses the general form: 125,5 and not 125,50.
    EXPECT_EQ(table.fieldByName("MONTANT").displayText(), "125,5");
}

TEST(Samples, AreFoundBesideTheExecutableOrUnderThePrefix) {
    // Cleared first, because a value set on the developer's machine would decide the result, as
    // the end of this test shows.
    const qb::testing::EnvironmentGuard unset("QUILLBOX_SAMPLES", nullptr);
    struct Case {
        const char* made;     // the directory that exists, under the temporary root
        const char* expected; // what the lookup gives for an executable in root/bin
    };
    const std::vector<Case> cases = {
        {"bin/samples", "bin/samples"},
        {"samples", "bin/../samples"},
        {"share/quillbox/samples", "bin/../share/quillbox/samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        // A new root for each case, so that only one of the possible places exists at a time.
        qb::testing::TempDir root;
        fs::create_directories(root.file("bin"));
        fs::create_directories(root.file(c.made));
        // The paths are compared as written, so the ".." must still be in the result.
        EXPECT_EQ(findSamplesDirectory(root.file("bin")), root.file(c.expected));
    }
    qb::testing::TempDir empty;
    // With no samples anywhere, the lookup still gives a path ending in "samples" rather than an
    // empty one.
    EXPECT_EQ(fs::path(findSamplesDirectory(empty.file("bin"))).filename(), "samples");

    const qb::testing::EnvironmentGuard chosen("QUILLBOX_SAMPLES", "/srv/samples");
    EXPECT_EQ(findSamplesDirectory(), "/srv/samples");
}

} // namespace
} // namespace qb
