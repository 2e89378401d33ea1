// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Pins the exact French texts and the numeric codes of the error classes, from errno translation
// through placeholder substitution to the ready-made errors. Texts are compared byte for byte,
// accents included, so rewording a message means changing it here too.
TEST(Errors, InOutErrorsFromErrnoCarryTheFrenchMessages) {
    struct Case {
        int errnoValue;
        int code;
        const char* message;
    };
    // An errno without a translation keeps its own number and gets a generic text. EIO is 5 on
    // Linux, which is also the code for a refused access, so the code alone does not tell these
    // two apart.
    const Case cases[] = {
        {ENOENT, 2, "Fichier non trouvé"},
        {EACCES, 5, "Accès au fichier refusé"},
        {EPERM, 5, "Accès au fichier refusé"},
        {ENOSPC, 101, "Disque plein"},
        {EIO, EIO, "Erreur E/S 5"},
        {EMFILE, 4, "Trop de fichiers ouverts"},
    };
    for (const auto& c : cases) {
        const auto error = qb::EInOutError::fromErrno(c.errnoValue);
        EXPECT_EQ(error.code(), c.code) << c.message;
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(Errors, FormatsSubstituteInOrder) {
    EXPECT_EQ(qb::formatMessage("Ne peut créer le fichier %s", {"/tmp/a b.txt"}),
              "Ne peut créer le fichier /tmp/a b.txt");
    EXPECT_EQ(qb::formatMessage("%s à la ligne %d", {"Erreur", "12"}), "Erreur à la ligne 12");
    // "%%" yields one percent sign and uses up no argument, so "x" still goes to the "%s" after
    // it.
    EXPECT_EQ(qb::formatMessage("100%% %s", {"x"}), "100% x");
    // An argument holding a "%s" is not expanded again.
    EXPECT_EQ(qb::formatMessage("'%s' n'est pas une date et heure correcte", {"%s"}),
              "'%s' n'est pas une date et heure correcte");
}

TEST(Errors, NamedErrorsHaveTheirTexts) {
    // The temporary error lives until the comparison is over, which keeps the pointer from what()
    // valid.
    EXPECT_STREQ(qb::EListError::indexOutOfBounds().what(), "Index liste hors bornes");
    EXPECT_STREQ(qb::EListError::cannotInsert().what(), "Ne peut insérer une ligne");
    EXPECT_STREQ(qb::EConvertError::notDateTime("24:00:00").what(),
                 "'24:00:00' n'est pas une date et heure correcte");
    EXPECT_STREQ(qb::EFCreateError("x.txt").what(), "Ne peut créer le fichier x.txt");
    EXPECT_STREQ(qb::EIniFileError("/a/quillbox.Ini").what(),
                 "Ne peut écrire dans /a/quillbox.Ini");
    EXPECT_STREQ(qb::EReadError().what(), "Erreur de lecture du flux");
    EXPECT_STREQ(qb::EWriteError().what(), "Erreur d'écriture dans le flux");
}

} // namespace
