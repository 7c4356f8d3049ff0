/*
 * Keeps named sets of values in text files, one escaped name=value line for each entry, and shares
 * them between processes under one named mutex. Store::Read parses a file into Values, or reuses
 * the earlier parse while the bytes are the same. Update applies a change to a copy and replaces
 * the file with the result, and Set goes through it. Helpers for whole text files and for
 * hexadecimal digits complete it.
 */
#include "standins/common/Store.h"

#include "toolkit/Errors.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

#include <cwchar>

namespace
{
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The percent sign must come first, or the signs that the other two escapes bring in would be
// escaped again. The text "%3D" is stored as "%253D", and "=" as "%3D".
constexpr std::pair<const wchar_t*, const wchar_t*> kEscapes[] = {{L"%", L"%25"}, {L"\n", L"%0A"}, {L"=", L"%3D"}};

std::wstring Escaped(std::wstring text)
{
    for (const auto& [plain, escaped] : kEscapes)
    {
        ReplaceAll(text, plain, escaped);
    }
    return text;
}

std::wstring Unescaped(std::wstring text)
{
    // Backwards, so that "%25" is undone last. Undone first, it would turn "%253D" into "%3D" and
    // then wrongly into "=".
    for (auto escape = std::rbegin(kEscapes); escape != std::rend(kEscapes); ++escape)
    {
        ReplaceAll(text, escape->second, escape->first);
    }
    return text;
}

// Keeps every other thread and process away from the stores.
auto LockStores()
{
    // A thread that owns the mutex can take it again, which Update relies on when it calls Read.
    // Each wait is paired with one release, when the returned guard goes out of scope, also after
    // an exception.
    static const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, L"StandIns/Stores"));
    WaitForSingleObject(mutex.Get(), INFINITE);
    return ScopeExit([] { ReleaseMutex(mutex.Get()); });
}

void Write(const std::wstring& path, DWORD access, DWORD creation, std::wstring_view text)
{
    const std::string bytes = Narrow(text);
    const UniqueHandle file(
        CreateFileW(path.c_str(), access, kShareAll, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ThrowLastErrorIf(!file ||
                     !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}
} // namespace

std::wstring Values::Text(const std::wstring& name, const std::wstring& fallback) const
{
    const auto found = find(name);
    return found != end() ? found->second : fallback;
}

DWORD Values::Number(const std::wstring& name, DWORD fallback) const
{
    // Base 0 takes the base from the prefix: "0x10" is 16 and "010" is 8. The fallback is for a
    // missing entry only; text that is no number gives 0.
    return contains(name) ? std::wcstoul(at(name).c_str(), nullptr, 0) : fallback;
}

std::vector<std::wstring> Values::List(const std::wstring& name) const
{
    std::vector<std::wstring> list;
    for (const std::wstring& piece : Split(Text(name), L','))
    {
        // Blank pieces are dropped, so "a,, b" gives "a" and "b", and a missing entry gives an
        // empty list.
        if (!Trim(piece).empty())
        {
            list.emplace_back(Trim(piece));
        }
    }
    return list;
}

Store::Store(const std::wstring& name) : m_path(Format(L"%s\\%s.txt", kStandInFolder, name)) {}

namespace
{
std::optional<std::string> ReadBytes(const std::wstring& path)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
    {
        return std::nullopt;
    }
    std::string bytes(GetFileSize(file.Get(), nullptr), '\0');
    DWORD read = 0;
    ThrowLastErrorIf(!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
    bytes.resize(read);
    return bytes;
}

Values Parse(const std::wstring& text)
{
    Values values;
    for (const std::wstring& line : Split(text, L'\n'))
    {
        // An escaped name holds no "=", so the first one ends the name. Lines without one, such as
        // the empty piece after the last line break, are skipped.
        if (const size_t equals = line.find(L'='); equals != std::wstring::npos)
        {
            values[Unescaped(line.substr(0, equals))] = Unescaped(line.substr(equals + 1));
        }
    }
    return values;
}

// A store of a thousand certificates takes longer to parse than most calls take, and is read by many of them. So each
// is parsed again only when its bytes have changed.
class ParsedStores
{
public:
    [[nodiscard]] Values Read(const std::wstring& path)
    {
        std::optional<std::string> bytes = ReadBytes(path);
        if (!bytes)
        {
            m_parsed.erase(path);
            return {};
        }
        const auto found = m_parsed.find(path);
        // The whole contents are compared, so a change is noticed even if the file's size and time
        // stay the same.
        if (found != m_parsed.end() && found->second.first == *bytes)
        {
            return found->second.second;
        }
        Values values = Parse(Widen(*bytes));
        m_parsed[path] = {std::move(*bytes), values};
        return values;
    }

private:
    std::map<std::wstring, std::pair<std::string, Values>> m_parsed;
};
} // namespace

Values Store::Read() const
{
    const auto lock = LockStores();
    static ParsedStores parsed; // the lock guards it too
    return parsed.Read(m_path);
}

bool Store::IsEmpty() const
{
    WIN32_FILE_ATTRIBUTE_DATA file{};
    // A missing file counts as empty, and so does a store whose last entry was erased, since that
    // is written with no bytes. Nothing is locked or parsed here, which keeps the check cheap.
    return !GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &file) ||
           (file.nFileSizeHigh == 0 && file.nFileSizeLow == 0);
}

void Store::Update(const std::function<void(Values&)>& change) const
{
    // Held from the read to the replacement, so that no other update can come between and be lost.
    // If the change throws, the file stays as it was.
    const auto lock = LockStores();
    const Values before = Read();
    Values values = before;
    change(values);
    if (values == before)
    {
        return;
    }

    std::wstring text;
    for (const auto& [name, value] : values)
    {
        text += Escaped(name) + L'=' + Escaped(value) + L'\n';
    }
    // The text goes to a draft that then takes the store's place, so a write that fails half-way
    // leaves the old store whole.
    const std::wstring draft = m_path + L".new";
    WriteTextFile(draft, text);
    ThrowLastErrorIf(!MoveFileExW(draft.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING));
}

void Store::Set(const std::wstring& name, const std::wstring& value) const
{
    Update([&](Values& values) { values[name] = value; });
}

std::optional<std::wstring> ReadTextFile(const std::wstring& path)
{
    const std::optional<std::string> bytes = ReadBytes(path);
    return bytes ? std::optional(Widen(*bytes)) : std::nullopt;
}

void WriteTextFile(const std::wstring& path, std::wstring_view text)
{
    Write(path, GENERIC_WRITE, CREATE_ALWAYS, text);
}

// Under Wine, two threads or processes that append to a file at once may both write at what was its end, and one line
// is lost. So they take turns.
void AppendToTextFile(const std::wstring& path, std::wstring_view text)
{
    const auto lock = LockStores();
    // With append access alone, the system puts the bytes at the end of the file, whatever its
    // length.
    Write(path, FILE_APPEND_DATA, OPEN_ALWAYS, text);
}

namespace
{
constexpr std::wstring_view kHexDigits = L"0123456789ABCDEF";
}

std::wstring ToHex(std::span<const BYTE> bytes)
{
    std::wstring text;
    for (const BYTE byte : bytes)
    {
        // The high half comes first: 0xA7 is 167, which gives 10 and 7, hence "A7".
        text += {kHexDigits[byte / kHexDigits.size()], kHexDigits[byte % kHexDigits.size()]};
    }
    return text;
}

std::vector<BYTE> FromHex(std::wstring_view text)
{
    std::vector<BYTE> bytes;
    // Digits are taken in pairs, "1F" giving 1 * 16 + 15 = 31; a single one left at the end is
    // ignored.
    for (; text.size() >= 2; text.remove_prefix(2))
    {
        bytes.push_back(static_cast<BYTE>(kHexDigits.find(text[0]) * kHexDigits.size() + kHexDigits.find(text[1])));
    }
    return bytes;
}
