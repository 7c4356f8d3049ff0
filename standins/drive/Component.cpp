// The secure-drive component. A drive that it makes is a line in the provider's state, outside any transaction.
#include "com/CertificateValues.h"
#include "com/SecureDrive.h"
#include "standins/common/Drives.h"
#include "standins/common/StandIn.h"
#include "standins/drive/Pages.h"
#include "standins/server/ComServer.h"
#include "toolkit/Handles.h"
#include "toolkit/Wnd.h"

#include <wincrypt.h>

#include <algorithm>

namespace
{
// The least size that FindMistake accepts on the size page: 19 is refused and 20 passes.
constexpr DWORD kSmallestMegabytes = 20;
constexpr DWORD kFirstHelpTopic = 14000;

constexpr struct
{
    const wchar_t* title;
    const wchar_t* subtitle;
} kTitles[] = {
    {L"Name Your Secure Drive", L"You will find the drive under this letter and name."},
    {L"Choose the Size of Your Drive", L"Leave enough room for all that you want to protect."},
    {L"Load Your Secure Drive", L"Choose when the drive is ready for use."},
    {L"Where Your Drive Is Kept", L"The drive is one file on your own disk."},
    {L"Who Can Open Your Drive", L"Only your user key opens the drive."},
    {L"Keep a Copy of Your Drive", L"A copy of the file keeps what is on the drive."},
    {L"Before You Unload Your Drive", L"Close what you have opened from the drive."},
    {L"Ready to Make Your Drive", L"The drive is made once you confirm your choices."},
};
// GetPageTitles indexes this table with page - 1, so there must be one row for each page number. A
// page added to kMostPages does not compile until it has its titles.
static_assert(std::size(kTitles) == kMostPages);

// Shared by the objects of the process, since CComponent has no fields. ActivatePage sets it, and
// NextPage and PreviousPage step from it, so a page must be activated before the step that leaves
// it.
BYTE g_activePage = kNamePage;

CLSID ClassOfPage(BYTE page)
{
    constexpr CLSID kBeforeFirstPage{0x5D1A7E00, 0x6C0B, 0x4F52, {0xA3, 0x1E, 0x7B, 0x90, 0x2C, 0xD4, 0x68, 0xEF}};
    CLSID id = kBeforeFirstPage;
    // Page 1 gets 5D1A7E01 and page 8 gets 5D1A7E08. ServerClasses registers the pages under these
    // ids and GetPageClass reports them, so both must go through this function.
    id.Data1 += page;
    return id;
}

DWORD Configured(const wchar_t* key, DWORD fallback)
{
    // The store is read again at each call, so a changed setting counts from the next call on.
    return DriveComponentStore().Read().Number(key, fallback);
}

// The pages after the load page are notes, as many as the answered count asks for.
BYTE LastPage()
{
    // The clamp comes before the narrowing to a byte: a setting of 300 gives 8, where the cast
    // alone would give 44. The result lies between kLoadPage and kMostPages.
    return static_cast<BYTE>(
        std::clamp<DWORD>(Configured(DriveComponentKey::PageCount, kLoadPage), kLoadPage, kMostPages));
}

bool HasTooManyDrives()
{
    constexpr DWORD kUsualMost = 5;
    // Reaching the limit already counts as too many: with the usual 5, a fifth drive can be made
    // while there are four, and no sixth.
    return ListDrives(ProviderStore().Read()).size() >= Configured(DriveComponentKey::MostDrives, kUsualMost);
}

// What is wrong with the entries of a page; empty when nothing is.
std::wstring FindMistake(BYTE page)
{
    const DriveOrder& order = Order();
    // The length test has to come first, since the bounds are compared as text: "DD" also sorts
    // between "D" and "Z". An empty letter or a small one fails here too.
    const bool isLetter = order.letter.size() == 1 && order.letter >= L"D" && order.letter <= L"Z";
    if (page == kNamePage && (!isLetter || ProviderStore().Read().contains(ProviderKey::Drive(order.letter))))
    {
        return L"This drive letter cannot be used. Type a letter from D to Z that no other drive has.";
    }
    if (page == kNamePage && (order.label.empty() || Contains(order.label, L",")))
    {
        return L"Type a name for the drive, without commas.";
    }
    // Megabytes() answers the usual 200 while the user does not choose a size, so this can only
    // fail for a size that was typed.
    if (page == kSizePage && order.Megabytes() < kSmallestMegabytes)
    {
        return Format(L"A secure drive needs at least %d megabytes.", kSmallestMegabytes);
    }
    return {};
}

void OpenUserKey()
{
    // Only the attempt matters, as both handles are released on return. A missing container or key
    // raises the last error, which ends Execute before it has stored anything.
    HCRYPTPROV context = 0;
    ThrowLastErrorIf(!CryptAcquireContextW(&context, nullptr, KeyProviderName::Tpm, PROV_RSA_FULL, 0));
    // Declared before the key, so that it runs after the key's own release: the key handle must go
    // before the context that it came from.
    const ScopeExit release([=] { CryptReleaseContext(context, 0); });
    Unique<HCRYPTKEY, CryptDestroyKey> key;
    ThrowLastErrorIf(!CryptGetUserKey(context, AT_KEYEXCHANGE, key.Put()));
}

void TakeAMoment()
{
    constexpr DWORD kMilliseconds = 300;
    // Whoever creates the named event decides when the operation goes on, and the wait has no time
    // limit. Without the event OpenEventW gives null, and a short sleep stands in for the work.
    if (const UniqueHandle finish(OpenEventW(SYNCHRONIZE, FALSE, kDriveOperationEvent)); finish)
    {
        WaitForSingleObject(finish.Get(), INFINITE);
        return;
    }
    Sleep(kMilliseconds);
}

std::wstring Describe(const DriveOrder& order)
{
    return Format(L"\"%s\" (%s:), %d MB", order.label, order.letter, order.Megabytes());
}

// The methods are noexcept, so their work runs inside Journaled and the outcome leaves as its
// HRESULT. In the page numbers that they hand out, 0 means that there is no page on that side.
class CComponent : public DualStandIn<IPSDWizard>
{
public:
    STDMETHODIMP GetPageCount(BYTE* count) noexcept override
    {
        return Journaled(L"Drive.GetPageCount",
                         [&] { *count = static_cast<BYTE>(Configured(DriveComponentKey::PageCount, kLoadPage)); });
    }

    STDMETHODIMP GetPageClass(BYTE page, BSTR* classId) noexcept override
    {
        return OnPage(L"Drive.GetPageClass", page, [&] {
            const std::wstring braced = GuidToText(ClassOfPage(page));
            // Cuts off the first and last character, the braces. A class id set in the store takes
            // the place of this one, for whichever page is asked about.
            const std::wstring bare = braced.substr(1, braced.size() - 2);
            *classId = Bstr(DriveComponentStore().Read().Text(DriveComponentKey::PageClass, bare)).Detach();
        });
    }

    STDMETHODIMP GetPageTitles(BYTE page, BSTR* title, BSTR* subtitle) noexcept override
    {
        // OnPage has checked the number by the time this runs, so page - 1 stays within the table.
        return OnPage(L"Drive.GetPageTitles", page, [&] {
            *title = Bstr(kTitles[page - 1].title).Detach();
            *subtitle = Bstr(kTitles[page - 1].subtitle).Detach();
        });
    }

    STDMETHODIMP GetPageHelp(BYTE page, BSTR* topic, BSTR*) noexcept override
    {
        return OnPage(L"Drive.GetPageHelp", page,
                      [&] { *topic = Bstr(Format(L"ID:%d", kFirstHelpTopic + page)).Detach(); });
    }

    STDMETHODIMP GetStartPageForward(BYTE* page) noexcept override
    {
        // A configured start page wins even when there are too many drives. Otherwise the limit
        // gives 0, which skips the component's pages.
        return Journaled(L"Drive.GetStartPageForward", [&] {
            *page = static_cast<BYTE>(Configured(DriveComponentKey::StartPage, HasTooManyDrives() ? 0 : kNamePage));
        });
    }

    STDMETHODIMP GetStartPageBackward(BYTE* page) noexcept override
    {
        return Journaled(L"Drive.GetStartPageBackward", [&] { *page = HasTooManyDrives() ? 0 : LastPage(); });
    }

    STDMETHODIMP ActivatePage(BYTE page) noexcept override
    {
        return OnPage(L"Drive.ActivatePage", page, [&] { g_activePage = page; });
    }

    STDMETHODIMP NextPage(BYTE* page) noexcept override
    {
        return Journaled(L"Drive.NextPage", [&] {
            // Entries are checked only on the way forward, and only those of the active page.
            // Answering the same page keeps the user on it.
            if (const std::wstring mistake = FindMistake(g_activePage); !mistake.empty())
            {
                ShowMessageBox(GetActiveWindow(), mistake, L"Secure Drive", MB_ICONWARNING);
                *page = g_activePage;
                return;
            }
            // The size page is visited only if the user asked for it: 1, 2, 3 with the choice and
            // 1, 3 without. From the load page on the numbers just count up, so with a last page
            // of 5 the way is 3, 4, 5, 0.
            const BYTE onward = g_activePage == kNamePage && Order().choosesSize ? kSizePage : kLoadPage;
            *page = g_activePage >= kLoadPage ? (g_activePage < LastPage() ? g_activePage + 1 : 0) : onward;
        });
    }

    STDMETHODIMP PreviousPage(BYTE* page) noexcept override
    {
        return Journaled(L"Drive.PreviousPage", [&] {
            // Mirrors the way forward: the load page leads back to the size page only if a size is
            // chosen, the size page to the name page, and the name page to 0.
            const BYTE back = g_activePage == kLoadPage && Order().choosesSize ? kSizePage : kNamePage;
            *page = g_activePage > kLoadPage ? g_activePage - 1 : (g_activePage == kNamePage ? 0 : back);
        });
    }

    STDMETHODIMP GetText(BSTR* text) noexcept override
    {
        return Journaled(L"Drive.GetText", [&] {
            *text = Bstr(HasTooManyDrives() ? L"You already have as many secure drives as are allowed."
                                            : L"\u2022 Create the secure drive " + Describe(Order()))
                        .Detach();
        });
    }

    // Whatever can refuse the drive comes before the first update: the entries, the user key and
    // the room on the disk. The flag is only journaled.
    STDMETHODIMP Execute(BYTE flag, BSTR* text) noexcept override
    {
        return Journaled(Format(L"Drive.Execute %d", flag), [&] {
            // A copy, so that the drive that is stored, marked and described is one set of values,
            // whatever happens to the shared order meanwhile.
            const DriveOrder order = Order();
            // Both pages are checked again, visited or not, because another drive may have taken
            // the letter or filled the limit since.
            Require(!HasTooManyDrives() && FindMistake(kNamePage).empty() && FindMistake(kSizePage).empty());
            OpenUserKey();
            TakeAMoment();
            // Without the setting the fallback is the largest DWORD, which no size exceeds, so the
            // disk is never full by default.
            if (order.Megabytes() > Configured(DriveComponentKey::FreeMegabytes, MAXDWORD))
            {
                *text =
                    Bstr(L"There is not enough room on the disk. Free some space, or choose a smaller drive.").Detach();
                return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
            }
            ProviderStore().Update([&](Values& state) {
                state[ProviderKey::Drive(order.letter)] = order.label;
                SetDriveMark(state, order.letter, DriveMark::Automatic, order.loadAtLogon);
            });
            // A real component can still fail once the drive is made, in loading it for the first time, and leaves the
            // drive behind.
            const HRESULT loaded = Journaled(L"Drive.Load", [&] {
                // A separate update, so that a failure here leaves the line and the logon mark of
                // the first one in place.
                ProviderStore().Update(
                    [&](Values& state) { SetDriveMark(state, order.letter, DriveMark::Loaded, true); });
            });
            if (FAILED(loaded))
            {
                *text = Bstr(L"The secure drive was made, but it could not be loaded.").Detach();
                return loaded;
            }
            *text = Bstr(L"\u2022 Secure drive " + Describe(order)).Detach();
            return S_OK;
        });
    }

private:
    // Lets the work run only for a page from 1 to LastPage(). With a page count of 3, page 4 fails
    // here although its class is registered. The check sits inside Journaled, so a refused call is
    // journaled as well.
    template <typename Work>
    static HRESULT OnPage(const wchar_t* call, BYTE page, Work work)
    {
        return Journaled(Format(L"%s %d", call, page), [&] {
            Require(page >= kNamePage && page <= LastPage());
            work();
        });
    }
};
} // namespace

std::vector<ServerClass> ServerClasses()
{
    std::vector<ServerClass> classes{{CLSID_PSDWizard, [] { return MakeCom<CComponent>(); }}};
    // All pages are registered whatever the configured count is, so the count can change without
    // registering again. The lambda copies the page, as the loop variable is gone by the time an
    // object is made.
    for (BYTE page = kNamePage; page <= kMostPages; ++page)
    {
        classes.push_back({ClassOfPage(page), [=] { return MakePage(page); }});
    }
    return classes;
}
