#pragma once

#include "toolkit/Win32.h"

#include <string>
#include <string_view>
#include <vector>

// The switches that any wizard of the suite accepts.
constexpr const wchar_t* kSwitchModal = L"Modal";     // runs as the modal child of another wizard
constexpr const wchar_t* kSwitchFromTNA = L"FromTNA"; // started from the notification area

// A command line of switches: "/Name" or "-Name" in any case, with an optional ":value".
class CCmdLine
{
public:
    explicit CCmdLine(const wchar_t* commandLine = GetCommandLineW());

    // Plain switches may appear freely; of the value switches, at most one may.
    void SetSwitches(std::vector<std::wstring> names) { m_plainSwitches = std::move(names); }
    void AddSwitch(std::wstring name) { m_plainSwitches.push_back(std::move(name)); }
    void SetValueSwitches(std::vector<std::wstring> names) { m_valueSwitches = std::move(names); }
    [[nodiscard]] bool Validate() const;

    // The arguments after the program; they are numbered from 1.
    [[nodiscard]] int GetArgCount() const { return static_cast<int>(m_arguments.size()); }
    [[nodiscard]] bool GetSwitchName(int index, std::wstring& name) const;
    [[nodiscard]] std::vector<std::wstring> GetPlainArguments() const;

    // A switch that carries a value does not count.
    [[nodiscard]] bool HasSwitch(std::wstring_view name) const;
    [[nodiscard]] bool GetSwitchValue(std::wstring_view name, std::wstring& value) const;
    [[nodiscard]] bool GetSwitchInt(std::wstring_view name, int& value) const;
    [[nodiscard]] bool GetSwitchIntList(std::wstring_view name, std::vector<int>& values) const;

private:
    void Init(const wchar_t* commandLine);

    bool m_isSplit = false;
    std::vector<std::wstring> m_arguments;
    std::vector<std::wstring> m_plainSwitches{kSwitchModal, kSwitchFromTNA};
    std::vector<std::wstring> m_valueSwitches;
};
