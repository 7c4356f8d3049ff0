// Digests, random bytes and small helpers for byte buffers.
#pragma once

#include "toolkit/Handles.h"

#include <climits>
#include <span>
#include <string>
#include <vector>

#include <wincrypt.h>

using ByteView = std::span<const BYTE>;

inline void ReleaseCryptProvider(HCRYPTPROV provider)
{
    CryptReleaseContext(provider, 0);
}

using UniqueCryptProvider = Unique<HCRYPTPROV, ReleaseCryptProvider>;

// A digest in the making, with a provider of its own that touches no key store. Every member raises its failure.
class CHash
{
public:
    explicit CHash(ALG_ID algorithm);

    void Add(ByteView data);
    // Ends the hashing and answers the digest's length. A buffer that is too small is left as it is.
    DWORD Finish(std::span<BYTE> digest);
    [[nodiscard]] std::vector<BYTE> Finish();

    // Whether `signature` is that of the data so far, under a key in the form of a PUBLICKEYBLOB.
    [[nodiscard]] bool IsSignedBy(ByteView publicKey, ByteView signature) const;

private:
    [[nodiscard]] DWORD DigestSize() const;

    UniqueCryptProvider m_provider;
    Unique<HCRYPTHASH, CryptDestroyHash> m_hash;
};

// False, with both outputs untouched, when the algorithm is unknown or its digest does not fit.
[[nodiscard]] bool HashData(ALG_ID algorithm, ByteView data, std::span<BYTE> digest, DWORD& digestLength);

[[nodiscard]] bool FillWithRandomBytes(std::span<BYTE> bytes);
[[nodiscard]] HRESULT NewGuidText(std::wstring& text, bool withBraces = true);

[[nodiscard]] constexpr DWORD BytesForBits(DWORD bits)
{
    return bits / CHAR_BIT + (bits % CHAR_BIT != 0 ? 1 : 0);
}

void ReverseBytes(std::span<BYTE> bytes);
// The bytes behind the DWORD that counts them; none for a null buffer.
[[nodiscard]] ByteView LengthPrefixedData(const BYTE* buffer);
void WipeAndFree(std::vector<BYTE>& bytes);

// Two upper-case digits for each byte; E_INVALIDARG for no bytes.
[[nodiscard]] HRESULT BytesToHexText(ByteView bytes, std::wstring& text);
// A pair without digits gives 0, and a last single character is ignored.
[[nodiscard]] HRESULT HexTextToBytes(std::wstring_view text, std::vector<BYTE>& bytes);
