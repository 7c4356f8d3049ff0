/*
 * Opens a signed catalog, proves that it is intact, and then tells which images it lists and who
 * signed it. The constructor does the proving in steps that build on each other: the signature
 * over the signer's attributes, the digest in them that covers the content, and the certificate
 * chain above the signer. A failed step raises, so an object that exists has passed them all.
 * Whether the root is one to accept is not decided here; the caller compares RootKey and the
 * organization names.
 */
#include "base/approval/SignedCatalog.h"

#include "base/approval/SignedFile.h"
#include "toolkit/Errors.h"

#include <algorithm>

#include <wintrust.h>

namespace
{
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr DWORD kFirstSigner = 0;

// Gives Unique a function of one argument. With flags of 0, certificates still referenced
// elsewhere, as by m_chain, survive the closing of the store.
void CloseStore(HCERTSTORE store)
{
    CertCloseStore(store, 0);
}

using UniqueMessage = Unique<HCRYPTMSG, CryptMsgClose>;
using UniqueStore = Unique<HCERTSTORE, CloseStore>;
using UniqueSigner = Unique<PCCERT_CONTEXT, CertFreeCertificateContext>;
using UniqueChain = Unique<PCCERT_CHAIN_CONTEXT, CertFreeCertificateChain>;

// Only a view: the memory behind the blob must outlive it.
ByteView BytesOf(const CRYPT_DATA_BLOB& blob)
{
    return {blob.pbData, blob.cbData};
}

// The structure and what it points to share one allocated block, so views into it end with the
// returned owner.
template <typename Structure>
UniqueLocal<Structure*> Decode(const char* type, ByteView encoded)
{
    UniqueLocal<Structure*> decoded;
    DWORD size = 0;
    ThrowLastErrorIf(!CryptDecodeObjectEx(kEncoding, type, encoded.data(), static_cast<DWORD>(encoded.size()),
                                          CRYPT_DECODE_ALLOC_FLAG, nullptr, decoded.Put(), &size));
    return decoded;
}

// The value of an attribute that has exactly one; otherwise nothing.
ByteView AttributeValue(const char* id, DWORD count, CRYPT_ATTRIBUTE* attributes)
{
    // With several values it would be open which one counts, so they are treated like a missing
    // attribute.
    const CRYPT_ATTRIBUTE* found = count != 0 ? CertFindAttribute(id, count, attributes) : nullptr;
    return found && found->cValue == 1 ? BytesOf(*found->rgValue) : ByteView();
}

// Anything weaker than SHA-1 can be forged.
ALG_ID DigestAlgorithm(const CRYPT_ALGORITHM_IDENTIFIER& identifier)
{
    constexpr std::pair<std::string_view, ALG_ID> kAlgorithms[] = {{szOID_OIWSEC_sha1, CALG_SHA1},
                                                                   {szOID_NIST_sha256, CALG_SHA_256},
                                                                   {szOID_NIST_sha384, CALG_SHA_384},
                                                                   {szOID_NIST_sha512, CALG_SHA_512}};
    for (const auto& [id, algorithm] : kAlgorithms)
    {
        // A string_view must not be made from a null pointer, hence the first test.
        if (identifier.pszObjId && id == identifier.pszObjId)
        {
            return algorithm;
        }
    }
    // Raised from Lists as well: an entry with an unknown algorithm ends the search instead of
    // being passed over.
    throw HResultError(NTE_BAD_ALGID);
}

// A DER element without its tag and its length.
ByteView ValueOf(ByteView element)
{
    constexpr BYTE kLongForm = 0x80;
    constexpr size_t kShortHeader = 2;
    ThrowIfFailed(element.size() >= kShortHeader ? S_OK : CRYPT_E_ASN1_EOD);
    // In the long form, the low bits of the second byte count the length bytes that follow. 04 14
    // has a header of 2; 30 82 01 0A has 2 + (0x82 - 0x80) = 4.
    const size_t header = kShortHeader + (element[1] >= kLongForm ? element[1] - kLongForm : 0);
    ThrowIfFailed(element.size() >= header ? S_OK : CRYPT_E_ASN1_EOD);
    // The encoded length is not read. The value runs to the end of the view, so pass exactly one
    // element.
    return element.subspan(header);
}

// Asks for the size first, then for the data. Structures returned this way point into the same
// buffer, so callers must keep the vector while they use them.
std::vector<BYTE> Parameter(const UniqueMessage& message, DWORD parameter)
{
    DWORD size = 0;
    ThrowLastErrorIf(!CryptMsgGetParam(message.Get(), parameter, kFirstSigner, nullptr, &size) || size == 0);
    std::vector<BYTE> value(size);
    ThrowLastErrorIf(!CryptMsgGetParam(message.Get(), parameter, kFirstSigner, value.data(), &size));
    value.resize(size);
    return value;
}

UniqueMessage OpenMessage(ByteView file)
{
    // A message type of 0 lets the decoder take the type from the message's own header.
    UniqueMessage message(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
    ThrowLastErrorIf(!message || file.empty() ||
                     !CryptMsgUpdate(message.Get(), file.data(), static_cast<DWORD>(file.size()), TRUE));
    const std::vector<BYTE> type = Parameter(message, CMSG_INNER_CONTENT_TYPE_PARAM);
    // Both sides include the terminating zero. Without this test, any other kind of signed message
    // would go on to be read as a catalog.
    ThrowIfFailed(std::ranges::equal(type, szOID_CTL) ? S_OK : CRYPT_E_UNEXPECTED_MSG_TYPE);
    return message;
}

// The certificate whose key made the signature.
UniqueSigner FindSigner(const UniqueMessage& message, const UniqueStore& certificates)
{
    // Holds just the issuer and the serial number, which are enough to look the certificate up.
    std::vector<BYTE> name = Parameter(message, CMSG_SIGNER_CERT_INFO_PARAM);
    UniqueSigner signer(
        CertGetSubjectCertificateFromStore(certificates.Get(), kEncoding, reinterpret_cast<CERT_INFO*>(name.data())));
    // This shows that the key fits the signature, not whose key it is. The certificate comes from
    // the message itself, so BuildChain and the caller must judge it.
    ThrowLastErrorIf(!signer ||
                     !CryptMsgControl(message.Get(), 0, CMSG_CTRL_VERIFY_SIGNATURE, signer.Get()->pCertInfo));
    return signer;
}

// The signature covers the signer's attributes only. One of them ties it to the content.
void CheckSignedDigest(const UniqueMessage& message, ByteView content)
{
    const std::vector<BYTE> buffer = Parameter(message, CMSG_SIGNER_INFO_PARAM);
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
    // If the attribute is missing, ValueOf gets an empty view and raises, so a message without a
    // signed digest is refused.
    const ByteView signedDigest =
        ValueOf(AttributeValue(szOID_RSA_messageDigest, signer.AuthAttrs.cAttr, signer.AuthAttrs.rgAttr));

    CHash hash(DigestAlgorithm(signer.HashAlgorithm));
    // PKCS #7 hashes the content without its outer tag and length.
    hash.Add(ValueOf(content));
    ThrowIfFailed(std::ranges::equal(hash.Finish(), signedDigest) ? S_OK : TRUST_E_BAD_DIGEST);
}

// From the signer to the root.
std::span<const PCERT_CHAIN_ELEMENT> Links(const UniqueChain& chain)
{
    // The elements belong to the chain, so the span is good only while the chain is held.
    const CERT_SIMPLE_CHAIN& simple = *chain.Get()->rgpChain[0];
    return {simple.rgpElement, simple.cElement};
}

bool IsIssuedBy(PCCERT_CONTEXT subject, PCCERT_CONTEXT issuer)
{
    return CryptVerifyCertificateSignature(0, X509_ASN_ENCODING, subject->pbCertEncoded, subject->cbCertEncoded,
                                           &issuer->pCertInfo->SubjectPublicKeyInfo);
}

// Dates are not judged here: a time stamp may outlast a certificate, and WinVerifyTrust knows those rules.
UniqueChain BuildChain(const UniqueSigner& signer, const UniqueStore& certificates)
{
    // Only these faults are refused. An untrusted root is not among them, because the caller
    // compares the root's key with its own list.
    constexpr DWORD kFaults = CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_INVALID_BASIC_CONSTRAINTS |
                              CERT_TRUST_IS_NOT_VALID_FOR_USAGE | CERT_TRUST_IS_CYCLIC;
    // The API wants a pointer to non-const characters, which a literal does not give.
    char codeSigning[] = szOID_PKIX_KP_CODE_SIGNING;
    char* usages[] = {codeSigning};
    CERT_CHAIN_PARA request{};
    request.cbSize = sizeof request;
    request.RequestedUsage = {USAGE_MATCH_TYPE_AND, {std::size(usages), usages}};

    UniqueChain chain;
    // The certificates in the message help to fill the chain, and issuers are not fetched from the
    // network.
    ThrowLastErrorIf(!CertGetCertificateChain(nullptr, signer.Get(), nullptr, certificates.Get(), &request,
                                              CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, chain.Put()));
    ThrowIfFailed(chain.Get()->TrustStatus.dwErrorStatus & kFaults ? CERT_E_CHAINING : S_OK);

    const auto links = Links(chain);
    // Each certificate is checked against the next one up: three links give two checks. A chain of
    // one link has nothing to compare.
    for (size_t issuer = 1; issuer < links.size(); ++issuer)
    {
        ThrowIfFailed(
            IsIssuedBy(links[issuer - 1]->pCertContext, links[issuer]->pCertContext) ? S_OK : TRUST_E_CERT_SIGNATURE);
    }
    return chain;
}
} // namespace

CSignedCatalog::CSignedCatalog(const std::wstring& path)
{
    const UniqueMessage message = OpenMessage(ReadSignedFile(path, kMaxSignatureSize));
    const UniqueStore certificates(CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, message.Get()));
    ThrowLastErrorIf(!certificates);

    const UniqueSigner signer = FindSigner(message, certificates);
    // Stored before it is checked, which does no harm: if a later step raises, the object never
    // comes into being.
    m_content = Parameter(message, CMSG_CONTENT_PARAM);
    CheckSignedDigest(message, m_content);
    m_chain = BuildChain(signer, certificates);
}

bool CSignedCatalog::Lists(ByteView image) const
{
    // Each entry names its own digest algorithm, so the image is hashed anew for each entry that
    // has the attribute, until one matches.
    const auto describesImage = [&](const CTL_ENTRY& member) {
        const ByteView encoded = AttributeValue(SPC_INDIRECT_DATA_OBJID, member.cAttribute, member.rgAttribute);
        if (encoded.empty())
        {
            return false;
        }
        const auto decoded = Decode<SPC_INDIRECT_DATA_CONTENT>(SPC_INDIRECT_DATA_OBJID, encoded);
        const SPC_INDIRECT_DATA_CONTENT& listed = *decoded.Get();
        return std::ranges::equal(BytesOf(listed.Digest),
                                  AuthenticodeDigest(image, DigestAlgorithm(listed.DigestAlgorithm)));
    };
    // Decodes the content with its outer header, which only the hashing leaves out. An empty list
    // gives false.
    const auto list = Decode<CTL_INFO>(PKCS_CTL, m_content);
    return std::ranges::any_of(std::span(list.Get()->rgCTLEntry, list.Get()->cCTLEntry), describesImage);
}

ByteView CSignedCatalog::RootKey() const
{
    // The last link is taken as the root. The view points into m_chain and must not outlive the
    // catalog.
    const CRYPT_BIT_BLOB& key = Links(m_chain).back()->pCertContext->pCertInfo->SubjectPublicKeyInfo.PublicKey;
    return {key.pbData, key.cbData};
}

// The flags choose whose name is read: 0 for the certificate's subject, CERT_NAME_ISSUER_FLAG for
// its issuer.
std::wstring CSignedCatalog::Organization(DWORD flags) const
{
    char attribute[] = szOID_ORGANIZATION_NAME;
    const PCCERT_CONTEXT signer = Links(m_chain).front()->pCertContext;
    const DWORD size = CertGetNameStringW(signer, CERT_NAME_ATTR_TYPE, flags, attribute, nullptr, 0);
    // The size counts the terminating zero: 10 makes a name of 9 characters. A missing attribute
    // gives 1 and so an empty name, and max keeps a 0 from wrapping around.
    std::wstring name(std::max<DWORD>(size, 1) - 1, L'\0');
    CertGetNameStringW(signer, CERT_NAME_ATTR_TYPE, flags, attribute, name.data(), size);
    return name;
}
