#include "standins/common/Verifier.h"

#include "standins/common/Store.h"
#include "toolkit/Errors.h"
#include "toolkit/Handles.h"

#include <array>

#include <bcrypt.h>

namespace
{
constexpr size_t kSaltSize = 16;
constexpr size_t kDigestSize = 32;
constexpr ULONGLONG kIterations = 64; // few: the stand-ins protect nothing

void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm)
{
    BCryptCloseAlgorithmProvider(algorithm, 0);
}

void Check(NTSTATUS status)
{
    ThrowIfFailed(BCRYPT_SUCCESS(status) ? S_OK : HRESULT_FROM_NT(status));
}

std::wstring Derive(std::wstring_view secret, std::vector<BYTE> salt)
{
    Unique<BCRYPT_ALG_HANDLE, CloseAlgorithm> algorithm;
    Check(BCryptOpenAlgorithmProvider(algorithm.Put(), BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG));
    std::array<BYTE, kDigestSize> digest{};
    Check(BCryptDeriveKeyPBKDF2(algorithm.Get(), reinterpret_cast<BYTE*>(const_cast<wchar_t*>(secret.data())),
                                static_cast<ULONG>(secret.size() * sizeof(wchar_t)), salt.data(),
                                static_cast<ULONG>(salt.size()), kIterations, digest.data(), kDigestSize, 0));
    return ToHex(salt) + ToHex(digest);
}
} // namespace

std::vector<BYTE> RandomBytes(size_t count)
{
    std::vector<BYTE> bytes(count);
    Check(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    return bytes;
}

std::wstring MakeVerifier(std::wstring_view secret)
{
    return Derive(secret, RandomBytes(kSaltSize));
}

bool MatchesVerifier(std::wstring_view secret, std::wstring_view verifier)
{
    return !secret.empty() && !verifier.empty() &&
           Derive(secret, FromHex(verifier.substr(0, 2 * kSaltSize))) == verifier;
}
