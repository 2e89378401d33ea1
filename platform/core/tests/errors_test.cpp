// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Checks the French texts and numeric codes that the error types give for system errors, message
// formats and named failures. The first test walks a table from errno to code and text, passing a
// path to show which messages use it; the others compare single texts. The numbers written into
// the "Erreur E/S" texts are Linux errno values, such as 5 for EIO and 21 for EISDIR.
TEST(Errors, InOutErrorsFromErrnoCarryTheFrenchMessages) {
    struct Case {
        int errnoValue;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, 2, "Fichier non trouvé"},
        {EACCES, 5, "Accès au fichier refusé"},
        {EPERM, 5, "Accès au fichier refusé"},
        {ENOSPC, 101, "Disque plein"},
        {EDQUOT, 101, "Disque plein"},
        {EMFILE, 4, "Trop de fichiers ouverts"},
        // Beyond the numbers DOS knew: the library's text, then the system's reason.
        {EIO, EIO, "Erreur E/S 5 : Défaut matériel du disque"},
        {EISDIR, EISDIR, "Erreur E/S 21 : /out est un répertoire"},
        {ENAMETOOLONG, ENAMETOOLONG, "Erreur E/S 36 : Nom de fichier trop long"},
        {ELOOP, ELOOP, "Erreur E/S 40 : Trop de liens symboliques"},
        {ENXIO, ENXIO, "Erreur E/S 6 : /out n'est pas un fichier"},
        {EXDEV, EXDEV, "Erreur E/S 18"},
    };
    for (const auto& c : cases) {
        // The path shows up in the texts for EISDIR and ENXIO; the rest of the table leaves it
        // out.
        const auto error = qb::EInOutError::fromErrno(c.errnoValue, "/out");
        EXPECT_EQ(error.code(), c.code) << c.message;
        EXPECT_STREQ(error.what(), c.message);
    }
    // Without a path the text falls back on a general subject.
    EXPECT_STREQ(qb::EInOutError::fromErrno(EISDIR).what(), "Erreur E/S 21 : c'est un répertoire");
}

// Arguments are strings even for %d, and "%%" gives one percent sign without using an argument up.
TEST(Errors, FormatsSubstituteInOrder) {
    EXPECT_EQ(qb::formatMessage("Ne peut créer le fichier %s", {"/tmp/a b.txt"}),
              "Ne peut créer le fichier /tmp/a b.txt");
    EXPECT_EQ(qb::formatMessage("%s à la ligne %d", {"Erreur", "12"}), "Erreur à la ligne 12");
    EXPECT_EQ(qb::formatMessage("100%% %s", {"x"}), "100% x");
    // An argument holding a "%s" is not expanded again.
    EXPECT_EQ(qb::formatMessage("'%s' n'est pas une date et heure correcte", {"%s"}),
              "'%s' n'est pas une date et heure correcte");
}

TEST(Errors, NamedErrorsHaveTheirTexts) {
    EXPECT_STREQ(qb::EListError::indexOutOfBounds().what(), "Index liste hors bornes");
    EXPECT_STREQ(qb::EListError::cannotInsert().what(), "Ne peut insérer une ligne");
    EXPECT_STREQ(qb::EConvertError::notDateTime("24:00:00").what(),
                 "'24:00:00' n'est pas une date et heure correcte");
    EXPECT_STREQ(qb::EFCreateError("x.txt").what(), "Ne peut créer le fichier x.txt");
    EXPECT_STREQ(qb::EFCreateError("x.txt", EACCES).what(),
                 "Ne peut créer le fichier x.txt : Accès au fichier refusé");
    // ENOENT reads "Chemin non trouvé" when a file is being created, since it is then the folder
    // that is missing, and "Fichier non trouvé" through EInOutError.
    EXPECT_STREQ(qb::EFCreateError("d/x.txt", ENOENT).what(),
                 "Ne peut créer le fichier d/x.txt : Chemin non trouvé");
    EXPECT_STREQ(qb::EIniFileError("/a/quillbox.Ini").what(),
                 "Ne peut écrire dans /a/quillbox.Ini");
    EXPECT_STREQ(qb::EReadError().what(), "Erreur de lecture du flux");
    EXPECT_STREQ(qb::EWriteError().what(), "Erreur d'écriture dans le flux");
}

} // namespace
