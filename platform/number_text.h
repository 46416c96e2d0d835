// Numbers read from text the lenient way stored settings and XML values are
// read: no error is ever raised.
#ifndef VX_PLATFORM_NUMBER_TEXT_H_
#define VX_PLATFORM_NUMBER_TEXT_H_

#include <cstdint>
#include <string>

// The base-10 integer at the start of text (leading white space and a sign
// allowed, trailing characters ignored); 0 when there are no digits or the
// number does not fit in 32 bits.
std::int32_t Int32OfText(const std::string& text);

#endif  // VX_PLATFORM_NUMBER_TEXT_H_
