// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/fieldtypes.h"
#include "platform/db/paradoxheader.h"

#include <cstdint>
#include <string>

// One default field of an open table: the column's identity, the display properties a
// writer lays its columns out with, and the value in the table's current record.
namespace qb {

class TTable;

class TField {
public:
    TField(const TTable& table, const ParadoxField& column, int index, std::string fieldName);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& fieldName() const { return fieldName_; } // UTF-8, from the table's page
    int fieldNo() const { return index_ + 1; }                  // position among the columns
    int index() const { return index_; }
    TFieldType dataType() const { return dataType_; }
    std::uint16_t size() const { return size_; }
    bool required() const { return column_.required; }

    // Display properties: default by type (see defaultFieldLayout), each settable.
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    TAlignment alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment) { alignment_ = alignment; }
    int displayWidth() const { return displayWidth_; }
    void setDisplayWidth(int width) { displayWidth_ = width; }
    // The label, or the field name while no label is set (an empty label goes back to it).
    const std::string& displayLabel() const {
        return displayLabel_.empty() ? fieldName_ : displayLabel_;
    }
    void setDisplayLabel(std::string label) { displayLabel_ = std::move(label); }

    // The value in the current record; a table with no current record (empty) has NULL
    // everywhere. A closed table raises EDatabaseError.
    bool isNull() const;
    // The value as text for display (empty for NULL), at most 255 characters.
    std::string displayText() const;
    void appendDisplayText(std::string& out) const;
    // True when every display text of the field is plain ASCII, whatever its value; only
    // while the table is open.
    bool displayTextsAreAscii() const;
    // Text and memo values as text (UTF-8, like the display text); other types give
    // their display text.
    std::string asString() const;
    // The stored bytes: a Bytes value, or the whole value of a large object, read from the
    // .MB when it lives there (a Graphic keeps its 8-byte prefix). Other types give the
    // field's bytes in the record.
    std::string asBytes() const;
    // Numbers as numbers (0 for NULL or an invalid value); Boolean true/false.
    double asFloat() const;
    std::int32_t asInteger() const;
    bool asBoolean() const;

private:
    const unsigned char* currentRecord() const;

    const TTable& table_;
    const ParadoxField& column_;
    int index_;
    std::string fieldName_;
    TFieldType dataType_;
    std::uint16_t size_;
    bool visible_ = true;
    TAlignment alignment_;
    int displayWidth_;
    std::string displayLabel_;
};

} // namespace qb
