#pragma once

#include "standins/common/Store.h"

// What a run starts from: a file of [sections] with "name = value" lines. "extends" in [scenario] names another file
// of the folder, whose values hold unless this one gives them too.
class Scenario
{
public:
    // Raises the failure when a file is missing.
    [[nodiscard]] static Scenario Load(const std::wstring& path);

    // Empty for a section that the file lacks.
    [[nodiscard]] const Values& Section(const std::wstring& name) const;
    [[nodiscard]] std::wstring Secret(const std::wstring& name) const { return Section(L"secrets").Text(name); }

    Scenario& Set(const std::wstring& section, const std::wstring& name, const std::wstring& value);

private:
    std::map<std::wstring, Values> m_sections;
};
