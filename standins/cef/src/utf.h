// Conversions between UTF-8, UTF-16 and CESU-8 (Duktape's string form, in
// which each UTF-16 surrogate is encoded on its own as three bytes).
// Between UTF-16 and CESU-8 unpaired surrogates pass unchanged, as V8's
// strings carry them; to and from UTF-8 they and other ill-formed input
// become U+FFFD.

#ifndef STANDINS_CEF_SRC_UTF_H_
#define STANDINS_CEF_SRC_UTF_H_

#include <string>

namespace cefstandin {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

std::string WideToCesu8(const std::wstring& wide);
// Accepts both CESU-8 surrogates and four-byte UTF-8 sequences.
std::wstring Cesu8ToWide(const std::string& cesu8);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_UTF_H_
