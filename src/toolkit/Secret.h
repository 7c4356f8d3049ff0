// Memory for passwords, passphrases and PINs.
#pragma once

#include "toolkit/Win32.h"

#include <memory>
#include <string_view>
#include <vector>

// Zeroes every block before it goes back to the heap, also the ones that a growing vector leaves behind.
template <typename T>
struct WipingAllocator
{
    using value_type = T;

    WipingAllocator() = default;
    template <typename Other>
    WipingAllocator(const WipingAllocator<Other>&) noexcept
    {
    }

    [[nodiscard]] T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* block, size_t count) noexcept
    {
        SecureZeroMemory(block, count * sizeof(T));
        std::allocator<T>().deallocate(block, count);
    }

    bool operator==(const WipingAllocator&) const = default;
};

using SecretBytes = std::vector<BYTE, WipingAllocator<BYTE>>;

// A text that leaves no copy behind. It is no std::basic_string, which keeps short texts where no allocator sees them.
class SecretString
{
public:
    SecretString() = default;
    explicit SecretString(std::wstring_view text) : m_characters(text.begin(), text.end()) {}
    SecretString(const SecretString&) = default;
    SecretString(SecretString&&) noexcept = default;
    // By value, so that the old block is wiped even when the new text would fit into it.
    SecretString& operator=(SecretString other) noexcept
    {
        m_characters.swap(other.m_characters);
        return *this;
    }

    [[nodiscard]] std::wstring_view View() const { return {m_characters.data(), m_characters.size()}; }
    [[nodiscard]] size_t Length() const { return m_characters.size(); }
    [[nodiscard]] bool IsEmpty() const { return m_characters.empty(); }
    void Clear() { *this = {}; }

    bool operator==(const SecretString&) const = default;

private:
    std::vector<wchar_t, WipingAllocator<wchar_t>> m_characters;
};
