#pragma once
#include <cstdint>
#include <vector>

#include "engine/nrbf/Document.h"

namespace nrbf {

// Writes the document's graph from its root as one message, the way the .NET binary formatter
// lays out the same graph with type information always present:
// - ids come from one counter shared by objects, strings and libraries, in the order the
//   formatter asks for them (a repeated look-up of the object asked for just before costs no
//   number, any other look-up does);
// - the root comes first, then every object in the order it was first referred to, each
//   introduced by a member reference; value-type classes are written inline where they are met,
//   with negative ids;
// - a class whose name was already written with the same members reuses that record;
// - a string is written in full the first time its text is met and referred to afterwards;
// - runs of null array slots become one null-multiple record.
// Throws FormatError for a document it cannot express (a value that does not match its
// member's type, element counts that do not match the array's lengths).
std::vector<uint8_t> Write(const Document& doc);

} // namespace nrbf
