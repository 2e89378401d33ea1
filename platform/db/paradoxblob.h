// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/bytesource.h"
#include "platform/db/paradoxheader.h"

#include <string>
#include <string_view>

// Values of Memo, Binary, FmtMemo, OLE and Graphic fields. The record holds a leader (the
// first bytes of the value) and a 10-byte pointer; a value longer than the leader lives in
// the table's .MB file, in a block of its own or in a slot of a shared (suballocated) block.
namespace qb {

// The stored value of blob field `field`, whose bytes in the record start at `fieldBytes`;
// empty for NULL. A Graphic keeps its 8-byte prefix. Only a live block of the kind the
// pointer names, holding a value of the length the record gives, is read: a pointer into the
// .MB header, a free block, past the file's end or to a slot that does not match makes the
// table damaged (EDatabaseError). A value in a .MB that the table lacks (`mb` null) raises
// the missing-file error.
std::string readBlobValue(const ParadoxField& field, const unsigned char* fieldBytes,
                          const ByteSource* mb, std::string_view tableLabel);

} // namespace qb
