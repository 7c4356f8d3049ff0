// sweep SHARE SHARES [STORY...]: plays each story with each of its calls into a stand-in failing in turn. The work is
// dealt out among SHARES programs, each in a Wine prefix of its own; this one takes share SHARE, counted from 1. Given
// texts, it plays the stories whose name holds one of them, and fails where a text is in no story's name.
#include "base/RegistryKey.h"
#include "tests/support/Installation.h"
#include "tests/sweep/Stories.h"

#include <algorithm>
#include <iostream>
#include <tuple>

namespace
{
// How a run that did not succeed ended.
std::wstring Outcome(const RunReport& run)
{
    return !run.summary.empty() ? run.summary
                                : Format(L"the wizard ended with code 0x%08X after %d pages, before its finish page",
                                         run.exitCode, run.pages.size());
}

class Sweeper
{
public:
    Sweeper(const Story& story, DWORD share, DWORD shares) : m_story(story), m_share(share), m_shares(shares) {}

    [[nodiscard]] bool Run()
    {
        Install(m_story.scenario);
        if (m_story.setUp)
        {
            m_story.setUp();
        }
        m_start = Snapshot();
        m_before = World::Read();
        m_usual = Play();
        m_usualWorld = World::Read();
        const Texts journal = ReadJournal();
        Complain(L"no fault",
                 m_usual.Succeeded() ? Judge(m_story, m_usual, m_usual, GetChange()) : Texts{Outcome(m_usual)});

        Kill(journal);
        KillInUndo(journal);
        Sweep(L"once", false);
        Sweep(L"from-then-on", true);
        FailEachTime(journal);
        FailRollbackHalfWay(journal);
        return m_sound;
    }

private:
    using Files = std::map<std::wstring, std::wstring>;

    // Putting the stand-ins' files back is much quicker than installing the scenario again.
    static Files Snapshot()
    {
        Files files;
        WIN32_FIND_DATAW file;
        const UniqueFind search(FindFirstFileW(Format(L"%s\\*", kStandInFolder).c_str(), &file));
        for (bool found = static_cast<bool>(search); found; found = FindNextFileW(search.Get(), &file))
        {
            const std::wstring path = Format(L"%s\\%s", kStandInFolder, file.cFileName);
            if (const auto text = ReadTextFile(path))
            {
                files[path] = *text;
            }
        }
        return files;
    }

    void Restore() const
    {
        for (const auto& [path, text] : Snapshot())
        {
            DeleteFileW(path.c_str());
        }
        for (const auto& [path, text] : m_start)
        {
            WriteTextFile(path, text);
        }
        // What a play notes for the next run would make the next play differ from the first.
        for (const wchar_t* note : {kUnsettledRecordsKey, kDrivesToMoveKey, kDrivesLeftKey})
        {
            std::ignore = RegDeleteTreeW(HKEY_CURRENT_USER, note);
        }
        ClearJournal();
    }

    [[nodiscard]] RunReport Play(const std::optional<Fault>& fault = {}) const
    {
        return PlayWizard(m_story.scenario, m_story.switches, [&] {
            Restore();
            if (fault)
            {
                fault->Arm();
            }
        });
    }

    [[nodiscard]] Change GetChange(std::optional<World> killed = {}) const
    {
        return {m_before, World::Read(), m_usualWorld, std::move(killed)};
    }

    // The call that failed first, or was killed.
    [[nodiscard]] static std::wstring FailedCall()
    {
        const Texts journal = ReadJournal();
        const auto failed =
            std::ranges::find_if(journal, [](const std::wstring& line) { return Contains(line, L" -> "); });
        return failed != journal.end() ? *failed : L"not met";
    }

    [[nodiscard]] static std::optional<std::wstring> KilledCall()
    {
        const Texts journal = ReadJournal();
        const auto killed =
            std::ranges::find_if(journal, [](const std::wstring& line) { return line.ends_with(L" -> killed"); });
        return killed != journal.end() ? std::optional(*killed) : std::nullopt;
    }

    // False once the run ends without meeting the fault.
    bool Try(const std::wstring& how, const Fault& fault)
    {
        Texts complaints;
        bool met = true;
        std::optional<std::wstring> failed;
        try
        {
            RunReport run = Play(fault);
            met = Fault::WasMet();
            Fault::Disarm();
            std::optional<World> killed;
            if (const std::optional<std::wstring> killedCall = KilledCall())
            {
                // The user starts the wizard again, to do what was cut short.
                failed = killedCall;
                m_killedJournal = ReadJournal();
                killed = World::Read();
                ClearJournal();
                run = PlayWizard(m_story.scenario, m_story.switches);
            }
            else if (fault.killsLater)
            {
                // The run ended before that call: its fault alone is a point of its own.
                return false;
            }
            complaints = Judge(m_story, run, m_usual, GetChange(killed), killed.has_value(), fault.rollbackKeeps);
        }
        catch (const std::exception& error)
        {
            met = met && (fault.killsProcess || Fault::WasMet());
            complaints = {Widen(error.what())};
        }
        Complain(Format(L"%s at call %d (%s)", how, fault.nth, failed.value_or(FailedCall())), complaints);
        return met;
    }

    void Sweep(const std::wstring& how, bool fromThenOn)
    {
        for (DWORD nth = m_share; Try(how, {.nth = nth, .fromThenOn = fromThenOn}); nth += m_shares)
        {
            Count(how);
        }
    }

    // Whether this share plays the point of that number, counted from 1.
    [[nodiscard]] bool IsMine(DWORD point) const { return point % m_shares == m_share % m_shares; }

    // The confirmation pages make their calls inside transactions.
    void Kill(const Texts& journal)
    {
        int depth = 0;
        for (DWORD nth = 1; nth <= journal.size(); ++nth)
        {
            depth += journal[nth - 1].starts_with(L"Root.Begin");
            if (depth > 0 && IsMine(nth))
            {
                if (Try(L"killed", {.nth = nth, .killsProcess = true}))
                {
                    Count(L"killed");
                }
            }
            depth -= journal[nth - 1].starts_with(L"Root.Commit");
        }
    }

    // How many transactions are committed.
    [[nodiscard]] static DWORD CountCommits(const Texts& journal)
    {
        return static_cast<DWORD>(std::ranges::count_if(
            journal, [](const std::wstring& line) { return line.starts_with(L"Root.CommitTransaction"); }));
    }

    // Whether the last killed run began another transaction after the failed commit.
    [[nodiscard]] bool KilledInAnotherTry() const
    {
        const auto failed = std::ranges::find_if(
            m_killedJournal, [](const std::wstring& line) { return line.starts_with(L"Root.CommitTransaction -> "); });
        return std::any_of(failed, m_killedJournal.end(),
                           [](const std::wstring& line) { return line.starts_with(L"Root.Begin"); });
    }

    // Where a commit fails, the wizard rolls back and undoes what it did outside the provider; the process may end at
    // any call of that, until the user tries again or the wizard ends. Each share finds by itself where that is.
    void KillInUndo(const Texts& journal)
    {
        for (DWORD commit = 1; commit <= CountCommits(journal); ++commit)
        {
            for (DWORD later = 1;; ++later)
            {
                if (IsMine(commit + later))
                {
                    if (!Try(Format(L"killed %d calls after the failed commit", later),
                             {.call = L"Root.CommitTransaction", .nth = commit, .killsLater = later}))
                    {
                        break;
                    }
                    Count(L"killed-in-undo");
                    if (KilledInAnotherTry())
                    {
                        break;
                    }
                }
            }
        }
    }

    // A rollback that fails half-way keeps what its transaction did, and the wizard must have put back what the key
    // needs before it.
    void FailRollbackHalfWay(const Texts& journal)
    {
        for (DWORD commit = 1; commit <= CountCommits(journal); ++commit)
        {
            if (IsMine(commit) && Try(L"the rollback kept all after the failed commit",
                                      {.call = L"Root.CommitTransaction", .nth = commit, .rollbackKeeps = true}))
            {
                Count(L"rollback-half-way");
            }
        }
    }

    // One call fails each time it is made, and all others work: the commit among them.
    void FailEachTime(const Texts& journal)
    {
        Texts calls;
        int depth = 0;
        for (const std::wstring& line : journal)
        {
            depth += line.starts_with(L"Root.Begin");
            const std::wstring call = line.substr(0, line.find(L" -> "));
            if (depth > 0 && std::ranges::count(calls, call) == 0)
            {
                calls.push_back(call);
            }
            depth -= line.starts_with(L"Root.Commit");
        }
        for (DWORD point = 1; point <= calls.size(); ++point)
        {
            if (IsMine(point) && Try(L"each time: " + calls[point - 1], {.call = calls[point - 1], .fromThenOn = true}))
            {
                Count(L"each-time");
            }
        }
    }

    // Point by point, so that a sweep that is cut short still tells how far it came.
    void Count(const std::wstring& how) const
    {
        std::cout << Narrow(Format(L"swept %s %s 1", m_story.name, how)) << std::endl;
    }

    void Complain(const std::wstring& where, const Texts& complaints)
    {
        for (const std::wstring& complaint : complaints)
        {
            std::cout << Narrow(Format(L"FAULT %s, %s: %s", m_story.name, where, complaint)) << std::endl;
            m_sound = false;
        }
    }

    const Story& m_story;
    DWORD m_share;
    DWORD m_shares;
    Files m_start;
    World m_before;
    RunReport m_usual;
    World m_usualWorld;
    bool m_sound = true;
    Texts m_killedJournal; // of the last run that was killed
};
} // namespace

int wmain(int count, wchar_t** arguments)
try
{
    if (count < 3)
    {
        throw std::invalid_argument("usage: sweep SHARE SHARES [STORY...]");
    }
    const std::vector<std::wstring> wanted(arguments + 3, arguments + count);
    const auto isWanted = [&](const Story& story) {
        return wanted.empty() ||
               std::ranges::any_of(wanted, [&](const auto& text) { return Contains(story.name, text); });
    };
    for (const std::wstring& text : wanted)
    {
        if (std::ranges::none_of(Stories(), [&](const Story& story) { return Contains(story.name, text); }))
        {
            throw std::invalid_argument(Narrow(Format(L"no story's name holds '%s'", text)));
        }
    }

    const Apartment apartment;
    Install(LoadScenario(L"new-user-minimal"));
    const LanguageScope texts;

    bool sound = true;
    for (const Story& story : Stories())
    {
        if (isWanted(story))
        {
            sound &= Sweeper(story, _wtoi(arguments[1]), _wtoi(arguments[2])).Run();
        }
    }
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
catch (const std::exception& error)
{
    std::cerr << "sweep: " << error.what() << '\n';
    return EXIT_FAILURE;
}
