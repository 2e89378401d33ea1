// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/tools/sampletables.h"

#include "platform/db/codepage.h"
#include "platform/db/writer/paradoxwriter.h"

namespace qb {

namespace {

using V = ParadoxValue;

// Writes three small sample tables, each from a literal array in its own function: the rows are
// turned into ParadoxValue cells, appended in order, and the writer is finished at the end. Texts
// are UTF-8 in the source and must be converted to the page of their table first, through ansi for
// clients and oem850 for articles; orders hold no text column. An accent that skipped this step
// would be stored as its UTF-8 bytes.
V ansi(std::string_view utf8) {
    return V::text(fromUtf8(utf8, CodePage::ansi()));
}

// The result of find is dereferenced without a test, so this relies on page 850 being known.
V oem850(std::string_view utf8) {
    return V::text(fromUtf8(utf8, *CodePage::find(850)));
}

void writeClients(const std::string& directory) {
    ParadoxWriter table(directory + "/CLIENTS.DB",
                        {
                            {"NUMERO", ParadoxType::AutoInc, 0, false},
                            {"NOM", ParadoxType::Alpha, 25, true},
                            {"PRENOM", ParadoxType::Alpha, 20, false},
                            {"VILLE", ParadoxType::Alpha, 20, false},
                            {"NAISSANCE", ParadoxType::Date, 0, false},
                            {"SOLDE", ParadoxType::Currency, 0, false},
                            {"FIDELE", ParadoxType::Logical, 0, false},
                            {"REMARQUES", ParadoxType::Memo, 20, false},
                        },
                        {0x0C, 2, 1252, 1});
    // Absent values are marked inside the plain fields: a year of 0 stands for a NULL date and a
    // negative fidele for a NULL logical. There is no such mark for solde, where 0 is stored as a
    // real zero.
    struct Client {
        const char* nom;
        const char* prenom;
        const char* ville;
        int year, month, day;
        double solde;
        int fidele; // -1 NULL
        const char* remarques;
    };
    const Client clients[] = {
        {"Dupont", "Jean", "Paris", 1956, 3, 14, 1250.5, 1, "Client depuis 1987."},
        {"Lefèvre", "Hélène", "Besançon", 1962, 11, 2, -75.2, 0, ""},
        {"Müller", "Jürgen", "Strasbourg", 1948, 7, 30, 0, 1,
         "Préfère être appelé le matin ; commandes groupées en fin de trimestre, "
         "livraison à l'entrepôt de la rue des Tanneurs."},
        {"Garçon", "Cécile", "Nîmes", 0, 0, 0, 18340, -1, "À relancer."},
        {"O'Brien", "Seán", "Dublin", 1971, 1, 1, 99.99, 0, ""},
        {"Martin", "", "Lyon", 1980, 2, 29, 12, 1, ""},
    };
    int number = 0;
    for (const Client& c : clients) {
        // NUMERO comes from the position in the array, 1 to 6. The CLIENT values in COMMANDES, 1
        // to 5, fall in that range, so inserting or moving a client changes whom they match.
        // Garçon, with year 0 and fidele -1, gets two NULLs. Empty strings go in as texts, not as
        // V::null().
        table.append({
            V::integer(++number),
            ansi(c.nom),
            ansi(c.prenom),
            ansi(c.ville),
            c.year ? V::date(c.year, c.month, c.day) : V::null(),
            V::number(c.solde),
            c.fidele < 0 ? V::null() : V::logical(c.fidele == 1),
            ansi(c.remarques),
        });
    }
    table.finish();
}

void writeCommandes(const std::string& directory) {
    ParadoxWriter table(directory + "/COMMANDES.DB",
                        {
                            {"NUMERO", ParadoxType::Long, 0, false},
                            {"CLIENT", ParadoxType::Long, 0, false},
                            {"DATE_CDE", ParadoxType::Date, 0, false},
                            {"HEURE", ParadoxType::Time, 0, false},
                            {"SAISIE", ParadoxType::Timestamp, 0, false},
                            {"POIDS", ParadoxType::Number, 0, false},
                            {"MONTANT", ParadoxType::Bcd, 2, false},
                            {"QUANTITE", ParadoxType::Short, 0, false},
                        },
                        {0x0C, 2, 1252, 0});
    // montant is kept as text so that its decimal digits reach the BCD column without passing
    // through a double, which can't hold 125.50 and 0.05 alike exactly.
    struct Commande {
        int numero, client;
        int year, month, day;
        int hour, minute, second;
        double poids;
        const char* montant;
        int quantite;
    };
    // The rows include edge values: midnight, the last second of a day, a negative amount and
    // quantity, and weights from 0.00001 to 1234567.891.
    const Commande commandes[] = {
        {1001, 1, 1996, 4, 3, 9, 15, 0, 2.5, "125.50", 3},
        {1002, 3, 1996, 4, 5, 14, 2, 30, 0.125, "1890.00", 12},
        {1003, 2, 1996, 5, 12, 0, 0, 0, 17, "-45.90", -1},
        {1004, 1, 1997, 1, 2, 23, 59, 59, 1234567.891, "0.05", 1},
        {1005, 5, 1997, 6, 21, 8, 0, 0, 0.00001, "99999.99", 250},
    };
    // One date and one time fill three columns: DATE_CDE and HEURE take a part each, and SAISIE
    // combines both.
    for (const Commande& c : commandes) {
        table.append({
            V::integer(c.numero),
            V::integer(c.client),
            V::date(c.year, c.month, c.day),
            V::time(c.hour, c.minute, c.second),
            V::timestamp(c.year, c.month, c.day, c.hour, c.minute, c.second),
            V::number(c.poids),
            V::decimal(c.montant),
            V::integer(c.quantite),
        });
    }
    // A record with nothing but its number. It is appended apart because Commande has no way to
    // mark a NULL.
    table.append({V::integer(1006), V::null(), V::null(), V::null(), V::null(), V::null(),
                  V::null(), V::null()});
    table.finish();
}

void writeArticles(const std::string& directory) {
    // The header records no code page here, so a reader falls back on the OEM page. That is why
    // the texts below go through oem850: in page 1252 the accents of "Règle graduée" would be
    // misread.
    ParadoxWriter table(directory + "/ARTICLES.DB",
                        {
                            {"REFERENCE", ParadoxType::Alpha, 8, false},
                            {"LIBELLE", ParadoxType::Alpha, 30, false},
                            {"PRIX", ParadoxType::Currency, 0, false},
                            {"STOCK", ParadoxType::Short, 0, false},
                        },
                        {0x04, 2, 0, 0});
    struct Article {
        const char* reference;
        const char* libelle;
        double prix;
        int stock;
    };
    const Article articles[] = {
        {"CR-0001", "Crayon à papier HB", 0.45, 1200},
        {"CA-0120", "Cahier grand carreaux 96 pages", 2.9, 340},
        {"GO-0007", "Gomme blanche", 0.8, 0},
        {"RE-0033", "Règle graduée 30 cm", 1.75, 85},
    };
    for (const Article& a : articles) {
        table.append(
            {oem850(a.reference), oem850(a.libelle), V::number(a.prix), V::integer(a.stock)});
    }
    table.finish();
}

} // namespace

// The three files don't depend on one another while being written. If one writer throws, the
// tables after it are not written.
void writeSampleTables(const std::string& directory) {
    writeClients(directory);
    writeCommandes(directory);
    writeArticles(directory);
}

} // namespace qb
