// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconbuilder.h"
#include "iconconv/bmpwriter.h"
#include "iconconv/icondrawing.h"
#include "iconconv/iconreader.h"
#include "platform/core/siblingname.h"
#include "testsupport/smalldisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace qb::iconconv;
using namespace qb::testing;
namespace fs = std::filesystem;

// Checks the way from an icon file to a 24-bit bitmap: the bytes the encoder makes, the name
// chosen for the output, and what writing does to files already there. Test images come from a
// pattern whose three channels depend differently on x and y, so swapped channels, rows or columns
// show up. Encoded bytes are first parsed and compared with the source image; the file tests then
// take the encoder's output as the expected content. Tests on ordinary files work in a directory
// emptied before each test, so they can also count what is left in it.
RgbImage pattern(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.rgb.push_back(static_cast<std::uint8_t>(x * 7));
            image.rgb.push_back(static_cast<std::uint8_t>(y * 5));
            image.rgb.push_back(static_cast<std::uint8_t>(x + y));
        }
    }
    return image;
}

void expectHeader(const BmpFile& f, int width, int height) {
    // Each row is rounded up to a multiple of 4 bytes. Width 5 needs 15 bytes: (15 + 3) / 4 is 4,
    // times 4 gives 16, so one byte is padding; three such rows make a file of 54 + 48 = 102
    // bytes.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(f.signature, "BM");
    EXPECT_EQ(f.fileSize, 54 + rowBytes * static_cast<std::uint32_t>(height));
    EXPECT_EQ(f.reserved, 0u);
    EXPECT_EQ(f.pixelOffset, 54u);
    EXPECT_EQ(f.infoSize, 40u);
    EXPECT_EQ(f.width, width);
    EXPECT_EQ(f.height, height);
    EXPECT_EQ(f.planes, 1);
    EXPECT_EQ(f.bitCount, 24);
    EXPECT_EQ(f.compression, 0u);
    EXPECT_EQ(f.imageSize, rowBytes * static_cast<std::uint32_t>(height));
    EXPECT_EQ(f.xResolution, 0u);
    EXPECT_EQ(f.yResolution, 0u);
    EXPECT_EQ(f.coloursUsed, 0u);
    EXPECT_EQ(f.coloursImportant, 0u);
    EXPECT_TRUE(f.paddingZero);
}

// Widths with 0, 1, 2 and 3 bytes of padding per row, and the standard icon size.
TEST(BmpWriter, WritesHeadersAndBottomUpPaddedRows) {
    for (const int width : {4, 5, 6, 7, 32}) {
        SCOPED_TRACE(width);
        const RgbImage image = pattern(width, 3);
        const std::string bytes = encodeBmp24(image);
        const BmpFile f = parseBmp24(bytes);
        expectHeader(f, width, 3);
        EXPECT_EQ(bytes.size(), f.fileSize);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                // parseBmp24 returns the top row first, so the file's bottom-up order must already
                // be undone here.
                EXPECT_EQ(f.pixels[static_cast<std::size_t>(y * width + x)], image.pixel(x, y));
            }
        }
    }
    // The first pixel of the file is the bottom left one, stored blue, green, red.
    const std::string bytes = encodeBmp24(pattern(4, 3));
    // Raw bytes are looked at as well, because a writer and a parser that share a mistake would
    // still agree with each other.
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 0 + 2); // blue: x + y at (0, 2)
    EXPECT_EQ(static_cast<unsigned char>(bytes[55]), 10);    // green: y * 5
    EXPECT_EQ(static_cast<unsigned char>(bytes[56]), 0);     // red: x * 7
}

// Characters are counted, not bytes, and a dot has no special part: noté loses o, t and é and
// becomes nbmp. A name too short to lose three characters, such as ab, gets .bmp added instead.
// The count stays within the file name, so the dot in icons.d plays no role.
TEST(BmpWriter, TheBitmapNameReplacesTheLastThreeCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/icons/APP.ICO", "/icons/APP.bmp"},     {"/icons/app.ico", "/icons/app.bmp"},
        {"/icons/Mixed.Ico", "/icons/Mixed.bmp"}, {"/icônes/été.ico", "/icônes/été.bmp"},
        {"/icons/noté", "/icons/nbmp"}, // three characters, four bytes
        {"/icons/ab", "/icons/ab.bmp"},           {"/icons.d/x", "/icons.d/x.bmp"},
    };
    for (const auto& [icon, bitmap] : cases) {
        EXPECT_EQ(bitmapNameFor(icon), bitmap) << icon;
    }
}

class BitmapFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qb-bmp-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left files under the same name, and these would upset the counts
        // made by entries().
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

// An old bitmap under another case of the extension is the one the conversion replaces.
TEST_F(BitmapFile, ReplacesTheBitmapWhoseExtensionDiffersOnlyInCase) {
    struct Case {
        std::vector<std::string> old;
        const char* written; // nullptr: refused, nothing written
    };
    // The icon is APP.ICO, so the computed name is APP.bmp. A sole variant in another case is
    // taken; two variants with no exact match cannot be told apart and raise an error. These cases
    // need a file system that distinguishes case.
    const Case cases[] = {
        {{"APP.BMP"}, "APP.BMP"},
        {{"APP.BMP", "APP.bmp"}, "APP.bmp"}, // the name as computed wins
        {{"APP.BMP", "APP.Bmp"}, nullptr},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const std::string& name : c.old) {
            writeFile(at(name), "old");
        }
        if (!c.written) {
            try {
                bitmapNameFor(at("APP.ICO"));
                // ADD_FAILURE records the failure without leaving the test, so the old files of
                // this case are still checked.
                ADD_FAILURE() << "no error";
            } catch (const qb::EAmbiguousFileError& error) {
                EXPECT_STREQ(error.what(), ("Plusieurs fichiers peuvent être " + at("APP.bmp") +
                                            " : APP.BMP, APP.Bmp")
                                               .c_str());
            }
        } else {
            const std::string output = bitmapNameFor(at("APP.ICO"));
            EXPECT_EQ(output, at(c.written));
            writeBitmapFile(output, pattern(4, 3));
            EXPECT_EQ(readFile(at(c.written)), encodeBmp24(pattern(4, 3)));
        }
        for (const std::string& name : c.old) {
            if (!c.written || name != c.written) {
                EXPECT_EQ(readFile(at(name)), "old") << name;
            }
        }
        // An unchanged count shows that the old bitmap was overwritten, with no second spelling
        // created next to it.
        EXPECT_EQ(entries(), c.old.size());
    }
}

// The whole way from an icon file built by hand to the bitmap file, checked pixel by pixel.
TEST_F(BitmapFile, ConvertsAMonochromeIcon) {
    DibImage dib;
    dib.bitCount = 1;
    dib.palette = {0x000000, 0xFFFFFF};
    // A black frame around white, the corners transparent.
    dib.pixels =
        fill(32, 32, [](int x, int y) { return x == 0 || y == 0 || x == 31 || y == 31 ? 0u : 1u; });
    const auto corner = [](int x, int y) { return (x < 4 || x > 27) && (y < 4 || y > 27); };
    dib.mask = fillMask(32, 32, corner);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (corner(x, y)) {
                // Transparent pixels get index 0, black, so a mask that was ignored would leave
                // black squares on the white bitmap.
                dib.pixels[static_cast<std::size_t>(y * 32 + x)] = 0;
            }
        }
    }
    writeFile(at("APP.ICO"), iconFile(dib));
    const std::string output = bitmapNameFor(at("APP.ICO"));
    writeBitmapFile(output, drawOnWhite(readIconFile(at("APP.ICO"), nullptr)));

    EXPECT_EQ(output, at("APP.bmp"));
    const BmpFile f = parseBmp24(readFile(output));
    expectHeader(f, 32, 32);
    // 32 pixels take 96 bytes, already a multiple of 4: 54 + 96 * 32 = 3126.
    EXPECT_EQ(f.fileSize, 3126u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool frame = x == 0 || y == 0 || x == 31 || y == 31;
            const std::uint32_t expected = corner(x, y) ? 0xFFFFFFu : frame ? 0u : 0xFFFFFFu;
            ASSERT_EQ(f.pixels[static_cast<std::size_t>(y * 32 + x)], expected) << x << "," << y;
        }
    }
    // The black frame shows only between the transparent corners.
    EXPECT_EQ(f.pixels[0], 0xFFFFFFu);
    EXPECT_EQ(f.pixels[4], 0u);
}

TEST_F(BitmapFile, ReplacesAnExistingFileKeepingItsPermissions) {
    const std::string path = at("x.bmp");
    // The old content is over 5000 bytes and the new 3126, so a file written over without being
    // cut would keep a tail and fail the comparison.
    writeFile(path,
              "an older bitmap, longer than the new one will be ... " + std::string(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    writeBitmapFile(path, pattern(32, 32));
    EXPECT_EQ(readFile(path), encodeBmp24(pattern(32, 32)));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    writeBitmapFile(path, pattern(2, 2)); // and again
    EXPECT_EQ(readFile(path), encodeBmp24(pattern(2, 2)));
    EXPECT_EQ(entries(), 1u); // no temporary file left behind
}

TEST_F(BitmapFile, ALinkedBitmapIsReplacedWhereTheLinkPoints) {
    writeFile(at("real.bmp"), "old");
    fs::create_symlink(at("real.bmp"), at("link.bmp"));
    writeBitmapFile(at("link.bmp"), pattern(1, 1));
    // The link itself must survive; replacing it by a plain file would leave real.bmp with its old
    // content.
    EXPECT_TRUE(fs::is_symlink(at("link.bmp")));
    EXPECT_EQ(readFile(at("real.bmp")), encodeBmp24(pattern(1, 1)));
}

TEST_F(BitmapFile, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
    const std::string missing = at("no-such-dir/a.bmp");
    try {
        writeBitmapFile(missing, pattern(32, 32));
        FAIL() << "no error";
    } catch (const qb::EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Ne peut créer le fichier " + missing + " : Chemin non trouvé");
    }
    fs::create_directory(at("taken.bmp"));
    EXPECT_THROW(writeBitmapFile(at("taken.bmp"), pattern(32, 32)), qb::EFCreateError);
    EXPECT_TRUE(fs::is_directory(at("taken.bmp")));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(BitmapFile, NeverReplacesTheIconItIsDrawnFrom) {
    writeFile(at("APP.ICO"), "icon bytes");
    // The names differ, yet the link leads back to the icon, so comparing paths as text would not
    // catch this.
    fs::create_symlink("APP.ICO", at("APP.bmp"));
    try {
        writeBitmapFile(at("APP.bmp"), pattern(2, 2), qb::inputFileAt(at("APP.ICO")));
        FAIL() << "the icon was replaced by its bitmap";
    } catch (const qb::EOwnInputError& e) {
        EXPECT_EQ(std::string(e.what()), "Le fichier " + at("APP.bmp") +
                                             " est aussi le fichier lu " + at("APP.ICO") +
                                             " : il ne peut pas être remplacé");
    }
    EXPECT_EQ(readFile(at("APP.ICO")), "icon bytes");
}

TEST(BitmapOnAFullDisk, AHardLinkedBitmapStaysAsItWas) {
    SmallDisk disk;
    if (!disk.active()) {
        GTEST_SKIP() << disk.reason();
    }
    const RgbImage image = pattern(128, 128);
    const std::string path = disk.file("APP.bmp");
    writeFile(path, "old bitmap");
    // With a second hard link, renaming a new file over APP.bmp would separate the two names.
    fs::create_hard_link(path, disk.file("COPY.bmp"));
    // The encoded image is 54 + 384 * 128 = 49206 bytes, far more than the ten bytes it would
    // replace.
    disk.leaveRoomForOneCopy(encodeBmp24(image).size(), 10);
    try {
        writeBitmapFile(path, image);
        FAIL() << "a bitmap larger than the room left was written";
    } catch (const qb::EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disque plein");
    }
    EXPECT_EQ(readFile(path), "old bitmap");
    // Besides the old content, the set of names must be unchanged: no partial or temporary file
    // remains.
    EXPECT_EQ(disk.names(), (std::set<std::string>{"APP.bmp", "COPY.bmp"}));
}

} // namespace
