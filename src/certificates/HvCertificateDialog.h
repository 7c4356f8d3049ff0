#pragma once

#include "certificates/CertListCtrl.h"
#include "platform/provider/MgtPrvWrapper.h"
#include "toolkit/Dialog.h"

#include <array>
#include <functional>
#include <set>

// Lists the user's certificates, to pick one or to manage them. Unlike the pages it acts at once, over a provider
// connection of its own: what it creates stays when the wizard is cancelled, and what fails in it does not fail the
// run.
class CHvCertificateDialog : public CDialog, private CMgtPrvWrapper
{
public:
    // Lets the user pick an EFS certificate or, with an address, one for that address. `certificate` is the current one
    // on the way in, and is written only when the user takes one. The password and the key flags are for creating one.
    CHvCertificateDialog(HWND parent, Certificate& certificate, SecretString password, LONG keyFlags,
                         std::wstring address = {});
    // Lets the user manage all certificates.
    explicit CHvCertificateDialog(HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, UINT code) override;
    Handled OnNotify(NMHDR& notification) override;
    bool PreTranslateMessage(MSG& message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnException(HRESULT code) override;

private:
    // While it lives the dialog takes no input, and what the user types or clicks meanwhile is dropped.
    class [[nodiscard]] Busy
    {
    public:
        explicit Busy(CHvCertificateDialog& dialog, bool showsWaitCursor = true);
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        ~Busy();

    private:
        CHvCertificateDialog& m_dialog;
        std::optional<CWaitCursor> m_cursor;
        HWND m_focus = GetFocus();
        bool m_wasBusy;
        bool m_isOutermost;
    };

    // The provider, the key's length, and whether it is protected, can be protected and can be moved.
    static constexpr size_t kDetailLineCount = 5;

    // What the dialog shows, and offers, for the selected certificate.
    struct Details
    {
        std::array<std::wstring, kDetailLineCount> texts;
        bool canProtect = false;
        bool canDelete = false;
    };

    // What a reading fetches anew. Only the management mode has a token, or other providers.
    struct Reading
    {
        bool own = true;
        bool logInToToken = false;
        bool others = false;
    };

    // One of the two confirmed operations of the management mode.
    struct Operation
    {
        UINT questionId;
        UINT usedQuestionId;
        HRESULT (CMgtPrvWrapper::*run)(IDispatch*, LONG, VARIANT_BOOL&, BSTR, LONG);
        HRESULT silentFailure = S_OK;
    };

    [[nodiscard]] bool IsManaging() const { return !m_picked; }
    [[nodiscard]] bool IsForMail() const { return !m_address.empty(); }
    [[nodiscard]] bool IsPlatformReady() const { return CachedProperty(PlatformProperty::TpmState) == TpmState::Ready; }

    // --- The window (HvCertificateDialog.cpp)

    void LoadSettings();
    void InitList();
    void ShowModeControls() const;
    void RefillList();
    void OnClickList(bool twice);
    [[nodiscard]] Details BuildDetails(const sCertInfo& info);
    void ShowDetails(const std::optional<Details>& details) const;
    void OnSelChangeFilter();
    void OnClickedUseCategory3();
    void OnClickedShowCategory4();
    void OnClickedUse();
    [[nodiscard]] bool ConfirmValidity(const Certificate& certificate);
    void OnClickedView();
    void OnHelp();

    [[nodiscard]] UINT TitleId() const;
    int ShowMessage(UINT textId, UINT type) const;
    [[nodiscard]] bool Confirm(UINT questionId) const;
    [[nodiscard]] static bool IsCancellation(HRESULT code);
    // Shows nothing when the user has cancelled in a dialog of the provider.
    void ShowFailure(HRESULT code) const;

    // --- Reading (HvCertificateDialogReading.cpp)

    [[nodiscard]] Variant GetPolicy(SettingId id);
    void FillInitialList();
    void ReadCertificatesInUse();
    // Brings the buttons up to date too.
    void ReadPlatformState();
    void ShowPlatformState(UINT unavailableId, UINT disabledId) const;
    // Clears the box of the log-in, or of the other providers' certificates, when that was asked for and refused.
    void ReadCertificates(const Reading& reading);
    [[nodiscard]] bool ReadOwnCertificates(bool logInToToken);
    void Reload();
    void ReloadAll();

    // Each shows its failure, and answers no collection then.
    [[nodiscard]] CertificateCollection ReadStoreCertificates(LONG category);
    [[nodiscard]] CertificateCollection ReadSecureMailCollection(LONG id);
    [[nodiscard]] bool ReadCategory(LONG category);

    void AddRows(LONG category, const CertificateCollection& collection);
    void ForEachOfAddress(const CertificateCollection& collection,
                          const std::function<void(const Certificate&)>& visit) const;
    [[nodiscard]] std::vector<CertRow> BuildRows(const wchar_t* purposeOid);

    [[nodiscard]] HRESULT GetCertProperty(const Certificate& certificate, LONG id, Variant& value, bool report = true);
    // Nothing when the provider does not answer with a truth value.
    [[nodiscard]] std::optional<bool> ReadCertFlag(const Certificate& certificate, LONG id);
    [[nodiscard]] KeyState ReadKeyState(const Certificate& certificate);

    // --- Actions (HvCertificateDialogActions.cpp)

    void OnClickedImport();
    void OnClickedRequest();
    void OnClickedCreate();
    [[nodiscard]] HRESULT CreateCertificate();
    void OnClickedProtect();
    void OnClickedDelete();
    void RunManageOperation(const Operation& operation, const std::function<bool(const Certificate&)>& isUsed);
    // Commits when `work` answers true, and otherwise rolls back. False, after a message, when the transaction itself
    // could not begin or be committed.
    [[nodiscard]] bool InTransaction(const std::function<bool()>& work);

    Certificate* m_picked = nullptr; // null in the management mode
    SecretString m_password;
    LONG m_keyFlags = 0;
    std::wstring m_address;

    std::wstring m_helpFile;
    std::wstring m_importWizard;
    std::wstring m_enrollmentUrl;

    CCertListCtrl m_list;
    size_t m_filter = 0;
    bool m_busy = false;

    // In upper case.
    std::wstring m_currentThumbprint;
    std::set<std::wstring> m_mailThumbprints;

    std::vector<sCertInfo> m_ownRecords;
    std::vector<sCertInfo> m_otherRecords; // kept while their check box is cleared
    DWORD m_stateLastSeen = 0;             // the TPM's, before the latest reading
    bool m_hasReadOnce = false;
    bool m_suppressErrors = false; // one message about a missing key container is enough
};
