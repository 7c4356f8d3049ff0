#include "resource/CertificateDialog.h"
#include "base/RegistryKey.h"
#include "certificates/HvCertificateDialog.h"
#include "resource/Certificates.h"
#include "standins/common/Certificates.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/Meanwhile.h"

namespace
{
enum Column
{
    Subject,
    Issuer,
    ValidTo,
    Purposes,
    Provider,
};

// Works the dialog from its own thread, so every action has had its whole effect when it returns.
class CertificateDialog : public InstalledTest
{
protected:
    void GivenCertificates(const Values& certificates)
    {
        Scenario scenario = LoadScenario(L"new-user").Set(L"user", L"key", L"password");
        for (const auto& [subject, traits] : certificates)
        {
            scenario.Set(L"certificates", subject, traits);
        }
        Given(scenario);
    }

    // Both close the dialog when the user has not.
    int Pick(const std::function<void()>& user, const std::wstring& address = {}, LONG keyFlags = 0)
    {
        CHvCertificateDialog dialog(nullptr, m_picked, SecretString(Password()), keyFlags, address);
        return Run(dialog, user);
    }

    int Manage(const std::function<void()>& user)
    {
        CHvCertificateDialog dialog;
        return Run(dialog, user);
    }

    [[nodiscard]] CListCtrl& List() const
    {
        return dynamic_cast<CListCtrl&>(*CWnd::FromHandle(m_dialog->Item(IDC_CERT_LIST)));
    }

    [[nodiscard]] Texts Shown(Column column = Subject) const
    {
        Texts cells(List().GetItemCount());
        std::ranges::generate(cells, [&, row = 0]() mutable { return List().GetCellText(row++, column); });
        return cells;
    }

    void Select(const std::wstring& subject) const
    {
        const Texts subjects = Shown();
        ASSERT_EQ(std::ranges::count(subjects, subject), 1) << Narrow(subject);
        List().SelectRow(static_cast<int>(std::ranges::find(subjects, subject) - subjects.begin()));
    }

    void SortBy(Column column) const
    {
        NMLISTVIEW click{};
        click.hdr = {List().Handle(), IDC_CERT_LIST, LVN_COLUMNCLICK};
        click.iSubItem = column;
        m_dialog->Send(WM_NOTIFY, IDC_CERT_LIST, reinterpret_cast<LPARAM>(&click));
    }

    void Press(UINT key) const
    {
        MSG message{List().Handle(), WM_KEYDOWN, key, 1, 0, {}};
        std::ignore = CWnd::PreTranslate(message);
    }

    // Answers the texts of the message boxes that the click brought.
    Texts Click(int id, int answer = IDYES)
    {
        EXPECT_TRUE(IsEnabled(id)) << id;
        m_boxes.emplace(answer);
        SendMessageW(m_dialog->Item(id), BM_CLICK, 0, 0);
        return Messages();
    }

    [[nodiscard]] Texts Messages() const { return m_boxes->SeenTexts(); }
    [[nodiscard]] bool IsEnabled(int id) const { return IsWindowEnabled(m_dialog->Item(id)); }
    [[nodiscard]] std::wstring Picked() const { return m_picked ? m_picked.Name(CertName::Subject) : L""; }

    static testing::AssertionResult TellOf(const Texts& messages, HRESULT code)
    {
        return messages.size() == 1 ? Mentions(messages.front(), TextOfCode(code))
                                    : testing::AssertionFailure() << messages.size() << " messages";
    }

    CDialog* m_dialog = nullptr;

private:
    int Run(CDialog& dialog, const std::function<void()>& user)
    {
        m_dialog = &dialog;
        m_boxes.emplace();
        const Meanwhile meanwhile([&] { return IsWindowVisible(dialog.Handle()); },
                                  [&] {
                                      const ScopeExit close([&] { dialog.Post(WM_CLOSE); });
                                      user();
                                  });
        return dialog.DoModal();
    }

    Certificate m_picked;
    std::optional<MessageBoxes> m_boxes;
};
} // namespace

// --- Picking

TEST_F(CertificateDialog, TakesTheRowThatIsShownAlsoAfterSorting)
{
    GivenCertificates({{L"A", L"efs, client, to 400"}, {L"B", L"efs, to 900"}, {L"C", L"efs, to 60"}, {L"D", L"to 9"}});
    const int result = Pick([&] {
        EXPECT_EQ(Shown(), (Texts{L"A", L"B", L"C"}));
        EXPECT_EQ(Shown(Purposes).front(), L"Encrypting File System , Client Authentication");
        EXPECT_FALSE(IsEnabled(IDC_CERT_USE) || IsEnabled(IDC_CERT_VIEW) || IsEnabled(IDC_CERT_REQUEST));
        Press(VK_RETURN);
        EXPECT_EQ(Messages(), Texts{LoadText(IDS_CERT_NONE_SELECTED)});

        Select(L"A");
        EXPECT_TRUE(Mentions(m_dialog->GetItemText(IDC_CERT_DETAIL_LENGTH), L"1024"));
        SortBy(ValidTo);
        EXPECT_EQ(Shown(), (Texts{L"B", L"A", L"C"}));
        Press(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Picked(), L"A");
}

TEST_F(CertificateDialog, RefusesWhatIsNotValidAndAsksAboutWhatExpires)
{
    GivenCertificates({{L"Expired", L"efs, from -9, to -1"},
                       {L"Early", L"efs, from 1"},
                       {L"Damaged", L"efs"},
                       {L"Expiring", L"efs, to 5"}});
    SetPolicy(L"EFSCertificateExpirationWarningOccurrence", 5);
    Fault{.call = L"Certificate.ValidFromDate Damaged"}.Arm();
    const int result = Pick([&] {
        for (const wchar_t* subject : {L"Expired", L"Early", L"Damaged"})
        {
            Select(subject);
            EXPECT_EQ(Click(IDC_CERT_USE), Texts{LoadText(IDS_CERTIFICATE_NOT_VALID)}) << Narrow(subject);
        }
        Select(L"Expiring");
        EXPECT_EQ(Click(IDC_CERT_USE, IDNO), Texts{LoadText(IDS_CERTIFICATE_EXPIRING_QUESTION)});
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Picked(), L"");
}

TEST_F(CertificateDialog, ListsOnlyTheCertificatesOfTheAddress)
{
    GivenCertificates({{L"Mine", L"email, address Robin@Example.com"},
                       {L"Theirs", L"email, address sam@example.com"},
                       {L"Files", L"efs, address robin@example.com"}});
    // The first walk is that of the certificates in use, which the dialog can do without.
    Fault{.call = L"Certificates._NewEnum"}.Arm();
    Pick(
        [&] {
            EXPECT_EQ(Shown(), Texts{L"Mine"});
            EXPECT_EQ(Messages(), Texts{});
        },
        L"robin@example.com");
}

TEST_F(CertificateDialog, OpensQuietlyForAUserWhoHasNeverHadACertificate)
{
    GivenCertificates({});
    Fault{.call = L"CertStore.GetCertificates", .fromThenOn = true, .result = kNoCertificatesYet}.Arm();
    const int result = Pick([&] {
        EXPECT_EQ(Messages(), Texts{});
        EXPECT_EQ(Shown(), Texts{});
        Fault::Disarm();
        EXPECT_EQ(Click(IDC_CERT_CREATE), Texts{});
        EXPECT_EQ(Shown().size(), 1U);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// --- Bad input

TEST_F(CertificateDialog, LeavesOutAFailingCertificateWithoutShiftingOthers)
{
    GivenCertificates({{L"A", L"efs, issuer a"}, {L"B", L"efs, issuer b"}, {L"C", L"efs, issuer c"}});
    const std::pair<const wchar_t*, DWORD> faults[] = {
        {L"Thumbprint", 1}, {L"ExtendedKeyUsage", 1}, {L"GetInfo", 2}, {L"ValidToDate", 1}, {L"HasPrivateKey", 1}};
    for (const auto& [member, nth] : faults)
    {
        SCOPED_TRACE(Narrow(member));
        Fault{.call = Format(L"Certificate.%s B", member), .nth = nth}.Arm();
        const int result = Pick([&] {
            EXPECT_EQ(Shown(), (Texts{L"A", L"C"}));
            EXPECT_EQ(Shown(Issuer), (Texts{L"a", L"c"}));
            Select(L"C");
            Click(IDC_CERT_USE);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Picked(), L"C");
    }
}

TEST_F(CertificateDialog, ShowsWhatItReadOfACollectionWhoseWalkFails)
{
    GivenCertificates({{L"A", L"efs"}, {L"B", L"efs"}, {L"C", L"efs"}});
    Pick([] {});
    // The walk of the user's certificates comes last, and its last two steps bring C and the end.
    const auto steps = static_cast<DWORD>(Calls({L"Enumerator.Next"}).size());
    Fault{.call = L"Enumerator.Next", .nth = steps - 1}.Arm();
    Pick([&] {
        EXPECT_EQ(Shown(), (Texts{L"A", L"B"}));
        EXPECT_EQ(Messages(), Texts{});
    });
    EXPECT_TRUE(Fault::WasMet());
}

TEST_F(CertificateDialog, ListsTheOthersBesideACertificateThatCannotBeDecoded)
{
    GivenCertificates({{L"A", L"efs"}, {L"B", L"efs, undecodable"}, {L"C", L"efs"}});
    const int result = Pick([&] {
        EXPECT_EQ(Shown(), (Texts{L"A", L"C"}));
        EXPECT_EQ(Messages(), Texts{});
        Select(L"C");
        Click(IDC_CERT_USE);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Picked(), L"C");
}

TEST_F(CertificateDialog, ShowsOddNamesInTheirOwnRows)
{
    const Texts names{L"", std::wstring(3000, L'W'), L"Ελένη 王芳 & <HV> %s"};
    GivenCertificates({{names[0], L"efs, issuer a"}, {names[1], L"efs, issuer b"}, {names[2], L"efs, issuer c"}});
    Pick([&] {
        EXPECT_EQ(Shown(), names);
        EXPECT_EQ(Shown(Issuer), (Texts{L"a", L"b", L"c"}));
        Select(names[2]);
        Click(IDC_CERT_USE);
    });
    EXPECT_EQ(Picked(), names[2]);
}

TEST_F(CertificateDialog, LeavesDetailsEmptyThatCannotBeRead)
{
    GivenCertificates({{L"A", L"efs"}, {L"B", L"efs"}});
    Fault{.call = L"Certificate.PublicKey B"}.Arm();
    Pick([&] {
        Select(L"A");
        Select(L"B");
        EXPECT_TRUE(Mentions(m_dialog->GetItemText(IDC_CERT_DETAIL_PROVIDER), KeyProviderName::Tpm));
        EXPECT_EQ(m_dialog->GetItemText(IDC_CERT_DETAIL_LENGTH), LoadText(IDS_CERT_DETAIL_LENGTH) + L' ');
        EXPECT_EQ(m_dialog->GetItemText(IDC_CERT_DETAIL_MIGRATABLE), LoadText(IDS_CERT_DETAIL_MIGRATABLE) + L' ');
        EXPECT_TRUE(IsEnabled(IDC_CERT_USE));
    });
}

TEST_F(CertificateDialog, TellsOfMissingKeyContainersOnlyOnce)
{
    GivenCertificates({{L"A", L"efs"}, {L"B", L"efs"}});
    Fault{.call = L"CertOps.GetCertificateProperty", .fromThenOn = true, .result = NTE_KEYSET_NOT_DEF}.Arm();
    Pick([&] {
        EXPECT_TRUE(TellOf(Messages(), NTE_KEYSET_NOT_DEF));
        EXPECT_EQ(Shown(), (Texts{L"A", L"B"}));
    });
}

TEST_F(CertificateDialog, OffersNoNewCertificateUntilTheChipIsReady)
{
    GivenCertificates({});
    ProviderStore().Set(ProviderKey::Property(PlatformProperty::TpmState), std::to_wstring(TpmState::Disabled));
    Pick([&] {
        EXPECT_EQ(Messages(), Texts{LoadText(IDS_CERT_TPM_DISABLED)});
        EXPECT_FALSE(IsEnabled(IDC_CERT_CREATE) || IsEnabled(IDC_CERT_IMPORT));
        ProviderStore().Set(ProviderKey::Property(PlatformProperty::TpmState), std::to_wstring(TpmState::Ready));
        Press(VK_F5);
        EXPECT_TRUE(IsEnabled(IDC_CERT_CREATE) && IsEnabled(IDC_CERT_IMPORT));
    });
}

// --- Actions

TEST_F(CertificateDialog, CreatesNothingWhenAStepFailsOrIsCancelled)
{
    GivenCertificates({{L"A", L"efs"}});
    const std::tuple<const wchar_t*, HRESULT, const wchar_t*> cases[] = {
        {L"Root.BeginTransaction", E_ACCESSDENIED, nullptr},
        {L"CertStore.CreateCertificate", E_ACCESSDENIED, L"Root.RollbackTransaction"},
        {L"CertStore.CreateCertificate", kCancelled, L"Root.CommitTransaction"},
        {L"Root.CommitTransaction", E_ACCESSDENIED, L"Root.RollbackTransaction"},
    };
    Pick([&] {
        for (const auto& [call, code, end] : cases)
        {
            SCOPED_TRACE(Narrow(call));
            Fault{.call = call, .result = code}.Arm();
            const Texts messages = Click(IDC_CERT_CREATE);
            EXPECT_TRUE(code == kCancelled ? messages.empty() : TellOf(messages, code));
            EXPECT_TRUE(!end || Calls({L"Root."}).back() == end);
            EXPECT_EQ(Shown(), Texts{L"A"});
        }
    });
    EXPECT_EQ(ListCertificates(ProviderStore().Read()).size(), 1U);
    EXPECT_TRUE(LeftNothingOpen());
}

TEST_F(CertificateDialog, ImportsOnlyWhenAllowedAndTellsOfAMissingWizard)
{
    GivenCertificates({});
    SetMachineValue(kProductKey, L"C_HvPKCS12ImportWizard", L"C:\\missing.exe");
    Pick([&] { EXPECT_EQ(Click(IDC_CERT_IMPORT), Texts{FormatText(IDS_COMMAND_FAILED, L"C:\\missing.exe")}); });
    SetPolicy(L"AllowKeyImportForUser", 0);
    Pick([&] { EXPECT_FALSE(IsEnabled(IDC_CERT_IMPORT)); });
}

// --- Managing

TEST_F(CertificateDialog, ManagesAllCertificatesByPurposeAndPlace)
{
    GivenCertificates({{L"Plain", L"to 9"}, {L"Token", L"client, token"}, {L"Other", L"efs, other-provider"}});
    const int result = Manage([&] {
        EXPECT_EQ(Shown(), (Texts{L"Plain", L"Token"}));
        EXPECT_EQ(Shown(Provider), (Texts{KeyProviderName::Tpm, KeyProviderName::Token}));
        Click(IDC_CERT_SHOW_OTHERS);
        EXPECT_EQ(Shown(), (Texts{L"Plain", L"Token", L"Other"}));

        // Without the log-in, the token's public certificates stay.
        Fault{.call = L"CertOps.GetCertificatesFor 3", .result = kCancelled}.Arm();
        EXPECT_EQ(Click(IDC_CERT_TOKEN_LOG_IN), Texts{});
        EXPECT_FALSE(m_dialog->IsChecked(IDC_CERT_TOKEN_LOG_IN));
        EXPECT_EQ(Shown(), (Texts{L"Plain", L"Token", L"Other"}));
        // A refresh that is refused the log-in clears the box as well.
        EXPECT_EQ(Click(IDC_CERT_TOKEN_LOG_IN), Texts{});
        EXPECT_TRUE(m_dialog->IsChecked(IDC_CERT_TOKEN_LOG_IN));
        Fault{.call = L"CertOps.GetCertificatesFor 3", .result = kCancelled}.Arm();
        Press(VK_F5);
        EXPECT_FALSE(m_dialog->IsChecked(IDC_CERT_TOKEN_LOG_IN));
        EXPECT_EQ(Shown(), (Texts{L"Plain", L"Token", L"Other"}));

        SendMessageW(m_dialog->Item(IDC_CERT_FILTER), WM_KEYDOWN, VK_DOWN, 1);
        EXPECT_EQ(Shown(), Texts{L"Other"});
        Select(L"Other");
        UpdateWindow(List().Handle());
        SavePicture(m_dialog->Handle(), L"management");
        EXPECT_EQ(Click(IDC_CERT_PROTECT), Texts{LoadText(IDS_CERT_PROTECT_QUESTION)});
        EXPECT_EQ(Shown(Provider), Texts{KeyProviderName::Tpm});
        Press(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CertificateNamed(ProviderStore().Read(), L"Other").keeper, KeyKeeper::Tpm);
}

// The message that a key container is missing switches off further ones about it, but not those about an operation.
TEST_F(CertificateDialog, TellsOfAFailedOperationAfterAMissingKeyContainer)
{
    GivenCertificates({{L"Spare", L"efs"}, {L"Other", L"efs, other-provider"}});
    const std::pair<int, const wchar_t*> operations[] = {{IDC_CERT_DELETE, L"CertOps.DeleteCertificate"},
                                                         {IDC_CERT_PROTECT, L"CertOps.ProtectPrivateKey"}};
    Manage([&] {
        Click(IDC_CERT_SHOW_OTHERS);
        for (const auto& [id, call] : operations)
        {
            SCOPED_TRACE(Narrow(call));
            Fault{.call = L"CertOps.GetCertificateProperty 5", .result = NTE_KEYSET_NOT_DEF}.Arm();
            Select(id == IDC_CERT_DELETE ? L"Spare" : L"Other");
            Fault{.call = call, .result = E_ACCESSDENIED}.Arm();
            const Texts messages = Click(id);
            ASSERT_EQ(messages.size(), 2U);
            EXPECT_TRUE(Mentions(messages.back(), TextOfCode(E_ACCESSDENIED)));
        }
    });
    EXPECT_EQ(ListCertificates(ProviderStore().Read()).size(), 2U);
}

TEST_F(CertificateDialog, DeletesOnlyWhatTheUserConfirms)
{
    GivenCertificates({{L"Current", L"efs, current"}, {L"Spare", L"efs"}, {L"Used", L"efs, encrypts"}});
    const std::wstring question = LoadText(IDS_CERT_DELETE_QUESTION);
    Manage([&] {
        Select(L"Current");
        EXPECT_FALSE(IsEnabled(IDC_CERT_DELETE));
        Select(L"Spare");
        EXPECT_EQ(Click(IDC_CERT_DELETE, IDNO), Texts{question});
        Fault{.call = L"CertOps.DeleteCertificate", .result = E_ACCESSDENIED}.Arm();
        EXPECT_TRUE(Mentions(Click(IDC_CERT_DELETE).back(), TextOfCode(E_ACCESSDENIED)));
        EXPECT_EQ(Shown(), (Texts{L"Current", L"Spare", L"Used"}));

        Select(L"Used");
        SortBy(Subject);
        EXPECT_EQ(Click(IDC_CERT_DELETE), (Texts{question, LoadText(IDS_CERT_DELETE_USED_QUESTION)}));
        EXPECT_EQ(Shown(), (Texts{L"Current", L"Spare"}));
        Select(L"Spare");
        EXPECT_EQ(Click(IDC_CERT_DELETE), Texts{question});
        EXPECT_EQ(Shown(), Texts{L"Current"});
    });
    EXPECT_EQ(ListCertificates(ProviderStore().Read()).size(), 1U);
    EXPECT_TRUE(LeftNothingOpen());
}
