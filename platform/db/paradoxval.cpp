// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxval.h"

#include "platform/core/littleendian.h"

namespace qb {

namespace {

constexpr std::uint64_t firstCheckRecord = 0x35;
constexpr std::uint64_t checkRecordFixedPart = 0x1C;
constexpr std::uint64_t lookupTableName = 80;

} // namespace

std::vector<bool> readRequiredFlags(const ByteSource& val, const ParadoxHeader& header) {
    std::vector<bool> required(header.fields.size(), false);
    const std::uint64_t size = val.size();
    if (size < firstCheckRecord) {
        return required;
    }
    unsigned char start[3];
    val.read(0, start, sizeof start);
    const unsigned recordCount = start[2];

    std::uint64_t pos = firstCheckRecord;
    for (unsigned i = 0; i < recordCount; ++i) {
        if (pos + checkRecordFixedPart > size) {
            break;
        }
        unsigned char record[checkRecordFixedPart];
        val.read(pos, record, sizeof record);
        const unsigned fieldIndex = record[0];
        if (fieldIndex >= header.fields.size()) {
            break;
        }
        // The variable part: a lookup table name, then minimum, maximum and default (each as
        // wide as the field), then the picture.
        const std::uint64_t width = header.fields[fieldIndex].width;
        std::uint64_t variable = 0;
        if (le::load32(record + 0x04) != 0) {
            variable += lookupTableName;
        }
        for (const std::size_t at : {0x0C, 0x10, 0x14}) {
            if (le::load32(record + at) != 0) {
                variable += width;
            }
        }
        if (le::load32(record + 0x18) != 0) {
            variable += record[1];
        }
        if (pos + checkRecordFixedPart + variable > size) {
            break;
        }
        required[fieldIndex] = record[2] == 1;
        pos += checkRecordFixedPart + variable;
    }
    return required;
}

} // namespace qb
