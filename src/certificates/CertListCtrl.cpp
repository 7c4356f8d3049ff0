#include "certificates/CertListCtrl.h"

#include "resource/CertificateDialog.h"
#include "resource/Pictures.h"
#include "toolkit/Gdi.h"
#include "toolkit/Resources.h"
#include "toolkit/Text.h"

#include <algorithm>

#include <wincrypt.h>

namespace
{
constexpr COLORREF kMaskColor = RGB(255, 0, 255);
constexpr int kImageGrowth = 3;

// The names and the date share the left half of the list, and the other columns the right.
constexpr int kLeftColumns = 3;
constexpr int kRightColumns = 2;

std::wstring DateText(DATE date)
{
    Bstr text;
    ThrowIfFailed(VarBstrFromDate(date, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, text.Put()));
    return text.Text();
}

std::wstring PurposesText(const std::vector<std::wstring>& oids, PurposeNames& names)
{
    std::wstring text;
    for (const std::wstring& oid : oids)
    {
        text += (text.empty() ? L"" : L" , ") + names.Of(oid);
    }
    return text;
}

std::wstring KeyProviderText(const sCertInfo& info)
{
    std::wstring name;
    if (info.certificate.HasPrivateKey())
    {
        std::ignore = ResultOf([&] { name = info.certificate.KeyProvider(); }); // the row is of use without it
    }
    return name.empty() && info.IsOnToken() ? KeyProviderName::Token : name;
}
} // namespace

const std::wstring& PurposeNames::Of(const std::wstring& oid)
{
    if (const auto found = m_names.find(oid); found != m_names.end())
    {
        return found->second;
    }
    const CRYPT_OID_INFO* known =
        CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, Narrow(oid).data(), CRYPT_ENHKEY_USAGE_OID_GROUP_ID);
    return m_names.emplace(oid, known ? known->pwszName : oid).first->second;
}

std::optional<std::vector<std::wstring>> BuildRowCells(const sCertInfo& info, const wchar_t* purposeOid,
                                                       PurposeNames& names)
{
    const Certificate& certificate = info.certificate;
    const std::vector<std::wstring> purposes = certificate.Purposes();
    if (purposeOid && std::ranges::count(purposes, purposeOid) == 0)
    {
        return std::nullopt;
    }
    return std::vector{certificate.Name(CertName::Subject), certificate.Name(CertName::Issuer),
                       DateText(certificate.ValidTo()), PurposesText(purposes, names), KeyProviderText(info)};
}

void CCertListCtrl::InitColumns()
{
    m_images.Reset(ImageList_LoadImageW(GetResourceModule(), MAKEINTRESOURCEW(IDB_KEY_STATES), KEY_STATE_IMAGE_SIZE,
                                        kImageGrowth, kMaskColor, IMAGE_BITMAP, LR_CREATEDIBSECTION));
    Send(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images.Get()));

    InsertColumns({IDS_CERT_COLUMN_SUBJECT, IDS_CERT_COLUMN_ISSUER, IDS_CERT_COLUMN_VALID_TO, IDS_CERT_COLUMN_PURPOSES,
                   IDS_CERT_COLUMN_PROVIDER},
                  LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                  LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    SetColumnTypes({COLUMN_TEXT, COLUMN_TEXT, COLUMN_DATETIME, COLUMN_TEXT, COLUMN_TEXT});
    EnableSort(true);
    SizeColumns();
}

void CCertListCtrl::FillRows(const std::vector<CertRow>& rows)
{
    Send(WM_SETREDRAW, FALSE);
    const ScopeExit redraw([this] {
        Send(WM_SETREDRAW, TRUE);
        SizeColumns();
        InvalidateRect(Handle(), nullptr, TRUE);
    });

    DeleteAllItems();
    m_records.clear();
    for (const CertRow& row : rows)
    {
        m_records.push_back(row.info);
        // Its looks come from its record alone.
        AddWholeRow(row.cells, std::ssize(m_records) - 1, static_cast<int>(row.keyState));
    }
    if (!rows.empty())
    {
        FocusRow(0);
    }
}

void CCertListCtrl::SizeColumns() const
{
    ShowScrollBarIfNeeded();
    const int width = Width(GetClientRect());
    const int half = width / 2;
    for (int column = 0; column < kLeftColumns + kRightColumns; ++column)
    {
        SetColumnWidth(column, column < kLeftColumns ? half / kLeftColumns : (width - half) / kRightColumns);
    }
}

std::optional<sCertInfo> CCertListCtrl::GetSelected() const
{
    const std::optional<int> row = GetSelectedRow();
    return row ? std::optional(InfoOf(*row)) : std::nullopt;
}

void CCertListCtrl::UpdateSelectedImage(KeyState keyState) const
{
    if (const std::optional<int> row = GetSelectedRow())
    {
        SetItemImage(*row, static_cast<int>(keyState));
    }
}
