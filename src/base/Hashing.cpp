/*
 * Computes digests, checks signatures and converts byte buffers, by way of the CryptoAPI. CHash
 * raises its failures, and the free functions around it use ResultOf to turn exceptions into a
 * bool or an HRESULT. A hash is fed by Add as often as needed and then read once by Finish or
 * checked by IsSignedBy.
 */
#include "base/Hashing.h"

#include "toolkit/Com.h"
#include "toolkit/Text.h"

#include <algorithm>
#include <cstring>

namespace
{
UniqueCryptProvider AcquireProvider(const wchar_t* name = MS_DEF_PROV_W, DWORD type = PROV_RSA_FULL)
{
    UniqueCryptProvider provider;
    // CRYPT_VERIFYCONTEXT asks for a provider without stored keys, which is enough for hashing,
    // random bytes and imported public keys.
    ThrowLastErrorIf(!CryptAcquireContextW(provider.Put(), nullptr, name, type, CRYPT_VERIFYCONTEXT));
    return provider;
}

// The base provider is older than the SHA-2 family.
UniqueCryptProvider AcquireProviderFor(ALG_ID algorithm)
{
    const bool isSha2 = algorithm == CALG_SHA_256 || algorithm == CALG_SHA_384 || algorithm == CALG_SHA_512;
    // A null name selects the default provider of the type.
    return isSha2 ? AcquireProvider(nullptr, PROV_RSA_AES) : AcquireProvider();
}

DWORD SizeOf(ByteView bytes)
{
    return static_cast<DWORD>(bytes.size());
}
} // namespace

// The header declares `m_provider` before `m_hash`, so the provider exists when the hash is
// created and is released after it. Swapping the two members would break both.
CHash::CHash(ALG_ID algorithm) : m_provider(AcquireProviderFor(algorithm))
{
    ThrowLastErrorIf(!CryptCreateHash(m_provider.Get(), algorithm, 0, 0, m_hash.Put()));
}

void CHash::Add(ByteView data)
{
    // An empty view is skipped, since its pointer may be null.
    ThrowLastErrorIf(!data.empty() && !CryptHashData(m_hash.Get(), data.data(), SizeOf(data), 0));
}

DWORD CHash::DigestSize() const
{
    DWORD digestSize = 0;
    DWORD size = sizeof digestSize;
    ThrowLastErrorIf(!CryptGetHashParam(m_hash.Get(), HP_HASHSIZE, reinterpret_cast<BYTE*>(&digestSize), &size, 0));
    return digestSize;
}

DWORD CHash::Finish(std::span<BYTE> digest)
{
    DWORD size = DigestSize();
    // The size is tested before the value is read, because reading HP_HASHVAL closes the hash to
    // further data.
    ThrowIfFailed(size <= digest.size() ? S_OK : HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    ThrowLastErrorIf(!CryptGetHashParam(m_hash.Get(), HP_HASHVAL, digest.data(), &size, 0));
    return size;
}

// Sizes the buffer to fit, 32 bytes for SHA-256 for instance, so the length check in the other
// overload cannot fail.
std::vector<BYTE> CHash::Finish()
{
    std::vector<BYTE> digest(DigestSize());
    Finish(digest);
    return digest;
}

bool CHash::IsSignedBy(ByteView publicKey, ByteView signature) const
{
    Unique<HCRYPTKEY, CryptDestroyKey> key;
    // An empty input, a key blob that cannot be imported and a signature that does not match all
    // answer false instead of raising. The imported key is a local and goes before the provider it
    // belongs to.
    return !publicKey.empty() && !signature.empty() &&
           CryptImportKey(m_provider.Get(), publicKey.data(), SizeOf(publicKey), 0, 0, key.Put()) &&
           CryptVerifySignatureW(m_hash.Get(), signature.data(), SizeOf(signature), key.Get(), nullptr, 0);
}

bool HashData(ALG_ID algorithm, ByteView data, std::span<BYTE> digest, DWORD& digestLength)
{
    return SUCCEEDED(ResultOf([&] {
        CHash hash(algorithm);
        hash.Add(data);
        // The length is assigned only once Finish has returned, so a failure leaves it as it was.
        digestLength = hash.Finish(digest);
    }));
}

bool FillWithRandomBytes(std::span<BYTE> bytes)
{
    return SUCCEEDED(
        ResultOf([&] { ThrowLastErrorIf(!CryptGenRandom(AcquireProvider().Get(), SizeOf(bytes), bytes.data())); }));
}

HRESULT NewGuidText(std::wstring& text, bool withBraces)
{
    return ResultOf([&] {
        GUID id{};
        ThrowIfFailed(CoCreateGuid(&id));
        const std::wstring braced = GuidToText(id);
        // Dropping the first and last character takes the braces off: 38 characters become 36.
        text = withBraces ? braced : braced.substr(1, braced.size() - 2);
    });
}

void ReverseBytes(std::span<BYTE> bytes)
{
    std::ranges::reverse(bytes);
}

ByteView LengthPrefixedData(const BYTE* buffer)
{
    if (!buffer)
    {
        return {};
    }
    DWORD length = 0;
    // Copied byte by byte because the buffer need not be aligned for a DWORD. On this
    // little-endian layout 03 00 00 00 AA BB CC gives a view of AA BB CC. The view borrows the
    // buffer, which must outlive it and hold as many bytes as are counted.
    std::memcpy(&length, buffer, sizeof length);
    return {buffer + sizeof length, length};
}

void WipeAndFree(std::vector<BYTE>& bytes)
{
    // Unlike memset, SecureZeroMemory is not optimised away before the memory is released.
    // Assigning a new vector gives the memory back, where clear() would keep it.
    SecureZeroMemory(bytes.data(), bytes.size());
    bytes = std::vector<BYTE>();
}

HRESULT BytesToHexText(ByteView bytes, std::wstring& text)
{
    return ResultOf([&] {
        // Tested before the text is cleared, so no bytes leave the caller's text alone.
        ThrowIfFailed(bytes.empty() ? E_INVALIDARG : S_OK);
        text.clear();
        for (const BYTE byte : bytes)
        {
            text += Format(L"%.2X", byte);
        }
    });
}

HRESULT HexTextToBytes(std::wstring_view text, std::vector<BYTE>& bytes)
{
    constexpr int kHexadecimal = 16;
    return ResultOf([&] {
        bytes.clear();
        for (; text.size() >= 2; text.remove_prefix(2))
        {
            // The view has no terminator, so each pair is copied and given one for wcstol. "1F2"
            // yields the byte 1F and leaves the "2"; "4g" yields 04, as wcstol stops at the first
            // character that is no digit.
            const wchar_t pair[] = {text[0], text[1], L'\0'};
            bytes.push_back(static_cast<BYTE>(wcstol(pair, nullptr, kHexadecimal)));
        }
    });
}
