#include "standins/common/Journal.h"

#include "standins/common/Store.h"
#include "toolkit/Text.h"

namespace
{
Store FaultStore()
{
    return Store(L"fault");
}

std::wstring JournalPath()
{
    return Format(L"%s\\journal.txt", kStandInFolder);
}
} // namespace

void Fault::Arm() const
{
    FaultStore().Update([this](Values& fault) {
        fault = {{L"call", call}};
        fault.SetNumber(L"calls-left", nth);
        fault.SetNumber(L"from-then-on", fromThenOn);
        fault.SetNumber(L"result", result);
        fault.SetNumber(L"kills", killsProcess);
    });
}

void Fault::Disarm()
{
    FaultStore().Update([](Values& fault) { fault.clear(); });
}

bool Fault::WasMet()
{
    return FaultStore().Read().Number(L"calls-left", 1) == 0;
}

std::optional<HRESULT> MeetFault(const std::wstring& call)
{
    std::optional<HRESULT> result;
    bool kills = false;
    const Store store = FaultStore();
    if (store.IsEmpty())
    {
        return result;
    }
    store.Update([&](Values& fault) {
        const std::wstring wanted = fault.Text(L"call");
        if (fault.empty() || !(wanted.empty() || call == wanted || call.starts_with(wanted + L' ')))
        {
            return;
        }
        const DWORD left = fault.Number(L"calls-left");
        fault.SetNumber(L"calls-left", left > 0 ? left - 1 : 0);
        if (left == 1 || (left == 0 && fault.Number(L"from-then-on")))
        {
            result = fault.Number(L"result");
            kills = fault.Number(L"kills");
        }
    });
    if (kills)
    {
        WriteJournal(call + L" -> killed");
        TerminateProcess(GetCurrentProcess(), ERROR_PROCESS_ABORTED);
    }
    return result;
}

void RecordCall(const std::wstring& call, HRESULT result)
{
    WriteJournal(SUCCEEDED(result) ? call : Format(L"%s -> 0x%08X", call, result));
}

void WriteJournal(const std::wstring& line)
{
    AppendToTextFile(JournalPath(), line + L'\n');
}

std::vector<std::wstring> ReadJournal()
{
    std::vector<std::wstring> lines = Split(ReadTextFile(JournalPath()).value_or(L""), L'\n');
    lines.pop_back();
    return lines;
}

void ClearJournal()
{
    WriteTextFile(JournalPath(), {});
}
