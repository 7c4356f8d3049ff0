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
        Sweep(L"once", false);
        Sweep(L"from-then-on", true);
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
        // What a play notes for the next run on the device would make the next play differ from the first.
        std::ignore = RegDeleteTreeW(HKEY_CURRENT_USER, kUnsettledRecordsKey);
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
            if (fault.killsProcess)
            {
                // The user starts the wizard again, to do what was cut short.
                failed = FailedCall();
                killed = World::Read();
                ClearJournal();
                run = PlayWizard(m_story.scenario, m_story.switches);
            }
            complaints = Judge(m_story, run, m_usual, GetChange(std::move(killed)), fault.killsProcess);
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

    // The confirmation pages make their calls inside transactions.
    void Kill(const Texts& journal)
    {
        int depth = 0;
        for (DWORD nth = 1; nth <= journal.size(); ++nth)
        {
            depth += journal[nth - 1].starts_with(L"Root.Begin");
            if (depth > 0 && nth % m_shares == m_share % m_shares)
            {
                if (Try(L"killed", {.nth = nth, .killsProcess = true}))
                {
                    Count(L"killed");
                }
            }
            depth -= journal[nth - 1].starts_with(L"Root.Commit");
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
