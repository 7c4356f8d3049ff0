// Every call into a stand-in is written to C:\standins\journal.txt, and can be made to fail.
#pragma once

#include "toolkit/Errors.h"

#include <optional>
#include <string>
#include <vector>

// What is to go wrong. It holds for all stand-ins together, in whichever process, until another one is armed.
struct Fault
{
    std::wstring call{}; // a name such as "User.CreateKey", with or without its details; empty for any call
    DWORD nth = 1;
    bool fromThenOn = false;
    HRESULT result = E_FAIL; // a success makes the call do nothing and answer with nothing
    bool killsProcess = false;

    void Arm() const;
    static void Disarm();
    [[nodiscard]] static bool WasMet();
};

void WriteJournal(const std::wstring& line);
[[nodiscard]] std::vector<std::wstring> ReadJournal();
void ClearJournal();

// The result that an armed fault has for this call, if any.
[[nodiscard]] std::optional<HRESULT> MeetFault(const std::wstring& call);
void RecordCall(const std::wstring& call, HRESULT result);

// The body of a stand-in's method. `call` is its name, followed by any details that are no secret.
template <typename Work>
[[nodiscard]] HRESULT Journaled(const std::wstring& call, Work&& work) noexcept
{
    return ResultOf([&] {
        const std::optional<HRESULT> fault = MeetFault(call);
        const HRESULT result = fault ? *fault : ResultOf(work);
        RecordCall(call, result);
        return result;
    });
}
