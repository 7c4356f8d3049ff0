// The wizard starts, turns its pages and takes memory much as a bare Wizard 97 program does, and it leaks nothing.
#include "tools/bench/Benchmark.h"

#include "standins/common/Journal.h"
#include "standins/common/Store.h"
#include "standins/installer/Installer.h"
#include "tests/support/Desktop.h"
#include "toolkit/Com.h"
#include "toolkit/Handles.h"
#include "toolkit/Text.h"

#include <psapi.h>
#include <winternl.h>

#include <filesystem>

namespace
{
// Starts the installed wizard and a bare program as processes of their own, drives their property
// sheets from outside and compares the figures. RunningWizard owns one such process, Starts
// gathers the figures of repeated launches, and the Measure functions print the results against
// the limits above them. Calls are counted by reading the journal before and after the measured
// stretch, so nothing else may write to it in between.
constexpr int kStarts = 9;
constexpr int kTurns = 200;
constexpr int kWarmUpTurns = 20;
constexpr double kMostMemory = 1.4; // times the bare program's
constexpr double kMostExtraTurnMilliseconds = 16;
constexpr double kMostFileMegabytes = 1.5;
constexpr double kMegabyte = 1024 * 1024;

const std::wstring kWizardProgram = Format(L"%s\\Kelvimar.exe", kInstallFolder);

// Sorts its own copy, which must not be empty. Of 9 figures it answers the fifth; of an even
// number the upper of the two middle ones, so of 200 the one at index 100.
double Median(std::vector<double> figures)
{
    std::ranges::sort(figures);
    return figures[figures.size() / 2];
}

// A wizard of any kind, from the moment when its first page has been painted.
class RunningWizard
{
public:
    explicit RunningWizard(const std::wstring& program)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        ThrowLastErrorIf(!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                         &startup, &started));
        const UniqueHandle thread(started.hThread);
        m_process.Reset(started.hProcess);
        m_processId = started.dwProcessId;

        while (VisibleDialogsOf(m_processId).empty())
        {
            // Waits on the process itself between two looks: if it ends before it shows a dialog,
            // the wait is no longer a timeout and the start fails instead of looping for ever.
            ThrowIfFailed(WaitForSingleObject(m_process.Get(), 1) == WAIT_TIMEOUT ? S_OK : E_UNEXPECTED);
        }
        m_sheet = VisibleDialogsOf(m_processId).front();
        ThrowIfFailed(Page() ? S_OK : E_UNEXPECTED);
        Paint();
    }

    // TerminateProcess returns before the process is gone. Without the wait, the next start could
    // run beside the dying one and be slowed by it.
    ~RunningWizard()
    {
        TerminateProcess(m_process.Get(), 0);
        WaitForSingleObject(m_process.Get(), INFINITE);
    }

    // Forth and back, each until the page is painted. Answers the median.
    double TimeTurns(int count) const
    {
        std::vector<double> times;
        for (int turn = 0; turn < count; ++turn)
        {
            const HWND before = Page();
            times.push_back(MillisecondsOf([&] {
                // Even turns go forth and odd ones back, so an even count ends on the page where
                // it began.
                Ask(m_sheet, PSM_PRESSBUTTON, turn % 2 ? PSBTN_BACK : PSBTN_NEXT);
                Paint();
            }));
            // A press that left the page as it was would otherwise be timed as a very fast turn.
            ThrowIfFailed(Page() != before ? S_OK : E_UNEXPECTED);
        }
        return Median(times);
    }

    [[nodiscard]] double PeakMegabytes() const
    {
        PROCESS_MEMORY_COUNTERS memory{};
        ThrowLastErrorIf(!GetProcessMemoryInfo(m_process.Get(), &memory, sizeof memory));
        return static_cast<double>(memory.PeakWorkingSetSize) / kMegabyte;
    }

    // Wine answers GetProcessHandleCount with 0, but lists the system's handles truly.
    [[nodiscard]] double Handles() const
    {
        // 16 MiB for the handles of the whole system. The buffer does not grow: a longer list
        // makes the query fail, and that throws.
        constexpr ULONG kRoom = 1 << 24;
        std::vector<BYTE> buffer(kRoom);
        ThrowIfFailed(
            HRESULT_FROM_NT(NtQuerySystemInformation(SystemHandleInformation, buffer.data(), kRoom, nullptr)));
        const auto& all = *reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
        return static_cast<double>(
            std::ranges::count(std::span(all.Handle, all.Count), m_processId, &SYSTEM_HANDLE_ENTRY::OwnerPid));
    }

    [[nodiscard]] double Windows() const { return static_cast<double>(DescendantsOf(m_sheet).size()); }
    // 0 under Wine, which does not count them.
    [[nodiscard]] double GdiObjects() const { return GetGuiResources(m_process.Get(), GR_GDIOBJECTS); }
    [[nodiscard]] double UserObjects() const { return GetGuiResources(m_process.Get(), GR_USEROBJECTS); }

private:
    [[nodiscard]] HWND Page() const { return reinterpret_cast<HWND>(Ask(m_sheet, PSM_GETCURRENTPAGEHWND)); }
    // Without RDW_INVALIDATE it paints only what is already waiting, and RDW_UPDATENOW does so
    // before the call returns, so the painting falls within the measured time.
    void Paint() const { RedrawWindow(m_sheet, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

    UniqueHandle m_process;
    DWORD m_processId = 0;
    HWND m_sheet = nullptr;
};

struct Starts
{
    void Add(const std::wstring& program)
    {
        // Declared outside the timed lambda, so that the wizard still runs when it is asked for
        // its memory, and its end, when Add returns, is not timed.
        std::optional<RunningWizard> wizard;
        const size_t callsBefore = ReadJournal().size();
        times.push_back(MillisecondsOf([&] { wizard.emplace(program); }));
        calls.push_back(static_cast<double>(ReadJournal().size() - callsBefore));
        megabytes.push_back(wizard->PeakMegabytes());
    }

    std::vector<double> times;
    std::vector<double> megabytes;
    std::vector<double> calls;
};

void PrintRatio(const std::string& what, double own, double bare, const char* unit, double aim)
{
    PrintBeside(what, own, bare, unit, {own / bare, "times", aim});
}

// What the stand-ins' journal alone adds to each call, in this process: the wizard's calls do the same, and their
// work besides.
double JournalMilliseconds()
{
    constexpr int kCalls = 100;
    std::vector<double> times;
    for (int call = 0; call < kCalls; ++call)
    {
        times.push_back(MillisecondsOf([] { std::ignore = Journaled(L"Bench.Nothing", [] { return S_OK; }); }));
    }
    return Median(times);
}

// These figures have no limit. They show how much of the time is the journal's own: 30 calls of
// 0.05 ms make 1.5 ms. Callers count first and come here afterwards, which keeps the calls made
// for this timing out of the count.
void PrintStandInCalls(const std::string& when, double calls)
{
    PrintFigure("calls into the stand-ins " + when, calls, "");
    const double journal = JournalMilliseconds();
    PrintFigure("the stand-ins' journal alone, a call", journal, "ms");
    PrintFigure("the stand-ins' journal alone, " + when, calls * journal, "ms");
}

void MeasureStart(const wchar_t* scenario, double mostTime)
{
    Install(ScenarioNamed(scenario));
    Starts own;
    Starts bare;
    // By turns, so that both meet the same load.
    for (int start = 0; start < kStarts; ++start)
    {
        own.Add(kWizardProgram);
        bare.Add(BARE_PROGRAM);
    }
    PrintRatio("to the first page", Median(own.times), Median(bare.times), "ms", mostTime);
    PrintRatio("peak memory", Median(own.megabytes), Median(bare.megabytes), "MB", kMostMemory);
    PrintStandInCalls("during a start", Median(own.calls));
}

void MeasureTurns()
{
    // The temporary is destroyed with this statement, so the bare program is gone before the
    // wizard starts.
    const double bare = RunningWizard(BARE_PROGRAM).TimeTurns(kTurns);

    Install(ScenarioNamed(L"new-user-minimal"));
    const RunningWizard wizard(kWizardProgram);
    // The second page is made when it is first shown, and the password filters are looked for meanwhile.
    wizard.TimeTurns(kWarmUpTurns);
    // Counted after an even 20 turns and again after 400 more, so both times on the first page: a
    // difference is growth, not another page's windows.
    const double handles = wizard.Handles();
    const double windows = wizard.Windows();
    const double gdiObjects = wizard.GdiObjects();
    const double userObjects = wizard.UserObjects();
    const size_t callsBefore = ReadJournal().size();
    const double own = wizard.TimeTurns(2 * kTurns);
    const double calls = static_cast<double>(ReadJournal().size() - callsBefore) / (2 * kTurns);

    // A difference here, not a ratio: 20 ms beside 8 ms is 12 more, within the 16 allowed.
    PrintBeside("a turn", own, bare, "ms", {own - bare, "more", kMostExtraTurnMilliseconds});
    PrintStandInCalls("in a turn", calls);
    for (const auto& [what, before, after] :
         {std::tuple("handles", handles, wizard.Handles()), std::tuple("windows", windows, wizard.Windows()),
          std::tuple("GDI objects", gdiObjects, wizard.GdiObjects()),
          std::tuple("USER objects", userObjects, wizard.UserObjects())})
    {
        if (before > 0)
        {
            // The limit of 0 is missed by a single object more; a count that shrank passes.
            PrintFigure(Narrow(Format(L"%d ", static_cast<int>(before))) + what + " have grown by", after - before, "",
                        0);
        }
        else
        {
            std::printf("    %s are not counted here\n", what);
        }
    }
}

// The libraries that are loaded with the program. Those that it loads on their first call are named in the build.
std::vector<std::string> ImportsOf(const BYTE* image, const IMAGE_NT_HEADERS& headers)
{
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& imports = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The table's addresses count from the image's base, so image must be mapped as the loader
    // lays it out, not read as plain file bytes. A descriptor whose Name is 0 ends the table. Size
    // is tested first, since without a table there is no descriptor to read.
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image + imports.VirtualAddress);
         imports.Size != 0 && library->Name != 0; ++library)
    {
        names.emplace_back(reinterpret_cast<const char*>(image + library->Name));
    }
    return names;
}

// The system folder must have the library and the install folder must not: one that lies beside
// the program counts as foreign, even if Windows has the same name.
bool ComesWithWindows(const std::string& library)
{
    wchar_t system[MAX_PATH]{};
    const std::wstring name = Widen(library);
    return GetSystemDirectoryW(system, MAX_PATH) != 0 &&
           GetFileAttributesW(Format(L"%s\\%s", system, name).c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetFileAttributesW(Format(L"%s\\%s", kInstallFolder, name).c_str()) == INVALID_FILE_ATTRIBUTES;
}

void MeasureFile()
{
    const auto bytes = static_cast<double>(std::filesystem::file_size(kWizardProgram));
    PrintFigure("Kelvimar.exe", bytes / kMegabyte, "MB", kMostFileMegabytes);

    // Maps the image without loading its imports or running its code. It must outlive image and
    // headers, which point into it.
    const UniqueModule program(LoadLibraryExW(kWizardProgram.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
    ThrowLastErrorIf(!program);
    const auto* image = reinterpret_cast<const BYTE*>(program.Get());
    // IMAGE_NT_HEADERS has the layout of the bench's own bitness, so the wizard must be built for
    // the same one.
    const auto& headers =
        *reinterpret_cast<const IMAGE_NT_HEADERS*>(image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    const std::vector<std::string> imports = ImportsOf(image, headers);
    PrintFigure("libraries loaded with it", static_cast<double>(imports.size()), "");
    PrintFigure("of them, not of Windows",
                static_cast<double>(std::ranges::count_if(imports, std::not_fn(ComesWithWindows))), "", 0);
    constexpr WORD kAslrAndDep = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
    // Only both flags together equal the mask, so the figure is 1, and misses its limit of 0, if
    // either is absent.
    PrintFigure("ASLR or DEP off", (headers.OptionalHeader.DllCharacteristics & kAslrAndDep) == kAslrAndDep ? 0 : 1, "",
                0);
}

// The pattern "new-user-minimal" picks this one alone, while "new-user" picks both starts. The
// numbers are the most that a start may take, in times the bare program's.
const Benchmark plainStart("wizard: start of new-user-minimal", [] { MeasureStart(L"new-user-minimal", 1.25); });
const Benchmark fullStart("wizard: start of new-user", [] { MeasureStart(L"new-user", 1.5); });
const Benchmark turns("wizard: page turns", MeasureTurns);
const Benchmark file("wizard: size", MeasureFile);
} // namespace
