// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "platform/db/codepage.h"

#include <QCryptographicHash>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qb::testing {

// Helpers shared by the database tests: paths to the real tables, digests, tables written in one
// call, and fixed display settings. realTable throws if its environment variable is not set, and
// doesn't check that the file exists.
std::string realTable(std::string_view folder, std::string_view file) {
    const char* root = std::getenv("QUILLBOX_TESTDATA");
    if (!root) {
        throw std::runtime_error("QUILLBOX_TESTDATA is not set");
    }
    return std::string(root) + "/paradox/" + std::string(folder) + "/" + std::string(file);
}

std::string sha256(std::string_view bytes) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

// Appends the rows in order, then calls finish(), so the table is complete on return and can be
// opened at once.
void writeTable(const std::string& path, const std::vector<ParadoxColumn>& columns,
                const std::vector<std::vector<ParadoxValue>>& rows, ParadoxWriterOptions options) {
    ParadoxWriter writer(path, columns, options);
    for (const auto& row : rows) {
        writer.append(row);
    }
    writer.finish();
}

ParadoxValue ansiText(std::string_view utf8) {
    return ParadoxValue::text(fromUtf8(utf8, CodePage::ansi()));
}

// Starts from the French settings and replaces only what dates, times and decimals need; the
// currency string and the thousand separator stay French.
FormatSettings isoSettings() {
    FormatSettings settings = FormatSettings::french();
    settings.shortDateFormat = "yyyy-mm-dd";
    settings.dateSeparator = '-';
    settings.longTimeFormat = "hh:nn:ss";
    settings.decimalSeparator = '.';
    return settings;
}

} // namespace qb::testing
