#include "network/signer_info.h"

#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// crypt32 is loaded from System32 and nowhere else: the install launcher
// runs from a folder every user can write to, where a planted crypt32.dll
// would otherwise be loaded in its place by a static import.
struct Crypt32 {
  decltype(&CryptQueryObject) queryObject = nullptr;
  decltype(&CryptMsgGetParam) msgGetParam = nullptr;
  decltype(&CryptMsgClose) msgClose = nullptr;
  decltype(&CryptDecodeObject) decodeObject = nullptr;
  decltype(&CertFindCertificateInStore) findCertificateInStore = nullptr;
  decltype(&CertGetNameStringW) getNameString = nullptr;
  decltype(&CertFreeCertificateContext) freeCertificateContext = nullptr;
  decltype(&CertCloseStore) closeStore = nullptr;
};

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *function != nullptr;
}

// Null when crypt32 cannot be had. Loaded once and kept for the process.
const Crypt32* LoadCrypt32() {
  static const Crypt32* const api = []() -> const Crypt32* {
    const HMODULE module = LoadLibraryExW(L"crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return nullptr;
    static Crypt32 functions;
    const bool complete =
        Resolve(module, "CryptQueryObject", &functions.queryObject) &&
        Resolve(module, "CryptMsgGetParam", &functions.msgGetParam) &&
        Resolve(module, "CryptMsgClose", &functions.msgClose) &&
        Resolve(module, "CryptDecodeObject", &functions.decodeObject) &&
        Resolve(module, "CertFindCertificateInStore", &functions.findCertificateInStore) &&
        Resolve(module, "CertGetNameStringW", &functions.getNameString) &&
        Resolve(module, "CertFreeCertificateContext", &functions.freeCertificateContext) &&
        Resolve(module, "CertCloseStore", &functions.closeStore);
    return complete ? &functions : nullptr;
  }();
  return api;
}

// The failure's line as it has always been printed, the code in hex, then
// the code with the system's text for it.
void PrintError(const char* what) {
  const DWORD code = GetLastError();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%lx", code);
  LogLine(std::string(what) + " failed with " + hex);
  LogWin32Error(what, code);
}

void PrintLine(const char* text) { LogLine(text); }

// A zero-filled block from LocalAlloc, released with its holder.
class LocalBlock {
 public:
  explicit LocalBlock(SIZE_T size) : m_block(LocalAlloc(LPTR, size)) {}
  ~LocalBlock() {
    if (m_block != nullptr) LocalFree(m_block);
  }
  LocalBlock(const LocalBlock&) = delete;
  LocalBlock& operator=(const LocalBlock&) = delete;

  template <typename T>
  T* As() const {
    return static_cast<T*>(m_block);
  }

 private:
  HLOCAL m_block;
};

// The two-call pattern of CryptoAPI: query(nullptr, &size) for the size,
// then query(block, &size) into a zero-filled block of that size. Null, with
// the failure printed, when a call fails or no memory is to be had.
template <typename Query>
std::unique_ptr<LocalBlock> QueryIntoBlock(Query query, const char* function,
                                           const char* noMemoryText) {
  DWORD size = 0;
  if (!query(nullptr, &size)) {
    PrintError(function);
    return nullptr;
  }
  auto block = std::make_unique<LocalBlock>(size);
  if (block->As<void>() == nullptr) {
    PrintLine(noMemoryText);
    return nullptr;
  }
  if (!query(block->As<void>(), &size)) {
    PrintError(function);
    return nullptr;
  }
  return block;
}

// What CryptQueryObject hands out, released in one place on every way out.
class SignatureHandles {
 public:
  explicit SignatureHandles(const Crypt32& api) : m_api(api) {}
  ~SignatureHandles() {
    if (m_timestampCertificate != nullptr) m_api.freeCertificateContext(m_timestampCertificate);
    if (m_signerCertificate != nullptr) m_api.freeCertificateContext(m_signerCertificate);
    if (m_store != nullptr) m_api.closeStore(m_store, 0);
    if (m_message != nullptr) m_api.msgClose(m_message);
  }
  SignatureHandles(const SignatureHandles&) = delete;
  SignatureHandles& operator=(const SignatureHandles&) = delete;

  HCERTSTORE m_store = nullptr;
  HCRYPTMSG m_message = nullptr;
  PCCERT_CONTEXT m_signerCertificate = nullptr;
  PCCERT_CONTEXT m_timestampCertificate = nullptr;

 private:
  const Crypt32& m_api;
};

// The certificate in store with the issuer and serial number that a signer
// information names; null (and the error printed) when it is not there.
PCCERT_CONTEXT FindCertificate(const Crypt32& api, HCERTSTORE store, const CERT_NAME_BLOB& issuer,
                               const CRYPT_INTEGER_BLOB& serialNumber) {
  CERT_INFO wanted = {};
  wanted.Issuer = issuer;
  wanted.SerialNumber = serialNumber;
  const PCCERT_CONTEXT certificate =
      api.findCertificateInStore(store, kEncoding, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
  if (certificate == nullptr) PrintError("CertFindCertificateInStore");
  return certificate;
}

// The first PKCS #9 counter-signature (the older form of time stamp) among
// the signer's unauthenticated attributes, or null.
const CRYPT_ATTR_BLOB* CounterSignature(const CMSG_SIGNER_INFO& signer) {
  for (DWORD i = 0; i < signer.UnauthAttrs.cAttr; ++i) {
    const CRYPT_ATTRIBUTE& attribute = signer.UnauthAttrs.rgAttr[i];
    if (std::strcmp(attribute.pszObjId, szOID_RSA_counterSign) == 0) {
      return attribute.cValue > 0 ? &attribute.rgValue[0] : nullptr;
    }
  }
  return nullptr;
}

// False only when a counter-signature was decoded and its signer's
// certificate is missing; a counter-signature that cannot be decoded passes.
bool TimestampSignerPresent(const Crypt32& api, const CMSG_SIGNER_INFO& signer,
                            SignatureHandles* handles) {
  const CRYPT_ATTR_BLOB* counterSignature = CounterSignature(signer);
  if (counterSignature == nullptr) return true;
  const std::unique_ptr<LocalBlock> block = QueryIntoBlock(
      [&](void* out, DWORD* size) {
        return api.decodeObject(kEncoding, PKCS7_SIGNER_INFO, counterSignature->pbData,
                                counterSignature->cbData, 0, out, size);
      },
      "CryptDecodeObject", "Unable to allocate memory for timestamp info.");
  if (block == nullptr) return true;
  const CMSG_SIGNER_INFO* timestampSigner = block->As<CMSG_SIGNER_INFO>();
  handles->m_timestampCertificate = FindCertificate(api, handles->m_store, timestampSigner->Issuer,
                                                    timestampSigner->SerialNumber);
  return handles->m_timestampCertificate != nullptr;
}

}  // namespace

SignerInfo QuerySignerInfo(const std::string& path) {
  SignerInfo info;
  const Crypt32* api = LoadCrypt32();
  if (api == nullptr) {
    PrintLine("Unable to load crypt32.dll.");
    return info;
  }
  wchar_t widePath[MAX_PATH];
  lstrcpynW(widePath, Utf8ToWide(path).c_str(), MAX_PATH);

  SignatureHandles handles(*api);
  DWORD encoding = 0, contentType = 0, formatType = 0;
  if (!api->queryObject(CERT_QUERY_OBJECT_FILE, widePath,
                        CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                        0, &encoding, &contentType, &formatType, &handles.m_store,
                        &handles.m_message, nullptr)) {
    return info;
  }

  const std::unique_ptr<LocalBlock> signerBlock = QueryIntoBlock(
      [&](void* out, DWORD* size) {
        return api->msgGetParam(handles.m_message, CMSG_SIGNER_INFO_PARAM, 0, out, size);
      },
      "CryptMsgGetParam", "Unable to allocate memory for Signer Info.");
  if (signerBlock == nullptr) return info;
  const CMSG_SIGNER_INFO& signer = *signerBlock->As<CMSG_SIGNER_INFO>();

  handles.m_signerCertificate =
      FindCertificate(*api, handles.m_store, signer.Issuer, signer.SerialNumber);
  if (handles.m_signerCertificate == nullptr) return info;

  const DWORD nameLength = api->getNameString(
      handles.m_signerCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  if (nameLength == 0) {
    PrintLine("CertGetNameString failed.");
    return info;
  }
  LocalBlock nameBlock(nameLength * sizeof(wchar_t));
  if (nameBlock.As<void>() == nullptr) {
    PrintLine("Unable to allocate memory for subject name.");
    return info;
  }
  if (api->getNameString(handles.m_signerCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr,
                         nameBlock.As<wchar_t>(), nameLength) == 0) {
    PrintLine("CertGetNameString failed.");
    return info;
  }
  info.signerName = WideToUtf8(nameBlock.As<wchar_t>());

  if (!TimestampSignerPresent(*api, signer, &handles)) return info;
  info.found = true;
  return info;
}
