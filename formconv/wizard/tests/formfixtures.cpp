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

std::string damagedForm() {
    const std::string stream = sampleStream();
    return resourceFile("TFORM1", stream.substr(0, stream.size() - 12));
}

} // namespace qb::testing
