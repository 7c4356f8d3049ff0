#include "standins/common/Journal.h"

#include "standins/common/Store.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

#include <memory>
#include <mutex>

namespace
{
Store FaultStore()
{
    return Store(L"fault");
}

std::wstring JournalPath()
{
    return Format(L"%s\\%s", kStandInFolder, kJournalFileName);
}

// What every process of the stand-ins shares in memory, so that a call costs no lock, no opening of a file and no
// look at the fault store while no fault is armed. Laid out alike for 32- and 64-bit processes.
struct SharedState
{
    static constexpr LONG kNew = 0;
    static constexpr LONG kBeingSetUp = 1;
    static constexpr LONG kReady = 2;

    alignas(8) volatile LONG64 journalLength; // written and reserved bytes: each line takes its place by itself
    alignas(8) volatile LONG64 ticksInside;   // of the performance counter, in the outermost calls
    volatile LONG state;
    volatile LONG faultArmed; // 0: the fault store is known to be empty
};

class Shared
{
public:
    Shared()
    {
        m_section.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedState),
                                           L"StandIns/Journal"));
        ThrowLastErrorIf(!m_section);
        m_view.reset(static_cast<SharedState*>(MapViewOfFile(m_section.Get(), FILE_MAP_WRITE, 0, 0, 0)));
        ThrowLastErrorIf(!m_view);
        m_file.Reset(CreateFileW(JournalPath().c_str(), FILE_WRITE_DATA,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        ThrowLastErrorIf(!m_file);

        // The first process takes the length from the file, which may have lines of earlier runs.
        SharedState& state = *m_view;
        if (InterlockedCompareExchange(&state.state, SharedState::kBeingSetUp, SharedState::kNew) == SharedState::kNew)
        {
            LARGE_INTEGER size{};
            GetFileSizeEx(m_file.Get(), &size);
            state.journalLength = size.QuadPart;
            state.faultArmed = !FaultStore().IsEmpty();
            InterlockedExchange(&state.state, SharedState::kReady);
        }
        while (state.state != SharedState::kReady)
        {
            SwitchToThread();
        }
    }

    [[nodiscard]] SharedState& State() const { return *m_view; }

    // At the place that the line has taken, through this process's own file pointer: a write at a place given with
    // the call costs six times as much under Wine.
    void Append(const std::string& bytes) const
    {
        LARGE_INTEGER place{};
        place.QuadPart = InterlockedExchangeAdd64(&m_view->journalLength, static_cast<LONG64>(bytes.size()));
        DWORD written = 0;
        const std::scoped_lock pointer(m_pointer);
        ThrowLastErrorIf(!SetFilePointerEx(m_file.Get(), place, nullptr, FILE_BEGIN) ||
                         !WriteFile(m_file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }

private:
    struct Unmap
    {
        void operator()(SharedState* view) const { UnmapViewOfFile(view); }
    };

    UniqueHandle m_section;
    std::unique_ptr<SharedState, Unmap> m_view;
    UniqueHandle m_file;          // kept open: opening it costs ten times the write
    mutable std::mutex m_pointer; // the threads of a process share the file pointer
};

// The two sides of a turn. Whichever side comes first makes each, and it lasts while either side holds it.
UniqueHandle TurnEvent(const wchar_t* name)
{
    UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, name));
    ThrowLastErrorIf(!event);
    return event;
}

constexpr const wchar_t* kCallWaits = L"StandIns/FaultCallWaits";
constexpr const wchar_t* kTurnTaken = L"StandIns/FaultTurnTaken";

// Each module of the stand-ins has its own, for as long as it is loaded.
const Shared& TheShared()
{
    static const Shared shared;
    return shared;
}
} // namespace

void AddTimeInside(LONG64 ticks)
{
    InterlockedExchangeAdd64(&TheShared().State().ticksInside, ticks);
}

double MillisecondsInside()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    constexpr double kMillisecondsPerSecond = 1000;
    return static_cast<double>(TheShared().State().ticksInside) * kMillisecondsPerSecond /
           static_cast<double>(frequency.QuadPart);
}

void Fault::Arm() const
{
    InterlockedExchange(&TheShared().State().faultArmed, 1);
    FaultStore().Update([this](Values& fault) {
        fault = {{L"call", call}};
        fault.SetNumber(L"calls-left", nth);
        fault.SetNumber(L"from-then-on", fromThenOn);
        fault.SetNumber(L"result", result);
        fault.SetNumber(L"kills", killsProcess);
        fault.SetNumber(L"exit-code", exitCode);
        fault.SetNumber(L"kills-later", killsLater);
        fault.SetNumber(L"rollback-keeps", rollbackKeeps);
        fault.SetNumber(L"gives-turn", givesTurn);
    });
}

void Fault::Disarm()
{
    FaultStore().Update([](Values& fault) { fault.clear(); });
    InterlockedExchange(&TheShared().State().faultArmed, 0);
}

bool Fault::WasMet()
{
    return FaultStore().Read().Number(L"calls-left", 1) == 0;
}

std::optional<HRESULT> MeetFault(const std::wstring& call)
{
    std::optional<HRESULT> result;
    bool kills = false;
    bool givesTurn = false;
    DWORD exitCode = 0;
    if (TheShared().State().faultArmed == 0)
    {
        return result;
    }
    const Store store = FaultStore();
    if (store.IsEmpty())
    {
        return result;
    }
    store.Update([&](Values& fault) {
        if (fault.empty())
        {
            return;
        }
        // Counted from the call after the one that met the fault.
        if (const DWORD later = fault.Number(L"kills-later"); later > 0 && fault.Number(L"calls-left") == 0)
        {
            fault.SetNumber(L"kills-later", later - 1);
            kills = later == 1;
            exitCode = fault.Number(L"exit-code");
        }
        const std::wstring wanted = fault.Text(L"call");
        if (!(wanted.empty() || call == wanted || call.starts_with(wanted + L' ')))
        {
            return;
        }
        const DWORD left = fault.Number(L"calls-left");
        fault.SetNumber(L"calls-left", left > 0 ? left - 1 : 0);
        if (left == 1 || (left == 0 && fault.Number(L"from-then-on")))
        {
            result = fault.Number(L"result");
            kills = kills || fault.Number(L"kills");
            givesTurn = fault.Number(L"gives-turn") != 0;
            exitCode = fault.Number(L"exit-code");
        }
    });
    if (givesTurn)
    {
        const UniqueHandle waits = TurnEvent(kCallWaits);
        const UniqueHandle taken = TurnEvent(kTurnTaken);
        ThrowLastErrorIf(!SetEvent(waits.Get()) || WaitForSingleObject(taken.Get(), INFINITE) != WAIT_OBJECT_0);
    }
    if (kills)
    {
        WriteJournal(call + L" -> killed");
        TerminateProcess(GetCurrentProcess(), exitCode);
    }
    return result;
}

bool TakeTurnInFault(const std::function<void()>& turn, DWORD milliseconds)
{
    const UniqueHandle waits = TurnEvent(kCallWaits);
    const UniqueHandle taken = TurnEvent(kTurnTaken);
    if (WaitForSingleObject(waits.Get(), milliseconds) != WAIT_OBJECT_0)
    {
        return false;
    }
    // The call goes on also where the turn fails.
    const ScopeExit goOn([&] { SetEvent(taken.Get()); });
    turn();
    return true;
}

bool MeetHalfWayRollback()
{
    bool halfWay = false;
    if (TheShared().State().faultArmed == 0)
    {
        return halfWay;
    }
    FaultStore().Update([&](Values& fault) {
        halfWay = fault.Number(L"rollback-keeps") != 0 && fault.Number(L"calls-left", 1) == 0;
        if (halfWay)
        {
            fault.SetNumber(L"rollback-keeps", 0);
        }
    });
    return halfWay;
}

void RecordCall(const std::wstring& call, HRESULT result)
{
    WriteJournal(SUCCEEDED(result) ? call : Format(L"%s -> 0x%08X", call, result));
}

void WriteJournal(const std::wstring& line)
{
    TheShared().Append(Narrow(line + L'\n'));
}

std::vector<std::wstring> ReadJournal()
{
    std::vector<std::wstring> lines = Split(ReadTextFile(JournalPath()).value_or(L""), L'\n');
    lines.pop_back();
    return lines;
}

void ClearJournal()
{
    // A line that is being written meanwhile may land beyond the new end; nothing runs while a journal is cleared.
    const Shared& shared = TheShared();
    WriteTextFile(JournalPath(), {});
    InterlockedExchange64(&shared.State().journalLength, 0);
}
