// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <string>
#include <string_view>

// The form conversions' messages, in the words the users know from the form designer's own
// stream reader, and the error of the text reader, which names the line of the fault.
namespace qb::formconv {

namespace messages {
inline constexpr std::string_view invalidStreamFormat = "Format de flux incorrect";
inline constexpr std::string_view expected = "%s attendu";
inline constexpr std::string_view identifierExpected = "Identificateur attendu";
inline constexpr std::string_view charExpected = "'%s' attendu";
inline constexpr std::string_view invalidString = "Constante chaîne incorrecte";
inline constexpr std::string_view invalidPropertyValue = "Valeur de propriété incorrecte";
inline constexpr std::string_view invalidBinary = "Valeur binaire incorrecte";
inline constexpr std::string_view lineTooLong = "Ligne trop longue";
inline constexpr std::string_view atLine = "%s à la ligne %d";
inline constexpr std::string_view memoryStreamFull =
    "Plus de mémoire lors de l'expansion du flux mémoire";
} // namespace messages

// A fault of the form text: the message is "<fault> à la ligne <n>".
class EParserError : public qb::EStreamError {
public:
    EParserError(std::string_view fault, int line);
    int line() const { return line_; }

private:
    int line_;
};

// "Format de flux incorrect": the bytes are no form file or no object stream.
qb::EReadError invalidStreamFormat();

} // namespace qb::formconv
