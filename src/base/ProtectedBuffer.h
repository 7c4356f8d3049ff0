#pragma once

#include "toolkit/Handles.h"

#include <span>

enum class PageAccess : DWORD
{
    None = PAGE_NOACCESS,
    ReadWrite = PAGE_READWRITE,
    ReadOnly = PAGE_READONLY,
};

// One secret in pages of its own, which cannot be read between uses and open only to the logon session that filled
// them. For one thread at a time.
class CProtectedBuffer
{
public:
    CProtectedBuffer() = default;
    CProtectedBuffer(const CProtectedBuffer&) = delete;
    CProtectedBuffer& operator=(const CProtectedBuffer&) = delete;
    ~CProtectedBuffer() { Free(); }

    // Replaces the secret and leaves the pages closed. No bytes are E_INVALIDARG, and the earlier secret stays.
    [[nodiscard]] HRESULT SetData(std::span<const BYTE> secret) noexcept;
    // The same with that many zeros.
    [[nodiscard]] HRESULT Reserve(size_t length) noexcept;

    // Opens the pages until Protect. E_FAIL when there is no secret, E_ACCESSDENIED for another logon session.
    [[nodiscard]] HRESULT Access(std::span<BYTE>& secret, PageAccess access = PageAccess::ReadOnly) noexcept;
    void Protect() noexcept { SetProtection(PageAccess::None); }

    void Free() noexcept;

private:
    static void ReleasePages(BYTE* pages) { VirtualFree(pages, 0, MEM_RELEASE); }

    [[nodiscard]] HRESULT Refill(size_t length, std::span<const BYTE> source) noexcept;
    void Allocate(size_t size);
    void Wipe() noexcept;
    void SetProtection(PageAccess access) noexcept;
    [[nodiscard]] bool BelongsToThisSession() const noexcept;
    [[nodiscard]] BYTE* Secret() const noexcept { return m_pages.Get() + sizeof(LUID); }

    Unique<BYTE*, ReleasePages> m_pages; // the logon session's id, then the secret
    size_t m_allocatedSize = 0;
    size_t m_length = 0;
};
