// The list of the certificate dialog.
#pragma once

#include "platform/provider/Certificate.h"
#include "shell/WizListCtrl.h"

#include <map>

// Whether a certificate's private key is there. It is also the index of its row's image.
enum class KeyState
{
    Available,
    Missing,
    NotRead,
    Unknown, // the provider's answer was no truth value
};

struct sCertInfo
{
    [[nodiscard]] bool IsOnToken() const
    {
        return category == CertPurpose::TokenPublic || category == CertPurpose::TokenAll;
    }
    [[nodiscard]] bool IsOfOtherProvider() const { return category == CertPurpose::OtherProviders; }

    Certificate certificate;
    LONG category; // the CertPurpose that it was read under
    bool isCurrent = false;
    bool isUsedForMail = false;
};

// A row carries its own record, so the two cannot get out of step.
struct CertRow
{
    sCertInfo info;
    std::vector<std::wstring> cells;
    KeyState keyState;
};

// The names that Windows gives purposes, each looked up once: a look-up costs more than the rest of a row. A purpose
// that Windows has no name for is named by its number.
class PurposeNames
{
public:
    [[nodiscard]] const std::wstring& Of(const std::wstring& oid);

private:
    std::map<std::wstring, std::wstring, std::less<>> m_names;
};

// The texts of a row, or nothing when the certificate lacks the purpose; null stands for any. Raises what fails.
[[nodiscard]] std::optional<std::vector<std::wstring>> BuildRowCells(const sCertInfo& info, const wchar_t* purposeOid,
                                                                     PurposeNames& names);

// Shows a certificate in each row, and the current one in bold.
class CCertListCtrl : public CWizListCtrl
{
public:
    void InitColumns();
    // Replaces all rows. None is selected afterwards.
    void FillRows(const std::vector<CertRow>& rows);

    // Of the row that is selected now, wherever sorting has put it.
    [[nodiscard]] std::optional<sCertInfo> GetSelected() const;
    void UpdateSelectedImage(KeyState keyState) const;

protected:
    [[nodiscard]] bool IsRowBold(int row) const override { return InfoOf(row).isCurrent; }

private:
    [[nodiscard]] const sCertInfo& InfoOf(int row) const { return m_records.at(GetItemData(row)); }
    void SizeColumns() const;

    // The list's own copies, since it is painted while the dialog reads anew. A row's data is its index here.
    std::vector<sCertInfo> m_records;
    Unique<HIMAGELIST, ImageList_Destroy> m_images;
};
