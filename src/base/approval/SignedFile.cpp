#include "base/approval/SignedFile.h"

#include "toolkit/Errors.h"

#include <cstring>

namespace
{
void RequireForm(bool condition)
{
    ThrowIfFailed(condition ? S_OK : TRUST_E_SUBJECT_FORM_UNKNOWN);
}

template <typename Field>
Field ReadAt(ByteView image, size_t offset)
{
    RequireForm(offset <= image.size() && sizeof(Field) <= image.size() - offset);
    Field field;
    std::memcpy(&field, &image[offset], sizeof field);
    return field;
}

// The two fields of the headers that change when a program is signed.
struct UnsignedFields
{
    size_t checksum;
    size_t signatureEntry;
};

template <typename Headers>
UnsignedFields LocateFields(ByteView image, size_t start)
{
    RequireForm(ReadAt<Headers>(image, start).OptionalHeader.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_SECURITY);
    return {start + offsetof(Headers, OptionalHeader.CheckSum),
            start + offsetof(Headers, OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY])};
}

UnsignedFields LocateFields(ByteView image)
{
    const auto stub = ReadAt<IMAGE_DOS_HEADER>(image, 0);
    const size_t start = static_cast<DWORD>(stub.e_lfanew);
    const auto headers = ReadAt<IMAGE_NT_HEADERS32>(image, start);
    const WORD magic = headers.OptionalHeader.Magic;
    RequireForm(stub.e_magic == IMAGE_DOS_SIGNATURE && headers.Signature == IMAGE_NT_SIGNATURE &&
                (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC || magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC));
    return magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC ? LocateFields<IMAGE_NT_HEADERS32>(image, start)
                                                  : LocateFields<IMAGE_NT_HEADERS64>(image, start);
}
} // namespace

UniqueHandle OpenSignedFile(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    ThrowLastErrorIf(!file);
    return file;
}

std::wstring FinalPathOf(HANDLE file)
{
    constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
    constexpr std::wstring_view kLongSharePrefix = L"\\\\?\\UNC\\";
    const auto ask = [&](std::wstring& path) {
        return GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    };
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = ask(path);
    if (length >= path.size())
    {
        path.resize(length); // the size that it needs, with the terminator
        length = ask(path);
    }
    ThrowLastErrorIf(length == 0 || length >= path.size());
    path.resize(length);
    if (path.starts_with(kLongSharePrefix))
    {
        return L"\\\\" + path.substr(kLongSharePrefix.size());
    }
    return path.starts_with(kLongPrefix) ? path.substr(kLongPrefix.size()) : path;
}

std::vector<BYTE> ReadSignedFile(HANDLE file, DWORD maxSize)
{
    LARGE_INTEGER size{};
    ThrowLastErrorIf(!SetFilePointerEx(file, {}, nullptr, FILE_BEGIN) || !GetFileSizeEx(file, &size));
    ThrowIfFailed(size.QuadPart <= maxSize ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));

    std::vector<BYTE> bytes(size.LowPart);
    DWORD read = 0;
    ThrowLastErrorIf(!ReadFile(file, bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart);
    return bytes;
}

std::vector<BYTE> ReadSignedFile(const std::wstring& path, DWORD maxSize)
{
    return ReadSignedFile(OpenSignedFile(path).Get(), maxSize);
}

std::vector<BYTE> AuthenticodeDigest(ByteView image, ALG_ID algorithm)
{
    constexpr size_t kAlignment = 8;
    constexpr BYTE kPadding[kAlignment]{};

    const auto [checksum, signatureEntry] = LocateFields(image);
    const size_t afterChecksum = checksum + sizeof(DWORD);
    const size_t afterEntry = signatureEntry + sizeof(IMAGE_DATA_DIRECTORY);

    // Nothing vouches for this entry. Were it believed anywhere but at the end, it could hide bytes put into the code.
    const auto signature = ReadAt<IMAGE_DATA_DIRECTORY>(image, signatureEntry);
    RequireForm(signature.Size <= image.size() - afterEntry);
    const size_t end = image.size() - signature.Size;
    RequireForm(signature.Size == 0 || signature.VirtualAddress == end);

    CHash hash(algorithm);
    hash.Add(image.first(checksum));
    hash.Add(image.first(signatureEntry).subspan(afterChecksum));
    hash.Add(image.first(end).subspan(afterEntry));
    hash.Add({kPadding, (kAlignment - end % kAlignment) % kAlignment});
    return hash.Finish();
}
