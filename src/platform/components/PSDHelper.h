#pragma once

#include "platform/provider/MgtPrvWrapper.h"
#include "toolkit/Handles.h"

// The user's secure drives, and the places where a further one could go. Sizes are in MiB.
class CPSDHelper
{
public:
    explicit CPSDHelper(CMgtPrvWrapper& provider) : m_provider(provider) {}

    // --- The drives that exist

    // Empty also when the list cannot be read.
    [[nodiscard]] std::vector<std::wstring> GetItemList();
    // Unloads the drives that are loaded, of those in `among` where it is given. At the first one that is in use, tells
    // the user and answers false.
    [[nodiscard]] bool CheckExistingItems(HWND parent,
                                          const std::optional<std::vector<std::wstring>>& among = std::nullopt);
    // Up to the first that cannot be read.
    [[nodiscard]] std::vector<std::wstring> GetItemDrives(bool withBackslash);

    // --- Room for a new one (PSDHelperPlaces.cpp)

    enum class LetterMark
    {
        None = 0,
        Reserved = 1, // likely to be taken by a disk that is plugged in later
        Proposed = 2,
    };

    struct FreeLetter
    {
        wchar_t letter;
        LetterMark mark;
    };

    enum class VolumeKind
    {
        System = 1,
        Fixed = 2,
        Removable = 3,
    };

    struct Volume
    {
        std::wstring root;
        VolumeKind kind;
        std::wstring label;
        // These three come with GetDriveList only.
        std::wstring fileSystem{};
        DWORD maximumSize = 0;
        UniqueIcon icon{};
    };

    enum class PolicyDrive
    {
        Usable = 0,
        Unusable = 1,
        NotSet = 2,
    };

    [[nodiscard]] static DWORD GetMinimumSize();
    // At least the minimum, which is also the answer without a drive. `limited`: the policy leaves no room there.
    [[nodiscard]] static DWORD GetMaximumSize(const std::wstring& root, bool* limited = nullptr);
    // A volume whose registration holds the filter text does not count as taking its letter.
    [[nodiscard]] static std::vector<FreeLetter> GetFreeDriveLetters(const std::wstring& volumeFilter);
    [[nodiscard]] static std::vector<Volume> GetCandidateVolumes();
    [[nodiscard]] static std::vector<Volume> GetDriveList();
    // The root is set only for a usable one.
    [[nodiscard]] PolicyDrive GetPolicyDrive(std::wstring& root);
    // The root of the fixed drive on which the largest image fits; empty when there is none.
    [[nodiscard]] std::wstring FindBestDrive();
    [[nodiscard]] static std::wstring GetSystemDriveRoot();

private:
    // None when the property cannot be read.
    [[nodiscard]] std::optional<bool> ReadFlag(const std::wstring& item, LONG property);
    [[nodiscard]] std::optional<std::wstring> ReadText(const std::wstring& item, LONG property);
    [[nodiscard]] bool HoldsItem(const std::wstring& root);
    // Empty also when the policy cannot be read.
    [[nodiscard]] static std::wstring GetPolicyString(Policy id);
    [[nodiscard]] static bool IsSingleChar(std::wstring_view text, wchar_t character);

    CMgtPrvWrapper& m_provider;
};
