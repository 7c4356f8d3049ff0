// Every call into a stand-in is written to C:\standins\journal.txt, and can be made to fail.
#pragma once

#include "toolkit/Errors.h"

#include <functional>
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
    DWORD exitCode = ERROR_PROCESS_ABORTED; // of the process that it kills
    // Once the fault has been met, the call that many calls after it, whichever it is, kills its process.
    DWORD killsLater = 0;
    // Once the fault has been met, the next rollback fails half-way, as a real provider's can: what its transaction
    // did is kept.
    bool rollbackKeeps = false;
    // The call that meets the fault waits, before it answers, until a test has taken its turn (TakeTurnInFault).
    bool givesTurn = false;

    void Arm() const;
    static void Disarm();
    [[nodiscard]] static bool WasMet();
};

// Waits until a call has met a fault that gives a turn, does `turn` while that call waits, and then lets it answer.
// False when no call met it within the time.
[[nodiscard]] bool TakeTurnInFault(const std::function<void()>& turn, DWORD milliseconds);

// In the stand-ins' folder.
constexpr const wchar_t* kJournalFileName = L"journal.txt";

void WriteJournal(const std::wstring& line);
[[nodiscard]] std::vector<std::wstring> ReadJournal();
void ClearJournal();

// The result that an armed fault has for this call, if any.
[[nodiscard]] std::optional<HRESULT> MeetFault(const std::wstring& call);
// Whether the rollback that is being made is to fail half-way. It is asked once, by the rollback itself.
[[nodiscard]] bool MeetHalfWayRollback();
void RecordCall(const std::wstring& call, HRESULT result);

// The time that all processes have spent in the outermost calls into the stand-ins, journal and all.
[[nodiscard]] double MillisecondsInside();
void AddTimeInside(LONG64 ticks);

// Counts the time of a thread's outermost call into the stand-ins of one module.
class [[nodiscard]] CallTimer
{
public:
    CallTimer() noexcept
    {
        if (s_depth++ == 0)
        {
            QueryPerformanceCounter(&m_start);
        }
    }
    CallTimer(const CallTimer&) = delete;
    CallTimer& operator=(const CallTimer&) = delete;
    ~CallTimer()
    {
        if (--s_depth == 0)
        {
            LARGE_INTEGER end{};
            QueryPerformanceCounter(&end);
            std::ignore = ResultOf([&] { AddTimeInside(end.QuadPart - m_start.QuadPart); });
        }
    }

private:
    static inline thread_local int s_depth = 0;
    LARGE_INTEGER m_start{};
};

// The body of a stand-in's method. `call` is its name, followed by any details that are no secret.
template <typename Work>
[[nodiscard]] HRESULT Journaled(const std::wstring& call, Work&& work) noexcept
{
    const CallTimer timer;
    return ResultOf([&] {
        const std::optional<HRESULT> fault = MeetFault(call);
        const HRESULT result = fault ? *fault : ResultOf(work);
        RecordCall(call, result);
        return result;
    });
}
