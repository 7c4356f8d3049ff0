/*
 * Keeps one secret in pages that are opened only to fill, wipe or read them. Refill stores the id
 * of the current logon session ahead of the secret, and Access compares that id before it hands
 * the secret out. A caller ends a successful Access with Protect, after which the span must not be
 * touched.
 */
#include "base/ProtectedBuffer.h"

#include "base/SystemCalls.h"
#include "toolkit/Errors.h"

#include <algorithm>
#include <cstring>

HRESULT CProtectedBuffer::SetData(std::span<const BYTE> secret) noexcept
{
    return Refill(secret.size(), secret);
}

HRESULT CProtectedBuffer::Reserve(size_t length) noexcept
{
    return Refill(length, {});
}

HRESULT CProtectedBuffer::Refill(size_t length, std::span<const BYTE> source) noexcept
{
    if (length == 0 || length > MAXDWORD - sizeof(LUID))
    {
        return E_INVALIDARG;
    }
    // Runs on each way out from here, so a failure does not leave the pages open.
    const ScopeExit close([this] { Protect(); });
    const auto refill = [&] {
        // The source must lie outside these pages, since they are cleared before the copy. Reserve
        // relies on the same clearing for its zeros.
        Wipe();
        Allocate(sizeof(LUID) + length);
        const std::optional<LUID> session = System().logonSession();
        if (!session)
        {
            return E_FAIL;
        }
        SetProtection(PageAccess::ReadWrite);
        std::memcpy(m_pages.Get(), &*session, sizeof(LUID));
        std::ranges::copy(source, Secret());
        // Set last: until then the length is 0, and Access finds no secret.
        m_length = length;
        return S_OK;
    };
    return ResultOf(refill, E_INVALIDARG);
}

HRESULT CProtectedBuffer::Access(std::span<BYTE>& secret, PageAccess access) noexcept
{
    secret = {};
    if (m_length == 0)
    {
        return E_FAIL;
    }
    SetProtection(PageAccess::ReadOnly);
    if (!BelongsToThisSession())
    {
        Protect();
        return E_ACCESSDENIED;
    }
    SetProtection(access);
    secret = {Secret(), m_length};
    return S_OK;
}

void CProtectedBuffer::Free() noexcept
{
    Wipe();
    m_pages.Reset();
    m_allocatedSize = 0;
}

void CProtectedBuffer::Allocate(size_t size)
{
    if (size <= m_allocatedSize)
    {
        return;
    }
    Free();
    decltype(m_pages) pages(
        static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE | PAGE_NOCACHE)));
    MEMORY_BASIC_INFORMATION region{};
    ThrowIfFailed(pages && VirtualQuery(pages.Get(), &region, sizeof region) != 0 ? S_OK : E_OUTOFMEMORY);
    m_pages = std::move(pages);
    // Whole pages, not the size asked for: a secret of 40 bytes takes 48 with the id, and with
    // pages of 4096 bytes a later one of up to 4088 fits without a new allocation.
    m_allocatedSize = region.RegionSize;
}

void CProtectedBuffer::Wipe() noexcept
{
    if (m_pages)
    {
        SetProtection(PageAccess::ReadWrite);
        SecureZeroMemory(m_pages.Get(), m_allocatedSize);
        Protect();
    }
    m_length = 0;
}

void CProtectedBuffer::SetProtection(PageAccess access) noexcept
{
    // Windows refuses PAGE_NOCACHE together with PAGE_NOACCESS, which would leave the pages open.
    const DWORD caching = access == PageAccess::None ? 0 : PAGE_NOCACHE;
    DWORD previous = 0;
    if (m_pages)
    {
        VirtualProtect(m_pages.Get(), m_allocatedSize, static_cast<DWORD>(access) | caching, &previous);
    }
}

bool CProtectedBuffer::BelongsToThisSession() const noexcept
{
    const auto compare = [this] {
        const std::optional<LUID> session = System().logonSession();
        return session && std::memcmp(m_pages.Get(), &*session, sizeof(LUID)) == 0 ? S_OK : S_FALSE;
    };
    // A failure to learn the session counts as a different session.
    return ResultOf(compare) == S_OK;
}
