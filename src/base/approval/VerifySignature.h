// Detached signatures: an RSA signature of all of a module's bytes, least significant byte first, in a file beside it.
#pragma once

#include "base/Hashing.h"

#include <optional>

class CVerifySignatureException
{
public:
    explicit CVerifySignatureException(const wchar_t* message = nullptr);

    [[nodiscard]] const std::wstring& Message() const { return m_message; }

private:
    std::wstring m_message;
};

// What the two verifiers share. A check answers false for every failure.
class CDetachedVerifier
{
public:
    // How the construction went. After a failure there is no module, and nothing verifies.
    [[nodiscard]] HRESULT GetLastResult() const { return m_lastResult; }
    [[nodiscard]] const std::wstring& GetModulePath() const { return m_modulePath; }
    [[nodiscard]] const std::wstring& GetUserTypeName() const { return m_userTypeName; }

    // Against the module's path followed by ".zqsign": the file there, or the bytes that were read of it.
    [[nodiscard]] bool VerifyDetached() const;
    [[nodiscard]] bool VerifyDetached(ByteView module) const;
    [[nodiscard]] bool VerifyFileSignature(const std::wstring& path, const std::wstring& signaturePath) const;

    [[nodiscard]] static bool FileExists(const std::wstring& path);

protected:
    struct Scheme
    {
        ALG_ID algorithm;
        ByteView publicKey;
        int attempts; // at reading a file that is in use
    };

    CDetachedVerifier(const Scheme& scheme, const wchar_t* modulePath);
    CDetachedVerifier(const Scheme& scheme, REFCLSID classId);

    std::wstring m_classIdText;
    std::wstring m_modulePath;

private:
    [[nodiscard]] HRESULT SetModulePath(std::wstring_view path);
    [[nodiscard]] std::optional<std::wstring> SignaturePath() const;
    [[nodiscard]] bool MatchesSignature(ByteView module, const std::wstring& signaturePath) const;
    [[nodiscard]] HRESULT FindModule(REFCLSID classId);

    Scheme m_scheme;
    std::wstring m_userTypeName;
    HRESULT m_lastResult = E_FAIL;
};

// For modules signed for the OEM's security product: MD5 and a key of 1024 bits.
class CVerifySignature : public CDetachedVerifier
{
public:
    explicit CVerifySignature(const wchar_t* modulePath) : CDetachedVerifier(ProductScheme(), modulePath) {}
    explicit CVerifySignature(REFCLSID classId) : CDetachedVerifier(ProductScheme(), classId) {}

    // For a verifier made from a class. A file with ".zqsign" in place of the module's extension comes first. Raises
    // CVerifySignatureException unless the module verifies.
    void VerifyWithFolderSignature() const;

private:
    [[nodiscard]] static Scheme ProductScheme();
};

namespace ZQTESKSDK
{
// For modules signed with the OEM's authentication SDK: SHA-1 and a key of 2048 bits.
class CVerifySignature : public CDetachedVerifier
{
public:
    explicit CVerifySignature(const wchar_t* modulePath) : CDetachedVerifier(SdkScheme(), modulePath) {}
    explicit CVerifySignature(REFCLSID classId);

private:
    [[nodiscard]] static Scheme SdkScheme();
};
} // namespace ZQTESKSDK
