// Z80 disassembler: the bytes of one instruction to its text and length.
//
// Five tables of 256 templates (unprefixed, CB, ED, DD/FD, DD/FD CB), whose
// placeholders take the operand bytes: "*" a byte, "#" a little-endian word,
// "@" a signed displacement, "^" the unsigned displacement of (IX+d) and
// (IY+d), "%" the index letter X or Y. Every operand is followed by a
// lower-case h. The text is in mixed case (upper-case mnemonics and digits,
// lower-case h suffixes and IXh/IXl halves); upper-casing is the caller's.
//
// House forms: accumulator operations name only the second operand ("ADD B",
// "SBC (HL)", "CP 05h"), "OUTA (*h)" and "INA (*h)" for OUT (n),A and IN A,(n),
// "LD PC,HL" for JP (HL), "EX HL,(SP)", relative jumps show the displacement
// ("JR -02h"), and ED bytes that are no instruction read "DB EDh,nnh".
//
// Lengths are those the processor executes: a DD or FD followed by DD or FD,
// and an ED followed by ED, are one-byte steps without effect ("PFX_DD",
// "PFX_FD", "PFX_ED"), the prefix after them starting the next instruction;
// DD ED and FD ED are two-byte steps without effect ("PFX_ED").
#pragma once

#include <cstdint>
#include <string>

namespace morvix {

// Reads up to four bytes from `bytes` (always give four) and returns the
// instruction's length, 1 to 4.
int disassemble(const uint8_t bytes[4], std::string& text);

// A listing line: the address ("%04x"), two spaces, the instruction's bytes
// ("%02x" each, two spaces for each missing one up to four), a space, a tab
// and the text. Returns the instruction's length.
int listingLine(uint16_t address, const uint8_t bytes[4], std::string& line);

}  // namespace morvix
