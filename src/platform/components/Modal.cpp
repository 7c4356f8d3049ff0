#include "platform/components/Modal.h"

#include "base/ObjectSecurity.h"
#include "base/Platform.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"

#include <algorithm>
#include <utility>

namespace
{
// A wizard that runs this one modally has made it already, and then it is shared.
constexpr const wchar_t* kJobName = L"JOB/MRV/ModalProcesses";
constexpr size_t kMostJobProcesses = 11;
constexpr UINT_PTR kSubclassId = 0;
constexpr DWORD kAnyMessage = QS_ALLINPUT & 0xFF;

constexpr const wchar_t* kSuiteWizards[] = {L"Dravonel.exe", L"Kelvimar.exe",   L"Brisquel.exe", L"Tamsoril.exe",
                                            L"Ferroque.exe", L"Quillmarsh.exe", L"Ostrevan.exe"};

bool IsRequestToQuit(UINT message)
{
    return message == WM_QUIT || message == WM_CLOSE || message == WM_QUERYENDSESSION;
}

void PostAgain(const MSG& request)
{
    if (request.message == WM_QUIT)
    {
        PostQuitMessage(static_cast<int>(request.wParam));
    }
    else if (request.hwnd)
    {
        PostMessageW(request.hwnd, request.message, request.wParam, request.lParam);
    }
    else
    {
        PostThreadMessageW(GetCurrentThreadId(), request.message, request.wParam, request.lParam);
    }
}

bool IsUserInput(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_NCACTIVATE ||
           message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONUP ||
           (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDBLCLK);
}

bool IsActivation(UINT message, WPARAM wParam)
{
    return (message == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE) || (message == WM_ACTIVATEAPP && wParam == TRUE);
}

BOOL CALLBACK BringProcessWindowToFront(HWND window, LPARAM processId)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != static_cast<DWORD>(processId))
    {
        return TRUE;
    }
    if (IsIconic(window))
    {
        ShowWindow(window, SW_RESTORE);
    }
    SetForegroundWindow(window);
    const HWND child = GetTopWindow(window);
    SetActiveWindow(child ? child : window);
    SetFocus(child ? child : window);
    return FALSE;
}

// Windows before Vista has only the second way. Answers 0 or a Win32 code.
DWORD ReadImagePath(DWORD processId, std::span<wchar_t> path)
{
    auto size = static_cast<DWORD>(path.size());
    if (IsWindowsVersionAtLeast(WindowsRelease::Vista))
    {
        const auto query =
            FindFunction<decltype(QueryFullProcessImageNameW)>(L"kernel32.dll", "QueryFullProcessImageNameW");
        const UniqueHandle process(query ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId) : nullptr);
        return process && query(process.Get(), 0, path.data(), &size) ? ERROR_SUCCESS : LastError();
    }
    const UniqueModule library = LoadSystemModule(L"psapi.dll");
    const auto query =
        FindFunction<DWORD WINAPI(HANDLE, HMODULE, LPWSTR, DWORD)>(library.Get(), "GetModuleFileNameExW");
    const UniqueHandle process(query ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)
                                     : nullptr);
    return process && query(process.Get(), nullptr, path.data(), size) ? ERROR_SUCCESS : LastError();
}
} // namespace

std::optional<ProgramCall> SplitCommandLine(const std::wstring& commandLine)
{
    if (commandLine.ends_with(L".exe") || commandLine.ends_with(L".exe\""))
    {
        return ProgramCall{commandLine, {}};
    }
    for (const std::wstring_view end : {L".exe ", L".exe\" "})
    {
        if (const size_t found = commandLine.find(end); found != std::wstring::npos)
        {
            const size_t parameters = found + end.size();
            return ProgramCall{commandLine.substr(0, parameters - 1), commandLine.substr(parameters)};
        }
    }
    return std::nullopt;
}

std::optional<DWORD> PickChildProcess(std::span<const ULONG_PTR> processIds, DWORD self,
                                      const std::function<bool(DWORD)>& isWizard)
{
    // A wizard that is listed before this one waits for this one, and waiting for it in turn would never end.
    if (const auto own = std::ranges::find(processIds, self); own != processIds.end())
    {
        const auto first = std::find_if(own + 1, processIds.end(), isWizard);
        return first != processIds.end() ? std::optional<DWORD>(*first) : std::nullopt;
    }
    const auto last = std::find_if(processIds.rbegin(), processIds.rend(), isWizard);
    return last != processIds.rend() ? std::optional<DWORD>(*last) : std::nullopt;
}

DWORD IsSuiteWizardProcess(DWORD processId, bool& isWizard)
{
    wchar_t path[MAX_PATH]{};
    const DWORD error = ReadImagePath(processId, path);
    isWizard = error == ERROR_SUCCESS && std::ranges::any_of(kSuiteWizards, [&](const wchar_t* name) {
                   return EqualsIgnoringCase(PathFindFileNameW(path), name);
               });
    return error;
}

bool CModal::RunModal(const std::wstring& commandLine, DWORD* exitCode, bool elevate,
                      const std::set<UINT>& swallowedMessages)
{
    DWORD unwanted = 0;
    DWORD& code = exitCode ? *exitCode : unwanted;
    code = 0;
    const std::optional<ProgramCall> call = SplitCommandLine(commandLine);
    ObjectSecurity security;
    if (s_isRunning || !call || !InitObjectSecurity(security))
    {
        return false;
    }

    const HWND owner = GetActiveWindow();
    s_isRunning = true;
    const ScopeExit endRun([&] {
        RemoveWindowSubclass(owner, ModalOwnerWindowProc, kSubclassId);
        // A request to quit waits for the child, whose work the caller is yet to see, and then has its turn.
        for (const MSG& request : std::exchange(m_requestsToQuit, {}))
        {
            PostAgain(request);
        }
        m_process.Reset();
        m_job.Reset();
        s_isRunning = false;
    });

    // Without the job the child is still waited for; only its windows and its successors cannot be found.
    m_job.Reset(CreateJobObjectW(&security.attributes, kJobName));
    code = Launch(*call, owner, elevate);
    if (code != ERROR_SUCCESS)
    {
        return false;
    }
    AssignProcessToJobObject(m_job.Get(), m_process.Get());
    if (owner)
    {
        SetWindowSubclass(owner, ModalOwnerWindowProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }

    WaitForChildren(swallowedMessages);
    if (m_process)
    {
        GetExitCodeProcess(m_process.Get(), &code);
    }
    return true;
}

DWORD CModal::Launch(const ProgramCall& call, HWND owner, bool elevate)
{
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE;
    execute.hwnd = owner;
    execute.lpVerb = elevate ? L"runas" : L"open";
    execute.lpFile = call.program.c_str();
    execute.lpParameters = call.parameters.empty() ? nullptr : call.parameters.c_str();
    execute.nShow = SW_SHOWDEFAULT;
    if (!ShellExecuteExW(&execute))
    {
        return LastError();
    }
    m_process.Reset(execute.hProcess);
    return ERROR_SUCCESS;
}

void CModal::WaitForChildren(const std::set<UINT>& swallowedMessages)
{
    constexpr DWORD kEnded = WAIT_OBJECT_0;
    constexpr DWORD kMessage = WAIT_OBJECT_0 + 1;
    DWORD woken = kMessage;
    while (woken == kMessage || (woken == kEnded && FollowSuccessor()))
    {
        PumpMessages(swallowedMessages);
        const HANDLE process = m_process.Get();
        woken = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, kAnyMessage);
    }
}

// Keeps a request to quit for later, once for each window that it is meant for.
void CModal::HoldBack(const MSG& request)
{
    const bool isHeld = std::ranges::any_of(m_requestsToQuit, [&](const MSG& held) {
        return held.message == request.message && held.hwnd == request.hwnd;
    });
    if (!isHeld)
    {
        m_requestsToQuit.push_back(request);
    }
}

void CModal::PumpMessages(const std::set<UINT>& swallowedMessages)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (IsRequestToQuit(message.message))
        {
            HoldBack(message);
            continue;
        }
        if (swallowedMessages.contains(message.message))
        {
            continue;
        }
        if (IsUserInput(message.message))
        {
            BringChildToFront();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool CModal::FollowSuccessor()
{
    const std::optional<DWORD> successor = FindSuiteProcessInJob();
    if (!successor)
    {
        return false;
    }
    m_process.Reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, *successor));
    if (!m_process)
    {
        // An elevated wizard can be waited for, but keeps its exit code to itself.
        m_process.Reset(OpenProcess(SYNCHRONIZE, FALSE, *successor));
    }
    return static_cast<bool>(m_process);
}

std::optional<DWORD> CModal::FindSuiteProcessInJob() const
{
    struct
    {
        DWORD assigned;
        DWORD listed;
        ULONG_PTR ids[kMostJobProcesses];
    } list{};
    static_assert(offsetof(decltype(list), ids) == offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList));

    // A null handle would stand for the job that this process is in.
    if (!m_job || !QueryInformationJobObject(m_job.Get(), JobObjectBasicProcessIdList, &list, sizeof list, nullptr))
    {
        return std::nullopt;
    }
    return PickChildProcess({list.ids, list.listed}, GetCurrentProcessId(), [](DWORD id) {
        bool isWizard = false;
        return IsSuiteWizardProcess(id, isWizard) == ERROR_SUCCESS && isWizard;
    });
}

bool CModal::BringChildToFront() const
{
    const std::optional<DWORD> child = FindSuiteProcessInJob();
    if (child)
    {
        EnumWindows(BringProcessWindowToFront, *child);
    }
    return child.has_value();
}

LRESULT CALLBACK CModal::ModalOwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR modal) noexcept
{
    auto& self = *reinterpret_cast<CModal*>(modal);
    // A close from the taskbar comes here without passing the queue.
    if (message == WM_CLOSE)
    {
        self.HoldBack({window, message, wParam, lParam, 0, {}});
        return 0;
    }
    const bool handedOn = IsActivation(message, wParam) && self.BringChildToFront();
    return handedOn ? 0 : DefSubclassProc(window, message, wParam, lParam);
}

bool CModal::StartProcess(std::wstring commandLine)
{
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);
    PROCESS_INFORMATION started{};
    const bool succeeded =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    return succeeded;
}
