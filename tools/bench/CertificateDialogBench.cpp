// The certificate dialog's work grows in step with the number of certificates, and it sorts them without a pause.
#include "tools/bench/Benchmark.h"

#include "certificates/HvCertificateDialog.h"
#include "resource/CertificateDialog.h"
#include "resource/Pictures.h"
#include "standins/common/Journal.h"
#include "standins/installer/Installer.h"
#include "toolkit/Gdi.h"
#include "toolkit/Handles.h"
#include "toolkit/Resources.h"
#include "toolkit/Text.h"

#include <algorithm>

namespace
{
constexpr int kCertificates = 1000;
constexpr double kMostGrowth = 2.3; // for twice as many
constexpr double kMostFill = 2;     // times the bare list's
constexpr double kMostOpening = 25; // times the bare list's fill of as many rows
constexpr double kMostSortMilliseconds = 100;
constexpr int kTries = 3;
constexpr RECT kListPlace{0, 0, 730, 170};
constexpr int kCellsPerRow = 5;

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

// A window of our own that holds a list, as the dialog does: the list's notifications go through it.
struct Frame : CWnd
{
    Frame() { ThrowLastErrorIf(!CreateOwned(0, PlainWindowClass(), WS_POPUP | WS_VISIBLE, kListPlace, nullptr)); }
};

struct CertificateList : CCertListCtrl
{
    explicit CertificateList(const CWnd& frame)
    {
        ThrowLastErrorIf(!CreateOwned(0, WC_LISTVIEWW, WS_CHILD | WS_VISIBLE | LVS_REPORT, kListPlace, frame.Handle()));
        InitColumns();
    }
};

// The least that a list of the same styles does with as many rows: the floor of the list's fill.
class BareList
{
public:
    BareList()
        : m_frame(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, kListPlace.left, kListPlace.top,
                                  Width(kListPlace), Height(kListPlace), nullptr, nullptr, nullptr, nullptr)),
          m_list(CreateWindowExW(0, WC_LISTVIEWW, L"",
                                 WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS, 0, 0,
                                 Width(kListPlace), Height(kListPlace), m_frame.Get(), nullptr, nullptr, nullptr)),
          m_images(ImageList_LoadImageW(GetResourceModule(), MAKEINTRESOURCEW(IDB_KEY_STATES), KEY_STATE_IMAGE_SIZE, 3,
                                        RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION))
    {
        ThrowLastErrorIf(!m_list || !m_images);
        constexpr DWORD kExtended = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE;
        SendMessageW(m_list.Get(), LVM_SETEXTENDEDLISTVIEWSTYLE, kExtended, kExtended);
        SendMessageW(m_list.Get(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images.Get()));
        for (int column = 0; column < kCellsPerRow; ++column)
        {
            LVCOLUMNW title{};
            title.mask = LVCF_TEXT | LVCF_WIDTH;
            title.cx = Width(kListPlace) / kCellsPerRow;
            title.pszText = const_cast<wchar_t*>(L"Column");
            SendMessageW(m_list.Get(), LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&title));
        }
    }

    void Fill(const std::vector<CertRow>& rows) const
    {
        SendMessageW(m_list.Get(), WM_SETREDRAW, FALSE, 0);
        SendMessageW(m_list.Get(), LVM_DELETEALLITEMS, 0, 0);
        for (int index = 0; const CertRow& row : rows)
        {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            item.iItem = index;
            item.pszText = const_cast<wchar_t*>(row.cells[0].c_str());
            item.iImage = static_cast<int>(row.keyState);
            item.lParam = index;
            const auto inserted =
                static_cast<int>(SendMessageW(m_list.Get(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            for (int column = 1; column < kCellsPerRow; ++column)
            {
                LVITEMW cell{};
                cell.iSubItem = column;
                cell.pszText = const_cast<wchar_t*>(row.cells[column].c_str());
                SendMessageW(m_list.Get(), LVM_SETITEMTEXTW, inserted, reinterpret_cast<LPARAM>(&cell));
            }
            ++index;
        }
        SendMessageW(m_list.Get(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(m_list.Get(), nullptr, TRUE);
    }

private:
    UniqueWindow m_frame;
    UniqueWindow m_list; // destroyed with the frame already; destroying it again does nothing
    Unique<HIMAGELIST, ImageList_Destroy> m_images;
};

std::vector<CertRow> SampleRows(int count)
{
    std::vector<CertRow> rows;
    for (int number = 1; number <= count; ++number)
    {
        rows.push_back({{{}, CertPurpose::Tpm},
                        {Format(L"Certificate %d", number), L"Issuer", L"1/2/2030", L"Encrypting File System",
                         KeyProviderName::Tpm},
                        KeyState::Available});
    }
    return rows;
}

struct Fills
{
    double own;
    double bare;
};

// By turns, so that both meet the same load; each is the best of its tries.
Fills TimeToFill(int count)
{
    const Frame frame;
    CertificateList list(frame);
    const BareList bare;
    const std::vector<CertRow> rows = SampleRows(count);
    std::vector<double> own;
    std::vector<double> floor;
    for (int attempt = 0; attempt < kTries * kTries; ++attempt)
    {
        own.push_back(MillisecondsOf([&] { list.FillRows(rows); }));
        floor.push_back(MillisecondsOf([&] { bare.Fill(rows); }));
    }
    return {std::ranges::min(own), std::ranges::min(floor)};
}

void MeasureFilling()
{
    for (const int count : {kCertificates, 2 * kCertificates})
    {
        const Fills fills = TimeToFill(count);
        PrintBeside(Narrow(Format(L"%d rows", count)), fills.own, fills.bare, "ms",
                    {fills.own / fills.bare, "times", kMostFill});
    }
}

struct Opening
{
    double milliseconds;
    double inside; // the stand-ins'
    double callsPerCertificate;
};

// With the stand-in provider, whose calls the dialog makes.
Opening TimeToOpen(int count)
{
    GiveCertificates(count);
    LRESULT rows = 0;
    const auto countRows = [&](const CWnd& dialog) {
        rows = SendMessageW(dialog.Item(IDC_CERT_LIST), LVM_GETITEMCOUNT, 0, 0);
    };
    std::optional<Opening> best;
    for (int attempt = 0; attempt < kTries; ++attempt)
    {
        const size_t callsBefore = ReadJournal().size();
        const double insideBefore = MillisecondsInside();
        const double time = MillisecondsOf([&] { Open(countRows); });
        const Opening opening{time, MillisecondsInside() - insideBefore,
                              static_cast<double>(ReadJournal().size() - callsBefore) / count};
        best = best && best->milliseconds <= time ? best : opening;
    }
    ThrowIfFailed(rows >= count ? S_OK : E_UNEXPECTED);
    return *best;
}

void MeasureOpening()
{
    const double bare = TimeToFill(kCertificates).bare;
    const Opening once = TimeToOpen(kCertificates);
    const Opening twice = TimeToOpen(2 * kCertificates);
    for (const auto& [count, opening] : {std::pair(kCertificates, once), std::pair(2 * kCertificates, twice)})
    {
        PrintFigure(Narrow(Format(L"%d certificates: calls into the provider, each", count)),
                    opening.callsPerCertificate, "");
        PrintFigure(Narrow(Format(L"%d certificates: inside the stand-ins", count)), opening.inside, "ms");
        PrintFigure(Narrow(Format(L"%d certificates: the rest, the wizard's own", count)),
                    opening.milliseconds - opening.inside, "ms");
    }
    PrintBeside(Narrow(Format(L"opening, %d", kCertificates)), once.milliseconds, bare, "ms",
                {once.milliseconds / bare, "times", kMostOpening});
    PrintFigure("twice as many take", twice.milliseconds / once.milliseconds, "times", kMostGrowth);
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

const Benchmark opening("certificate dialog: opening, beside the bare list's fill of as many rows", MeasureOpening);
const Benchmark filling("certificate dialog: filling, beside a bare list of the same styles", MeasureFilling);
const Benchmark sorting("certificate dialog: sorting", MeasureSorting);
} // namespace
