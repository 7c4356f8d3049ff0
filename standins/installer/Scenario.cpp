/*
 * Reads a scenario file line by line into sections of named values, where a later line replaces an
 * earlier one with the same section and name. Lines that are neither a section nor a pair are
 * passed over.
 */
#include "standins/installer/Scenario.h"

#include "base/Files.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"

Scenario Scenario::Load(const std::wstring& path)
{
    const auto text = ReadTextFile(path);
    ThrowIfFailed(text ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    Scenario scenario;
    std::wstring section;
    for (const std::wstring& rawLine : Split(*text, L'\n'))
    {
        const std::wstring_view line = Trim(rawLine);
        // The first equals sign parts name and value, so a value may hold more of them: "a = b=c"
        // gives "b=c".
        const size_t equals = line.find(L'=');
        if (line.starts_with(L'[') && line.ends_with(L']'))
        {
            section = line.substr(1, line.size() - 2);
        }
        else if (!line.starts_with(L'#') && equals != std::wstring_view::npos)
        {
            const std::wstring name(Trim(line.substr(0, equals)));
            const std::wstring value(Trim(line.substr(equals + 1)));
            if (section == L"scenario" && name == L"extends")
            {
                // The loaded scenario replaces all that was read so far, so "extends" has to come
                // before the file's own values. Those that follow then overwrite the inherited
                // ones.
                scenario = Load(FolderOf(path) + value + L".ini");
            }
            scenario.Set(section, name, value);
        }
    }
    return scenario;
}

const Values& Scenario::Section(const std::wstring& name) const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const Values none;
    const auto found = m_sections.find(name);
    return found != m_sections.end() ? found->second : none;
}

Scenario& Scenario::Set(const std::wstring& section, const std::wstring& name, const std::wstring& value)
{
    m_sections[section][name] = value;
    return *this;
}
