/*
 * Reads and edits the drive entries of the provider's state, each a comma-separated list with the
 * label first and the marks after it.
 */
#include "standins/common/Drives.h"

#include <algorithm>

std::vector<std::wstring> ListDrives(const Values& state)
{
    const std::wstring prefix = ProviderKey::Drive({});
    std::vector<std::wstring> letters;
    for (const auto& [name, value] : state)
    {
        if (name.starts_with(prefix))
        {
            letters.push_back(name.substr(prefix.size()));
        }
    }
    return letters;
}

bool HasDriveMark(const Values& state, const std::wstring& letter, const std::wstring& mark)
{
    const std::vector<std::wstring> pieces = state.List(ProviderKey::Drive(letter));
    return !pieces.empty() && std::find(pieces.begin() + 1, pieces.end(), mark) != pieces.end();
}

void SetDriveMark(Values& state, const std::wstring& letter, const std::wstring& mark, bool set)
{
    std::wstring text;
    for (const std::wstring& piece : state.List(ProviderKey::Drive(letter)))
    {
        // The first piece is the label and stays even if it reads like the mark. Leaving the mark
        // out here keeps it from doubling: setting "in use" on "Home, in use, loaded" gives "Home,
        // loaded, in use".
        text += text.empty() ? piece : piece != mark ? L", " + piece : L"";
    }
    state[ProviderKey::Drive(letter)] = set ? text + L", " + mark : text;
}
