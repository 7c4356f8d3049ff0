/*
 * Checks a buffer whose pages are open only between Access and Protect, and the hashing and
 * hexadecimal helpers. The buffer's state is observed from outside by asking Windows for the
 * protection at an address kept from an earlier Access. Such an address may be queried at any
 * time, but read only while the pages are open.
 */
#include "base/Hashing.h"
#include "base/ProtectedBuffer.h"
#include "tests/support/Installation.h"

namespace
{
using Bytes = std::vector<BYTE>;

// Returns 0 for memory that is not committed, which is how released pages are recognised.
DWORD ProtectionAt(const void* address)
{
    MEMORY_BASIC_INFORMATION region{};
    VirtualQuery(address, &region, sizeof region);
    return region.State == MEM_COMMIT ? region.Protect & ~PAGE_NOCACHE : 0;
}
} // namespace

TEST(ProtectedBuffer, IsReadableOnlyWhileInUseAndForgetsWhatItHeld)
{
    std::span<BYTE> secret;
    {
        CProtectedBuffer buffer;
        EXPECT_EQ(buffer.Access(secret), E_FAIL);
        ASSERT_EQ(buffer.SetData(Bytes(100, 7)), S_OK);
        EXPECT_EQ(buffer.SetData({}), E_INVALIDARG);
        ASSERT_EQ(buffer.Access(secret), S_OK);
        // The refused empty SetData has left the earlier content in place.
        EXPECT_TRUE(std::ranges::equal(secret, Bytes(100, 7)));
        EXPECT_EQ(ProtectionAt(secret.data()), DWORD{PAGE_READONLY});
        buffer.Protect();
        EXPECT_EQ(ProtectionAt(secret.data()), DWORD{PAGE_NOACCESS});

        // Copies the address and length only, so the old 100 bytes can be looked at after the
        // buffer has been reserved anew.
        const std::span<BYTE> earlier = secret;
        ASSERT_EQ(buffer.Reserve(20), S_OK);
        ASSERT_EQ(buffer.Access(secret, PageAccess::ReadWrite), S_OK);
        // This must hold before the old range is read, as it would otherwise point into released
        // memory. All 100 bytes must be zero, not just the 20 now reserved.
        ASSERT_EQ(secret.data(), earlier.data());
        EXPECT_TRUE(std::ranges::equal(earlier, Bytes(100, 0)));

        // 10000 bytes need three pages of 4096, so the buffer has to grow beyond its first one.
        ASSERT_EQ(buffer.SetData(Bytes(10000, 9)), S_OK);
        ASSERT_EQ(buffer.Access(secret), S_OK);
        EXPECT_TRUE(std::ranges::equal(secret, Bytes(10000, 9)));
    }
    EXPECT_EQ(ProtectionAt(secret.data()), 0U) << "the destructor gives the pages back";
}

TEST(ProtectedBuffer, OpensOnlyToTheLogonSessionThatFilledIt)
{
    CProtectedBuffer buffer;
    std::span<BYTE> own;
    ASSERT_EQ(buffer.SetData(Bytes{1, 2}), S_OK);
    ASSERT_EQ(buffer.Access(own), S_OK);

    for (const std::optional<LUID>& session : {std::optional(LUID{0x5E55, 1}), std::optional<LUID>()})
    {
        const ScopeExit restore([real = System()] { System() = real; });
        System().logonSession = [&] { return session; };
        // Starting from a filled span shows that a refusal empties it.
        std::span<BYTE> secret = own;
        EXPECT_EQ(buffer.Access(secret), E_ACCESSDENIED);
        EXPECT_TRUE(secret.empty());
        // The pages were still open from the first Access, so the refusal must close them as well.
        EXPECT_EQ(ProtectionAt(own.data()), DWORD{PAGE_NOACCESS});
    }
    // The real session is back by now, and the content has survived both refusals.
    EXPECT_EQ(buffer.Access(own), S_OK);
}

TEST(Hashing, WritesADigestOnlyWhereItFits)
{
    const Bytes abc{'a', 'b', 'c'};
    Bytes digest(20);
    DWORD length = 0;
    // SHA-1 needs 20 bytes, so 19 are refused before anything is written. The unknown algorithm
    // leaves length and digest untouched too.
    EXPECT_FALSE(HashData(CALG_SHA1, abc, std::span(digest).first(19), length));
    EXPECT_FALSE(HashData(0x1234, abc, digest, length));
    EXPECT_EQ(length, 0U);
    EXPECT_EQ(digest, Bytes(20));

    std::wstring text;
    ASSERT_TRUE(HashData(CALG_SHA1, abc, digest, length));
    EXPECT_EQ(BytesToHexText(std::span(digest).first(length), text), S_OK);
    EXPECT_EQ(text, L"A9993E364706816ABA3E25717850C26C9CD0D89D");

    EXPECT_EQ(HexTextToBytes(L"0Azz1zF", digest), S_OK);
    // The text is read in pairs: 0A gives 10, zz gives 0, 1z counts only its first digit, and the
    // single F at the end is dropped. The vector shrinks from 20 bytes to 3.
    EXPECT_EQ(digest, (Bytes{0x0A, 0, 1}));
}
