#pragma once

#include "base/Hashing.h"

#include <array>

// Whose modules the program loads. These are settings of the build; where one was not given it is empty, and matches
// nothing.
struct TrustSettings
{
    std::wstring_view signerOrganization;
    std::wstring_view issuerOrganization;
    std::array<ByteView, 2> rootKeys; // RSA public keys in DER, of 1024 and of 2048 bits
    ByteView productKey;              // the keys of detached signatures, each a PUBLICKEYBLOB
    ByteView sdkKey;
};

extern const TrustSettings kTrust;
