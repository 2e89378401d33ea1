// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and encrypted tables are refused with a database error naming the table, before a
// record is read; nothing reads out of bounds or loops. The fixtures are tables of our
// writer with a few bytes changed, and real tables with their protection words set.
#include "testsupport.h"

#include "platform/core/errors.h"
#include "platform/db/bytesource.h"
#include "platform/db/paradoxblob.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

#include <functional>

namespace qb {
namespace {

using V = ParadoxValue;
using T = ParadoxType;

// Patches chosen bytes of table, check and blob files, then checks the exact error or the result
// that is still accepted. The table tests write a file, keep its bytes in a string, change them
// with the little-endian helpers put16 and put32, write them back and open the result through
// TTable. The check file tests expect the table to open and lose only its required flags. The blob
// tests need no table: a fixture builds the file in memory and calls the blob reader directly. The
// offsets used in all of them depend on the layout the test writer produces.
void put16(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Stores the low half first: 0x0A25E09A becomes the bytes 9A E0 25 0A.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

// Returns the message of the database error, or "(opened)" when there was none, so that callers
// compare plain strings. Other exceptions pass through and fail the test. A refused table must
// also report itself as closed.
std::string openError(const std::string& path) {
    TTable table;
    table.setTableName(path);
    try {
        table.open();
    } catch (const EDatabaseError& error) {
        EXPECT_FALSE(table.active());
        return error.what();
    }
    return "(opened)";
}

// Three 1 KB blocks of 20 records of 50 bytes (7.x), or the same in a 3.5 header.
std::string writeThreeBlocks(const qb::testing::TempDir& dir, std::uint8_t version) {
    std::vector<std::vector<V>> rows;
    // At 20 records a block, the 50 rows fill two blocks and leave 10 records in the third. N
    // equals the row number, which lets a test tell from the values which block a record came
    // from.
    for (int i = 0; i < 50; ++i) {
        rows.push_back({V::integer(i), V::text("row " + std::to_string(i))});
    }
    const std::string path = dir.file("T.DB");
    qb::testing::writeTable(path, {{"N", T::Long}, {"S", T::Alpha, 46}}, rows,
                            {version, 1, static_cast<std::uint16_t>(version >= 5 ? 1252 : 0), 0});
    return path;
}

// One way to spoil a good file: a label for the trace, the change to its bytes, and the end of the
// expected message.
struct Damage {
    const char* what;
    std::function<void(std::string&)> change;
    const char* detail; // nullptr: "n'est pas une table"
};

const std::size_t headerSize = 2048;
// Blocks are numbered from 1 in the file, so block n starts at headerSize + (n - 1) * 1024. Each
// begins with 6 bytes: the next block's number at 0 and, at 4, the offset of its last record.
const std::size_t block1 = headerSize;
const std::size_t block2 = headerSize + 1024;
const std::size_t block3 = headerSize + 2048;

const std::vector<Damage>& damages() {
    // The numbers sit just past a limit. A block has 1024 - 6 = 1018 bytes for records, so a
    // record of 1019 is too large; three blocks hold 60 records, so 61 is too many. The word at
    // offset 4 is (records - 1) * 50: 49 is no multiple, 0xFF00 is -256, 20 * 50 means 21 records,
    // and 8 * 50 means 9, which makes the chain one short of the header's 50. The cut at 9 * 50 +
    // 10 leaves the tenth record only 10 bytes.
    static const std::vector<Damage> list = {
        {"file shorter than a header", [](std::string& b) { b.resize(0x40); }, nullptr},
        {"version byte below 3.0", [](std::string& b) { b[0x39] = 0x02; }, nullptr},
        {"version byte above 7", [](std::string& b) { b[0x39] = 0x0D; }, nullptr},
        {"file type of an index", [](std::string& b) { b[0x04] = 1; }, nullptr},
        {"header larger than the file", [](std::string& b) { put16(b, 0x02, 0xFFFF); },
         "taille d'en-tête incorrecte"},
        {"header smaller than its field array", [](std::string& b) { put16(b, 0x02, 0x60); },
         "taille d'en-tête incorrecte"},
        {"block size code 0", [](std::string& b) { b[0x05] = 0; }, "taille de bloc incorrecte"},
        {"block size code 33", [](std::string& b) { b[0x05] = 33; }, "taille de bloc incorrecte"},
        {"no field", [](std::string& b) { put16(b, 0x21, 0); }, "nombre de champs incorrect"},
        {"field array past the header", [](std::string& b) { put16(b, 0x21, 2000); },
         "nombre de champs incorrect"},
        {"more key fields than fields", [](std::string& b) { put16(b, 0x23, 3); },
         "nombre de champs incorrect"},
        {"unknown type code", [](std::string& b) { b[0x78] = 0x07; }, "type de champ inconnu"},
        {"Long of 3 bytes", [](std::string& b) { b[0x79] = 3; }, "taille de champ incorrecte"},
        {"Alpha of 0 bytes", [](std::string& b) { b[0x7B] = 0; }, "taille de champ incorrecte"},
        {"widths not adding up to the record size", [](std::string& b) { b[0x7B] = 45; },
         "taille d'enregistrement incorrecte"},
        {"record larger than a block", [](std::string& b) { put16(b, 0x00, 1019); },
         "taille d'enregistrement incorrecte"},
        {"more blocks than the file holds", [](std::string& b) { put16(b, 0x0C, 4); },
         "nombre de blocs ou d'enregistrements incorrect"},
        {"more records than the blocks hold", [](std::string& b) { put32(b, 0x06, 61); },
         "nombre de blocs ou d'enregistrements incorrect"},
        {"names running past the header",
         [](std::string& b) {
             // Overwrites bytes 397 to 2047 of the header, so no zero byte is left there to end a
             // name before the blocks begin.
             for (std::size_t i = 0x78 + 4 + 12 + 261; i < headerSize; ++i) {
                 b[i] = 'A';
             }
         },
         "noms de champs hors de l'en-tête"},
        {"first block beyond the file", [](std::string& b) { put16(b, 0x0E, 9); },
         "chaîne de blocs hors du fichier"},
        {"block pointing at itself", [](std::string& b) { put16(b, block2, 2); },
         "chaîne de blocs en boucle"},
        {"last block pointing back to the first", [](std::string& b) { put16(b, block3, 1); },
         "chaîne de blocs en boucle"},
        {"next block beyond the file", [](std::string& b) { put16(b, block1, 40); },
         "chaîne de blocs hors du fichier"},
        {"record count not a whole number", [](std::string& b) { put16(b, block1 + 4, 49); },
         "nombre d'enregistrements d'un bloc incorrect"},
        {"negative record count", [](std::string& b) { put16(b, block1 + 4, 0xFF00); },
         "nombre d'enregistrements d'un bloc incorrect"},
        {"block holding more than its capacity",
         [](std::string& b) { put16(b, block1 + 4, 20 * 50); },
         "nombre d'enregistrements d'un bloc incorrect"},
        {"chain holding fewer records than the header",
         [](std::string& b) { put16(b, block3 + 4, 8 * 50); },
         "nombre d'enregistrements incohérent"},
        {"chain holding more records than the header", [](std::string& b) { put32(b, 0x06, 49); },
         "nombre d'enregistrements incohérent"},
        {"header counting records but no block", [](std::string& b) { put16(b, 0x0E, 0); },
         "nombre d'enregistrements incohérent"},
        {"last records cut off", [](std::string& b) { b.resize(block3 + 6 + 9 * 50 + 10); },
         "enregistrements hors du fichier"},
        {"last block header cut off", [](std::string& b) { b.resize(block3 + 3); },
         "bloc hors du fichier"},
    };
    return list;
}

TEST(DamagedTables, AreRefusedNamingTheTable) {
    qb::testing::TempDir dir;
    const std::string path = writeThreeBlocks(dir, 0x0C);
    const std::string good = qb::testing::readFile(path);
    // The offsets in damages() hold only for this layout, a 2048-byte header and three 1024-byte
    // blocks: 5120 bytes in all.
    ASSERT_EQ(good.size(), block3 + 1024);
    // The untouched file must open, or the refusals below would prove nothing about the damage.
    ASSERT_EQ(openError(path), "(opened)");
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.what);
        // Each case starts from the good bytes, so changes do not add up from one case to the
        // next.
        std::string bytes = good;
        damage.change(bytes);
        qb::testing::writeFile(path, bytes);
        const std::string expected = damage.detail
                                         ? "La table " + path + " est endommagée : " + damage.detail
                                         : "Le fichier " + path + " n'est pas une table Paradox";
        EXPECT_EQ(openError(path), expected);
    }
}

TEST(DamagedTables, AnEmptyBlockAnywhereInTheChainIsAccepted) {
    qb::testing::TempDir dir;
    const std::string path = writeThreeBlocks(dir, 0x0C);
    std::string bytes = qb::testing::readFile(path);
    // With the formula (records - 1) * 50, an empty block stores -50, which is 0xFFCE in 16 bits.
    // It is the one negative value accepted.
    put16(bytes, block2 + 4, static_cast<std::uint16_t>(-50)); // the block's 20 records gone
    // The header's count has to drop from 50 to 30 as well, or the table would be refused as
    // inconsistent.
    put32(bytes, 0x06, 30);
    qb::testing::writeFile(path, bytes);
    TTable table;
    table.setTableName(path);
    table.open();
    std::vector<int> numbers;
    for (; !table.eof(); table.next()) {
        numbers.push_back(table.field(0).asInteger());
    }
    ASSERT_EQ(numbers.size(), 30u);
    // Rows 20 to 39 were in the emptied block, so reading goes straight from 19 to 40. This also
    // shows that next() passes over an empty block instead of reporting the end.
    EXPECT_EQ(numbers[19], 19);
    EXPECT_EQ(numbers[20], 40);
}

TEST(EncryptedTables, AreRefusedBeforeAnyBlockIsRead) {
    qb::testing::TempDir dir;
    struct Case {
        std::uint8_t version;
        std::size_t wordAt;
    };
    // From 4.x on the word at 0x25 is always set, the encryption word is at 0x5C.
    for (const Case c : {Case{0x0C, 0x5C}, Case{0x09, 0x5C}, Case{0x04, 0x25}, Case{0x03, 0x25}}) {
        SCOPED_TRACE(static_cast<int>(c.version));
        const std::string path = writeThreeBlocks(dir, c.version);
        std::string bytes = qb::testing::readFile(path);
        put32(bytes, c.wordAt, 0x0A25E09A);
        // Block 3400 lies far beyond the file. If the chain were checked before the encryption
        // word, the error would speak of damage and the comparison below would fail.
        put16(bytes, block1, 3400); // what the scrambled first block claims
        qb::testing::writeFile(path, bytes);
        EXPECT_EQ(openError(path), "La table " + path +
                                       " est protégée par un mot de passe : elle ne peut pas "
                                       "être lue");
    }
}

TEST(EncryptedTables, RealTableWithItsWordSetIsRefused) {
    qb::testing::TempDir dir;
    std::string bytes =
        qb::testing::readFile(qb::testing::realTable("leonhad_paradoxdriver__ORDERS", "ORDERS.DB"));
    // A version 7 style position for the word, this time in a table that the test writer did not
    // produce.
    put32(bytes, 0x5C, 0x0A25E09A);
    qb::testing::writeFile(dir.file("ORDERS.DB"), bytes);
    EXPECT_NE(openError(dir.file("ORDERS.DB")).find("protégée par un mot de passe"),
              std::string::npos);
}

TEST(DamagedCheckFile, NeverKeepsTheTableFromOpening) {
    qb::testing::TempDir dir;
    // Both columns are required, the fact kept in the R.VAL file beside the table that the cases
    // below spoil.
    qb::testing::writeTable(dir.file("R.DB"), {{"A", T::Alpha, 4, true}, {"B", T::Alpha, 4, true}},
                            {{V::text("a"), V::text("b")}});
    const std::string good = qb::testing::readFile(dir.file("R.VAL"));
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        std::vector<bool> required;
    };
    // Check records are read in order up to the first bad one. Cutting the last byte spoils only
    // the second record, so A stays required; a bad field index or picture length in the first
    // record loses both flags. A count of 9 does no harm, because the two records present are
    // still read.
    const std::vector<Case> cases = {
        {"as written", [](std::string&) {}, {true, true}},
        {"more check records than the file holds", [](std::string& v) { v[2] = 9; }, {true, true}},
        {"second record cut off", [](std::string& v) { v.resize(v.size() - 1); }, {true, false}},
        {"field index beyond the table", [](std::string& v) { v[0x35] = 7; }, {false, false}},
        {"a picture longer than the file",
         [](std::string& v) {
             v[0x35 + 1] = static_cast<char>(200);
             put32(v, 0x35 + 0x18, 1);
         },
         {false, false}},
        {"too short for a check record", [](std::string& v) { v.resize(0x30); }, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.change(bytes);
        qb::testing::writeFile(dir.file("R.VAL"), bytes);
        // A new table for each case, so the check file is read again; open() must succeed even
        // when that file is useless.
        TTable table;
        table.setTableName(dir.file("R.DB"));
        table.open();
        EXPECT_EQ(table.fieldDefs()[0].required, c.required[0]);
        EXPECT_EQ(table.fieldDefs()[1].required, c.required[1]);
    }
}

// The blob reader on a .MB built byte by byte: a single-blob block at 0x1000 and a
// suballocated block at 0x2000 with a value in slot 63 at unit 21.
class BlobPointers : public ::testing::Test {
protected:
    // The first bytes of a value are kept in the record itself, and the pointer follows them.
    static constexpr std::size_t leader = 4;

    // Fills only the bytes the tests rely on; the rest stays zero. The single blob stores its
    // length, 300, at 0x1003 and its text from 0x1009. Both blocks are one 4096-byte unit long.
    BlobPointers() : mb(0x3000, '\0') {
        mb[0] = 0; // header block
        put16(mb, 1, 1);
        mb[0x1000] = 2;
        put16(mb, 0x1001, 1);
        put32(mb, 0x1003, 300);
        put16(mb, 0x1007, 1);
        for (std::size_t i = 0; i < 300; ++i) {
            mb[0x1009 + i] = static_cast<char>('a' + i % 26);
        }
        mb[0x2000] = 3;
        put16(mb, 0x2001, 1);
        // Slots are 5 bytes each after 12 bytes of block header, so slot 63, the last, is at 12 +
        // 315 = 327 and ends at 332. The next 16-byte boundary is 336 = 21 * 16, where the value
        // starts.
        const std::size_t slot = 0x2000 + 12 + 63 * 5;
        mb[slot] = 21;    // start, in 16-byte units
        mb[slot + 1] = 3; // units: 33 to 48 bytes
        // Bytes used in the last unit: two full units and 8 bytes give (3 - 1) * 16 + 8 = 40, the
        // length the tests ask for.
        mb[slot + 4] = 8;
        for (std::size_t i = 0; i < 40; ++i) {
            mb[0x2000 + 21 * 16 + i] = static_cast<char>('A' + i % 26);
        }
        field.type = ParadoxType::Memo;
        field.width = leader + 10;
        field.sizeByte = leader + 10;
    }

    // Builds the field as a record holds it: an empty leader, then a word whose low byte is the
    // slot index and whose upper bytes are the block's offset, then the length. 0x10FF means block
    // 0x1000 with index 0xFF, which marks a single blob; 0x2000 | 63 means slot 63 of the block at
    // 0x2000.
    std::string pointer(std::uint32_t offsetAndIndex, std::uint32_t length) const {
        std::string bytes(leader + 10, '\0');
        put32(bytes, leader, offsetAndIndex);
        put32(bytes, leader + 4, length);
        return bytes;
    }

    // Takes the file as an argument so that a test can pass a spoiled copy of mb. "M.DB" is the
    // table name that errors must carry.
    std::string read(const std::string& pointerBytes, const std::string& file) const {
        MemoryByteSource source(file, "M.DB");
        return readBlobValue(field, reinterpret_cast<const unsigned char*>(pointerBytes.data()),
                             &source, "M.DB");
    }

    std::string mb;
    ParadoxField field;
};

TEST_F(BlobPointers, LiveBlocksOfTheRightLengthAreRead) {
    EXPECT_EQ(read(pointer(0x10FF, 300), mb).substr(0, 4), "abcd");
    EXPECT_EQ(read(pointer(0x10FF, 300), mb).size(), 300u);
    EXPECT_EQ(read(pointer(0x2000 | 63, 40), mb).substr(0, 3), "ABC");
    // Three bytes fit in the 4-byte leader, so the value has to come from the record. Offset 0
    // would lead to the header block, and following it would fail.
    std::string inLeader = pointer(0, 3);
    inLeader.replace(0, 3, "xyz");
    EXPECT_EQ(read(inLeader, mb), "xyz");
    EXPECT_EQ(read(pointer(0, 0), mb), "");
}

TEST_F(BlobPointers, PointersThatDoNotLeadToTheirValueAreDamage) {
    // Each spoiled copy differs from mb in one byte, so the error can have no other cause.
    std::string freeBlock = mb;
    freeBlock[0x1000] = 4;
    std::string emptySlot = mb;
    emptySlot[0x2000 + 12 + 63 * 5] = 0;
    std::string bigSlot = mb;
    // Start unit 255 is byte 4080 of the block; 40 bytes from there would end at 4120, past its
    // 4096.
    bigSlot[0x2000 + 12 + 63 * 5] = static_cast<char>(0xFF);
    struct Case {
        const char* what;
        std::string pointer;
        const std::string* file;
        const char* detail;
    };
    // The lengths test both sides of the slot's 3 units: 49 bytes need a fourth, while 32 fit in
    // two. The length of a single blob must match exactly, so 299 is refused though 300 bytes are
    // there. Address 0x2800 lies inside the second block, where a zero byte stands in the place of
    // a block type.
    const std::vector<Case> cases = {
        {"into the header block", pointer(0x00FF, 300), &mb, "mémo introuvable"},
        {"past the end of the file", pointer(0x7000FF, 300), &mb, "mémo introuvable"},
        {"into a free block", pointer(0x10FF, 300), &freeBlock, "mémo introuvable"},
        {"into a zeroed area", pointer(0x28FF, 300), &mb, "mémo introuvable"},
        {"slot index on a single blob", pointer(0x1005, 300), &mb, "mémo introuvable"},
        {"single blob of another length", pointer(0x10FF, 299), &mb, "mémo de longueur incorrecte"},
        {"single blob longer than its chunks", pointer(0x10FF, 5000), &mb,
         "mémo de longueur incorrecte"},
        {"slot index 64", pointer(0x2000 | 64, 40), &mb, "mémo introuvable"},
        {"an unused slot", pointer(0x2000 | 63, 40), &emptySlot, "mémo de longueur incorrecte"},
        {"slot shorter than the value", pointer(0x2000 | 63, 49), &mb,
         "mémo de longueur incorrecte"},
        {"slot longer than the value", pointer(0x2000 | 63, 32), &mb,
         "mémo de longueur incorrecte"},
        {"slot running past its block", pointer(0x2000 | 63, 40), &bigSlot,
         "mémo de longueur incorrecte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read(c.pointer, *c.file);
            // Reached only when the bad pointer was accepted; the trace above then names the case.
            ADD_FAILURE() << "read";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("La table M.DB est endommagée : ") + c.detail);
        }
    }
}

} // namespace
} // namespace qb
