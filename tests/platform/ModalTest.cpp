#include "platform/components/Modal.h"
#include "standins/common/ImportWizard.h"
#include "tests/support/Installation.h"
#include "tests/support/Meanwhile.h"
#include "toolkit/Wnd.h"

namespace
{
// The active window, which notes the messages that a run keeps from it or lets through.
class Owner : public CWnd
{
public:
    Owner()
    {
        EXPECT_TRUE(CreateOwned(0, PlainWindowClass(), WS_OVERLAPPED | WS_VISIBLE, {0, 0, 100, 100}, nullptr));
        SetActiveWindow(Handle());
    }

    std::set<UINT> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.insert(message);
        // It stays, to be looked at.
        return message == WM_CLOSE ? 0 : CWnd::WindowProc(message, wParam, lParam);
    }
};

// How many processes are in the job by which a run follows its child.
size_t ProcessesInJob()
{
    constexpr size_t kRoom = 11;
    struct
    {
        DWORD assigned;
        DWORD listed;
        ULONG_PTR ids[kRoom];
    } list{};
    const UniqueHandle job(OpenJobObjectW(JOB_OBJECT_QUERY, FALSE, L"JOB/MRV/ModalProcesses"));
    const bool read =
        job && QueryInformationJobObject(job.Get(), JobObjectBasicProcessIdList, &list, sizeof list, nullptr);
    return read ? list.listed : 0;
}

class ModalChild : public InstalledTest
{
protected:
    ModalChild() : InstalledTest(L"password-user") {}

    const std::wstring m_wizard = Format(L"%s\\%s", kInstallFolder, kImportWizardProgram);
    DWORD m_exitCode = 1;
};
} // namespace

TEST(ModalCommandLine, IsSplitAfterTheProgram)
{
    const std::pair<const wchar_t*, std::optional<ProgramCall>> cases[] = {
        {L"C:\\a b\\c.exe", {{L"C:\\a b\\c.exe", L""}}},
        {L"\"C:\\a b\\c.exe\"", {{L"\"C:\\a b\\c.exe\"", L""}}},
        {L"C:\\a b\\c.exe /x /y", {{L"C:\\a b\\c.exe", L"/x /y"}}},
        {L"\"C:\\a b\\c.exe\" /x", {{L"\"C:\\a b\\c.exe\"", L"/x"}}},
        {L"C:\\c.bat /x", {}},
        {L"", {}},
    };
    for (const auto& [line, call] : cases)
    {
        EXPECT_EQ(SplitCommandLine(line), call) << Narrow(line);
    }
}

TEST(ModalJob, NeverTakesAWaitingParentForTheChild)
{
    constexpr DWORD kSelf = 1;
    const auto pick = [](std::vector<ULONG_PTR> ids) {
        return PickChildProcess(ids, kSelf, [](DWORD id) { return id >= 10; });
    };
    EXPECT_EQ(pick({10, 11, 2}), 11U);
    EXPECT_EQ(pick({10, kSelf, 2, 11, 12}), 11U);
    EXPECT_EQ(pick({10, kSelf, 2}), std::nullopt);
    EXPECT_EQ(pick({}), std::nullopt);
}

TEST_F(ModalChild, TellsTheExitCodeOrWhyItDidNotStart)
{
    EXPECT_TRUE(CModal().RunModal(L"cmd.exe /c exit 7", &m_exitCode));
    EXPECT_EQ(m_exitCode, 7U);
    EXPECT_FALSE(CModal().RunModal(L"C:\\missing.exe /Modal", &m_exitCode));
    EXPECT_EQ(m_exitCode, DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_FALSE(CModal().RunModal(L"no program", &m_exitCode));
    EXPECT_EQ(m_exitCode, 0U);
}

TEST_F(ModalChild, KeepsInputFromTheOwnerAlsoAfterASecondRunWasRefused)
{
    Owner owner;
    const Meanwhile user(ImportWizardWindow, [&] {
        EXPECT_FALSE(CModal().RunModal(m_wizard));
        EXPECT_TRUE(UniqueHandle(OpenJobObjectW(JOB_OBJECT_QUERY, FALSE, L"JOB/MRV/ModalProcesses")));
        owner.seen.clear();
        owner.Send(WM_ACTIVATEAPP, TRUE);
        EXPECT_FALSE(owner.seen.contains(WM_ACTIVATEAPP));
        for (const UINT message : {WM_KEYDOWN, WM_LBUTTONDOWN, WM_APP, WM_APP + 1})
        {
            owner.Post(message);
        }
        AnswerImportWizard(IDCANCEL);
    });
    EXPECT_TRUE(CModal().RunModal(m_wizard, nullptr, false, {WM_APP}));
    EXPECT_TRUE(owner.seen.contains(WM_APP + 1));
    EXPECT_FALSE(owner.seen.contains(WM_KEYDOWN) || owner.seen.contains(WM_LBUTTONDOWN) || owner.seen.contains(WM_APP));

    owner.Send(WM_ACTIVATEAPP, TRUE);
    EXPECT_TRUE(owner.seen.contains(WM_ACTIVATEAPP));
}

TEST_F(ModalChild, IsFollowedIntoTheWizardThatItStarts)
{
    const Meanwhile first(ImportWizardWindow, [] { AnswerImportWizard(IDOK); });
    // The wizard that the first one starts is answered once the first has ended, as a user would take longer.
    const Meanwhile second(
        [] { return !Calls({L"Import.Run /Restart"}).empty() && ProcessesInJob() == 1 && ImportWizardWindow(); },
        [] { AnswerImportWizard(IDCANCEL); });
    EXPECT_TRUE(CModal().RunModal(L'"' + m_wizard + L"\" /Restart", &m_exitCode));
    EXPECT_EQ(Calls({L"Import.Run /Modal"}).size(), 1U) << "the run returned while the second one ran";
    // Where the user answered the second before the run had seen the first end, there was nothing left to wait for,
    // and the first one's code stands. Which of the two came first, the test cannot choose.
    const auto code = static_cast<HRESULT>(m_exitCode);
    EXPECT_TRUE(code == kCancelled || code == S_OK) << code;
}

// The child is not left running, nor is the request lost: the owner hears of it once the child has ended.
TEST_F(ModalChild, HoldsBackARequestToQuitUntilTheChildHasEnded)
{
    constexpr int kQuitCode = 3;
    // A close from the taskbar is sent, not posted.
    const std::pair<UINT, bool> cases[] = {
        {WM_CLOSE, false}, {WM_CLOSE, true}, {WM_QUERYENDSESSION, false}, {WM_QUIT, false}};
    for (const auto& [request, sent] : cases)
    {
        SCOPED_TRACE(request);
        Owner owner;
        bool requested = false;
        const Meanwhile asked(ImportWizardWindow, [&] {
            if (request == WM_QUIT)
            {
                PostQuitMessage(kQuitCode);
            }
            else if (sent)
            {
                owner.Send(request);
            }
            else
            {
                owner.Post(request);
            }
            requested = true;
        });
        const Meanwhile answered([&] { return requested; }, [] { AnswerImportWizard(IDCANCEL); });
        EXPECT_TRUE(CModal().RunModal(m_wizard, &m_exitCode));
        EXPECT_EQ(static_cast<HRESULT>(m_exitCode), kCancelled) << "the child has ended";
        EXPECT_FALSE(owner.seen.contains(request));

        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        {
            DispatchMessageW(&message);
        }
        EXPECT_EQ(request == WM_QUIT ? message.message == WM_QUIT && message.wParam == kQuitCode
                                     : owner.seen.contains(request),
                  true);
    }
}
