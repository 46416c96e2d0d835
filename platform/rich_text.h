// Rich text (RTF) to plain text.
#ifndef VX_PLATFORM_RICH_TEXT_H_
#define VX_PLATFORM_RICH_TEXT_H_

#include <istream>
#include <string>

// Reads an RTF byte stream (already open) to its end or first read failure
// and returns its text as UTF-8. Nothing before the first "\pard" control word
// is part of the result; "\par" and "\line" give line feeds; "\'hh" gives the
// ISO-8859-1 character hh; "\uN" gives the UTF-16 unit N (65536 added when
// negative; an N above 65535 gives the two units N >> 16 and N & 0xFFFF) and
// drops the next "\ucN" fallback units; group braces and raw line breaks are
// ignored. With compact set, the result is the first line that holds text
// (a unit other than a space), without its line break: the conversion stops
// at that line break whatever the line ends in, and blank lines before it,
// spaces-only lines included, give nothing.
//
// Errors (left for callers to report; they must not end the
// program): a "\'" escape whose two characters do not begin with a
// hexadecimal digit throws std::invalid_argument; a "\u" or "\uc" number that
// does not fit 32 bits throws std::out_of_range. Unpaired surrogates in the
// output become U+FFFD (WideToUtf8 does not throw).
std::string RtfToPlainText(std::istream& stream, bool compact);

#endif  // VX_PLATFORM_RICH_TEXT_H_
