// Other programs of the suite, run as modal children of the wizard.
#pragma once

#include "toolkit/Handles.h"

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

struct ProgramCall
{
    std::wstring program; // with its quotes, if it has any
    std::wstring parameters;

    bool operator==(const ProgramCall&) const = default;
};

// While the child runs, the wizard's windows paint but take no clicks or keys: those bring the child to the front. A
// child that starts another wizard in its place is followed.
class CModal
{
public:
    // Answers when the child has ended; false when nothing was started, also because another run is in progress. The
    // exit code is the last child's, or the Win32 error of a start that failed. A request to quit that came meanwhile
    // is posted again, so that the caller's own loop gets it after the caller has seen what the child did.
    [[nodiscard]] bool RunModal(const std::wstring& commandLine, DWORD* exitCode = nullptr, bool elevate = false,
                                const std::set<UINT>& swallowedMessages = {});

    // Does not wait.
    [[nodiscard]] static bool StartProcess(std::wstring commandLine);

private:
    [[nodiscard]] DWORD Launch(const ProgramCall& call, HWND owner, bool elevate);
    void WaitForChildren(const std::set<UINT>& swallowedMessages);
    void PumpMessages(const std::set<UINT>& swallowedMessages);
    void HoldBack(const MSG& request);
    [[nodiscard]] bool FollowSuccessor();
    [[nodiscard]] std::optional<DWORD> FindSuiteProcessInJob() const;
    bool BringChildToFront() const;

    static LRESULT CALLBACK ModalOwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                                 DWORD_PTR modal) noexcept;

    static inline bool s_isRunning = false;
    UniqueHandle m_job;
    UniqueHandle m_process;
    std::vector<MSG> m_requestsToQuit;
};

// The program ends with ".exe", so its path may hold blanks without being quoted. Nothing when there is no such
// program.
[[nodiscard]] std::optional<ProgramCall> SplitCommandLine(const std::wstring& commandLine);

// Which of a job's processes, oldest first, is the child of `self`.
[[nodiscard]] std::optional<DWORD> PickChildProcess(std::span<const ULONG_PTR> processIds, DWORD self,
                                                    const std::function<bool(DWORD)>& isWizard);

// 0, or the Win32 error that kept the process's name from being read.
[[nodiscard]] DWORD IsSuiteWizardProcess(DWORD processId, bool& isWizard);
