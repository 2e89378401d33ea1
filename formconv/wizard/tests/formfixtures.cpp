// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixtures.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qb::testing {

namespace {

std::string shortString(std::string_view text) {
    return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

std::string littleEndian(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string sampleStream() {
    std::string s = "TPF0";
    s += shortString("TForm1") + shortString("Form1");
    s += shortString("Caption") + '\x06' + shortString("Essai");
    s += shortString("Left") + '\x02' + '\x0A';
    s += '\0'; // end of the form's properties
    s += shortString("TButton") + shortString("Ok");
    s += shortString("Default") + '\x09';
    s += '\0'; // end of the button's properties
    s += '\0'; // the button owns nothing
    s += '\0'; // end of the form's owned objects
    return s;
}

std::string laterStream() {
    std::string s = "TPF0";
    s += '\xF1'; // inherited
    s += shortString("TForm2") + shortString("Form2");
    s += shortString("Caption") + '\x12' + littleEndian(6, 4); // wide string, 6 units
    for (const char16_t unit : std::u16string_view(u"Pr\u00EAt \u20AC")) {
        s += littleEndian(unit, 2);
    }
    s += shortString("Items") + '\x0E';          // collection
    s += std::string("\x02\x01\x01", 3);         // order 1, then the item
    s += shortString("Width") + '\x02' + '\x32'; // 50
    s += '\0';                                   // end of the item
    s += '\0';                                   // end of the collection
    s += shortString("DataSet") + '\x07' + shortString("DataModule1.Table1");
    s += '\0';   // end of the form's properties
    s += '\xF4'; // inline
    s += shortString("TFrame1") + shortString("Frame11");
    s += '\0'; // end of the frame's properties
    s += '\0'; // the frame owns nothing
    s += '\0'; // end of the form's owned objects
    return s;
}

std::string resourceFile(std::string_view resourceName, std::string_view stream) {
    std::string file = "\xFF";
    file += littleEndian(10, 2); // raw data
    file += resourceName;
    file += '\0';
    file += littleEndian(0x1030, 2);
    file += littleEndian(static_cast<std::uint32_t>(stream.size()), 4);
    file += stream;
    return file;
}

} // namespace

std::string sampleForm() {
    return resourceFile("TFORM1", sampleStream());
}

std::string sampleText() {
    return "object Form1: TForm1\r\n"
           "  Caption = 'Essai'\r\n"
           "  Left = 10\r\n"
           "  object Ok: TButton\r\n"
           "    Default = True\r\n"
           "  end\r\n"
           "end\r\n";
}

std::string laterForm() {
    return resourceFile("TFORM2", laterStream());
}

std::string laterText() {
    return "inherited Form2: TForm2\r\n"
           "  Caption = 'Pr'#234't '#8364\r\n"
           "  Items = <\r\n"
           "    item [1]\r\n"
           "      Width = 50\r\n"
           "    end>\r\n"
           "  DataSet = DataModule1.Table1\r\n"
           "  inline Frame11: TFrame1\r\n"
           "  end\r\n"
           "end\r\n";
}

std::string damagedForm() {
    const std::string stream = sampleStream();
    return resourceFile("TFORM1", stream.substr(0, stream.size() - 12));
}

} // namespace qb::testing
