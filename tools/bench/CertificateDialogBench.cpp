// The certificate dialog's work grows in step with the number of certificates, and it sorts them without a pause.
#include "tools/bench/Benchmark.h"

#include "certificates/HvCertificateDialog.h"
#include "resource/CertificateDialog.h"
#include "standins/installer/Installer.h"
#include "toolkit/Text.h"

namespace
{
constexpr int kCertificates = 1000;
constexpr double kMostGrowth = 2.3; // for twice as many
constexpr double kMostSortMilliseconds = 100;
constexpr int kTries = 3;

// Does something as soon as it is on the screen, and closes.
class CTimedDialog : public CHvCertificateDialog
{
public:
    CTimedDialog(Certificate& picked, std::function<void(const CWnd&)> whenOpen)
        : CHvCertificateDialog(nullptr, picked, {}, 0), m_whenOpen(std::move(whenOpen))
    {
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHOWWINDOW && wParam)
        {
            // A timer's message comes after all painting.
            SetTimer(Handle(), 1, USER_TIMER_MINIMUM, nullptr);
        }
        if (message == WM_TIMER)
        {
            m_whenOpen(*this);
            EndDialog(IDCANCEL);
        }
        return CHvCertificateDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void(const CWnd&)> m_whenOpen;
};

void Open(const std::function<void(const CWnd&)>& whenOpen)
{
    Certificate picked;
    CTimedDialog(picked, whenOpen).DoModal();
}

void GiveCertificates(int count)
{
    Install(ScenarioNamed(L"many-certificates").Set(L"user", L"certificates", std::to_wstring(count)));
}

// With the stand-in provider's share, which is the larger one.
double TimeToOpen(int count)
{
    GiveCertificates(count);
    LRESULT rows = 0;
    const auto countRows = [&](const CWnd& dialog) {
        rows = SendMessageW(dialog.Item(IDC_CERT_LIST), LVM_GETITEMCOUNT, 0, 0);
    };
    const double time = BestOf(kTries, [&] { return MillisecondsOf([&] { Open(countRows); }); });
    ThrowIfFailed(rows >= count ? S_OK : E_UNEXPECTED);
    return time;
}

// Without any provider, whose share would hide how the list's own work grows.
double TimeToFill(int count)
{
    struct List : CCertListCtrl
    {
        using CWnd::CreateOwned;
    } list;
    ThrowLastErrorIf(!list.CreateOwned(0, WC_LISTVIEWW, WS_POPUP | WS_VISIBLE | LVS_REPORT, {0, 0, 730, 170}, nullptr));
    list.InitColumns();
    const std::vector<CertRow> rows(
        count, {{{}, CertPurpose::Tpm}, {L"Subject", L"Issuer", L"1/2/2030", L"Purpose", L"Provider"}, {}});
    return BestOf(kTries * kTries, [&] {
        list.DeleteAllItems();
        return MillisecondsOf([&] { list.FillRows(rows); });
    });
}

void MeasureGrowth(const wchar_t* what, double (*timeFor)(int count))
{
    const double time = timeFor(kCertificates);
    const double timeForTwice = timeFor(2 * kCertificates);
    PrintFigure(Narrow(Format(L"%s, %d certificates", what, kCertificates)), time, "ms");
    PrintFigure(Narrow(Format(L"%s, %d certificates", what, 2 * kCertificates)), timeForTwice, "ms");
    PrintFigure("twice as many take", timeForTwice / time, "times", kMostGrowth);
}

// A click at the column's title, until the list is painted again. Each click turns the order round.
double TimeToSort(const CWnd& dialog, int column)
{
    NMLISTVIEW click{};
    click.hdr = {dialog.Item(IDC_CERT_LIST), IDC_CERT_LIST, LVN_COLUMNCLICK};
    click.iSubItem = column;
    return MillisecondsOf([&] {
        dialog.Send(WM_NOTIFY, IDC_CERT_LIST, reinterpret_cast<LPARAM>(&click));
        UpdateWindow(click.hdr.hwndFrom);
    });
}

void MeasureSorting()
{
    GiveCertificates(kCertificates);
    Open([](const CWnd& dialog) {
        for (int column = 0; const wchar_t* name : {L"subject", L"issuer", L"date", L"purposes", L"key provider"})
        {
            // From the order of another column, as the user would come.
            const double time = BestOf(kTries, [&] {
                std::ignore = TimeToSort(dialog, column == 0 ? 2 : 0);
                return TimeToSort(dialog, column);
            });
            PrintFigure(Narrow(Format(L"%d rows by %s", kCertificates, name)), time, "ms", kMostSortMilliseconds);
            ++column;
        }
    });
}

const Benchmark opening("certificate dialog: opening", [] { MeasureGrowth(L"with the provider", TimeToOpen); });
const Benchmark filling("certificate dialog: filling", [] { MeasureGrowth(L"the list alone", TimeToFill); });
const Benchmark sorting("certificate dialog: sorting", MeasureSorting);
} // namespace
