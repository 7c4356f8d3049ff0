#pragma once

#include "base/Hashing.h"

// A catalog file that holds together: its signer signed this very content, and each certificate of the signer's chain
// was issued by the next. Whether that signer and that root are the right ones is for the caller to say.
class CSignedCatalog
{
public:
    // Reads the file once, so that all answers are about the same bytes. Raises what is wrong with it.
    explicit CSignedCatalog(const std::wstring& path);

    [[nodiscard]] bool Lists(ByteView image) const;

    [[nodiscard]] std::wstring SignerOrganization() const { return Organization(0); }
    [[nodiscard]] std::wstring IssuerOrganization() const { return Organization(CERT_NAME_ISSUER_FLAG); }
    // The public key of the chain's last certificate, in DER.
    [[nodiscard]] ByteView RootKey() const;

private:
    [[nodiscard]] std::wstring Organization(DWORD flags) const;

    std::vector<BYTE> m_content;
    Unique<PCCERT_CHAIN_CONTEXT, CertFreeCertificateChain> m_chain;
};
