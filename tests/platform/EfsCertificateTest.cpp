#include "com/ErrorCodes.h"
#include "platform/data/Data.h"
#include "platform/provider/MgtPrvTransaction.h"
#include "standins/common/Certificates.h"
#include "tests/support/Installation.h"

namespace
{
class EfsCertificates : public InstalledTest
{
protected:
    // A user with a key and just these certificates.
    void GivenCertificates(const Values& certificates, const wchar_t* commandLine = L"wizard")
    {
        m_data.reset();
        Scenario scenario = LoadScenario(L"new-user").Set(L"user", L"key", L"password");
        for (const auto& [subject, traits] : certificates)
        {
            scenario.Set(L"certificates", subject, traits);
        }
        Given(scenario);
        m_data.emplace().Init(CCmdLine(commandLine), TextModule());
    }

    CData& Data() { return *m_data; }

    Certificate Named(const std::wstring& subject)
    {
        CertificateCollection all;
        EXPECT_TRUE(Data().GetCertificates(CertCategory::All, all, nullptr, true));
        const std::vector<Certificate> list = all.All();
        const auto found = std::ranges::find(list, subject, SubjectOf);
        return found != list.end() ? *found : Certificate();
    }

    static std::wstring SubjectOf(const Certificate& certificate)
    {
        return certificate ? certificate.Name(CertName::Subject) : L"";
    }

    std::optional<CData> m_data;
};
} // namespace

TEST_F(EfsCertificates, AreReadByTheNamesOfTheirMembers)
{
    const std::wstring subject = L"\u0416\u0430\u043D\u043D\u0430, \u5C71\u7530";
    GivenCertificates({{subject, L"email, client, from -3, to 40, address a@example.org, issuer Some CA"},
                       {L"bare", L"no-signing, no-key"}});
    const Certificate full = Named(subject);
    EXPECT_EQ(full.Thumbprint(), CertificateNamed(ProviderStore().Read(), subject).thumbprint);
    EXPECT_EQ(full.Name(CertName::Issuer), L"Some CA");
    EXPECT_EQ(full.Name(CertName::SubjectEmail), L"a@example.org");
    EXPECT_EQ(DaysBetween(LocalNow(), full.ValidFrom()), -3);
    EXPECT_EQ(DaysBetween(LocalNow(), full.ValidTo()), 40);
    EXPECT_EQ(full.Purposes(), (Texts{KeyPurposeOid::SecureEmail, KeyPurposeOid::ClientAuthentication}));
    EXPECT_TRUE(full.CanSignAndEncrypt() && full.HasPrivateKey() && !full.KeyContainer().empty());
    EXPECT_EQ(full.KeyProvider(), KeyProviderName::Tpm);

    const Certificate bare = Named(L"bare");
    EXPECT_TRUE(bare.Purposes().empty() && !bare.CanSignAndEncrypt() && !bare.HasPrivateKey());
    EXPECT_EQ(ResultOf([&] { std::ignore = bare.KeyContainer(); }), NTE_NO_KEY) << "the object's own code";
    EXPECT_TRUE(IsSameCertificate(bare, Named(L"bare")));
    EXPECT_FALSE(IsSameCertificate(bare, full) || IsSameCertificate({}, {}));

    Fault{.call = L"Certificate.ValidToDate", .result = S_OK}.Arm();
    EXPECT_EQ(ResultOf([&] { std::ignore = bare.ValidTo(); }), DISP_E_TYPEMISMATCH) << "no answer is no date";
}

TEST_F(EfsCertificates, TellTheirNumbersInAnyTypeOfInteger)
{
    GivenCertificates({{L"mail", L"email, client"}, {L"bare", L"no-signing, no-key"}});
    const auto length = static_cast<LONG>(CertificateNamed(ProviderStore().Read(), L"mail").KeyLength());
    for (const VARTYPE type : {VT_UI4, VT_I4, VT_UI2, VT_I2, VT_UINT, VT_INT})
    {
        SCOPED_TRACE(type);
        ProviderStore().Set(ProviderKey::NumberType, std::to_wstring(type));
        CertificateCollection all;
        ASSERT_TRUE(Data().GetCertificates(CertCategory::All, all, nullptr, true));
        EXPECT_EQ(all.Count(), 2);
        const Certificate mail = Named(L"mail");
        EXPECT_EQ(mail.KeyLength(), length);
        EXPECT_EQ(mail.Purposes(), (Texts{KeyPurposeOid::SecureEmail, KeyPurposeOid::ClientAuthentication}));
    }
}

TEST_F(EfsCertificates, AreUsableOnlyWhileValidBeyondTheWarningPeriodAndWithTheirKey)
{
    const std::tuple<std::wstring, bool, LONG, bool> cases[] = {
        {L"to 15", false, -1, true},          {L"to 14", false, 14, false}, {L"to 0", false, 0, false},
        {L"from -9, to -1", true, -1, false}, {L"from 1", true, -1, false}, {L"no-key", false, -1, false},
    };
    Values certificates;
    for (const auto& row : cases)
    {
        certificates[std::get<0>(row)] = std::get<0>(row);
    }
    GivenCertificates(certificates);
    SetPolicy(L"EFSCertificateExpirationWarningOccurrence", 14);
    for (const auto& [traits, notValid, daysLeft, usable] : cases)
    {
        CertificateCheck check;
        EXPECT_EQ(Data().CheckEFSCertificateExpiry(Named(traits), &check), usable) << Narrow(traits);
        EXPECT_EQ(std::tuple(check.notValid, check.daysLeft), std::tuple(notValid, daysLeft)) << Narrow(traits);
    }

    SetPolicy(L"EFSCertificateExpirationWarningOccurrence", 0);
    EXPECT_TRUE(Data().CheckEFSCertificateExpiry(Named(L"to 0")));
    EXPECT_FALSE(Data().CheckEFSCertificateExpiry()) << "there is no current one";
    EXPECT_FALSE(Data().HasErrors());
}

TEST_F(EfsCertificates, TheOneThatLastsLongestIsProposed)
{
    GivenCertificates({{L"a", L"efs, to 100"}, {L"b", L"efs, to 200"}, {L"c", L"email, to 300"}, {L"d", L"to 400"}});
    HRESULT result = E_FAIL;
    EXPECT_EQ(SubjectOf(Data().GetEFSCertificates(&result)), L"b");
    EXPECT_EQ(result, S_OK);

    Fault{.call = L"Certificate.ValidToDate b"}.Arm();
    EXPECT_EQ(SubjectOf(Data().GetEFSCertificates(&result)), L"a");

    for (const auto& [failure, answer] :
         {std::pair{HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), S_OK}, {E_ABORT, E_ABORT}})
    {
        Fault{.call = L"CertStore.GetCertificates", .result = failure}.Arm();
        EXPECT_FALSE(Data().GetEFSCertificates(&result));
        EXPECT_EQ(result, answer);
    }
}

TEST_F(EfsCertificates, TheChosenOneIsKeptWhenItCanServe)
{
    const struct
    {
        const wchar_t* chosen;
        bool applied;
        const wchar_t* settledOn;
        bool useExisting;
    } cases[] = {
        {L"short", true, L"short", true},       {L"expiring", true, L"expiring", false},
        {L"expired", false, L"expired", false}, {L"", true, L"long", true},
        {L"mail", true, L"long", true},
    };
    GivenCertificates({{L"short", L"efs, to 100, current"},
                       {L"long", L"efs, to 200"},
                       {L"expiring", L"efs, to 3"},
                       {L"expired", L"efs, from -9, to -1"},
                       {L"mail", L"email, to 300"}});
    for (const auto& [chosen, applied, settledOn, useExisting] : cases)
    {
        SCOPED_TRACE(Narrow(chosen));
        Data().SetEFSCertificate(Named(chosen));
        EXPECT_EQ(Data().ApplyEFSCertificate(nullptr), applied);
        EXPECT_EQ(SubjectOf(Data().GetEFSCertificate()), settledOn);
        EXPECT_EQ(Data().IsUseExistingEFSCertificate(), useExisting);
        EXPECT_EQ(Data().GetEFSState(), settledOn != std::wstring(L"short"));
        EXPECT_FALSE(Data().IsCreateEFSCertificate());
    }

    GivenCertificates({{L"expired", L"efs, from -9, to -1"}});
    EXPECT_FALSE(Data().ApplyEFSCertificate(nullptr) || Data().GetEFSCertificate());
    EXPECT_TRUE(Data().IsCreateEFSCertificate());
}

// A user who has none yet needs a new one; certificates that cannot be read are a failure that the caller tells of.
TEST_F(EfsCertificates, TellWhenTheyCannotBeReadForTheChosenOne)
{
    GivenCertificates({{L"long", L"efs, to 200"}, {L"short", L"efs, to 100, current"}});
    const struct
    {
        Fault fault;
        HRESULT answer;
    } cases[] = {
        {{.call = L"CertStore.GetCertificates", .result = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)}, S_OK},
        {{.call = L"CertStore.GetCertificates", .result = E_ABORT}, E_ABORT},
        {{.call = L"Enumerator.Next"}, E_FAIL},
        // Not knowing whether the chosen one is fit, it takes no other in its place.
        {{.call = L"Certificate.Thumbprint short"}, E_FAIL},
        {{.call = L"Certificate.ExtendedKeyUsage short"}, E_FAIL},
    };
    for (const auto& [fault, answer] : cases)
    {
        SCOPED_TRACE(Narrow(fault.call));
        Data().SetEFSCertificate(Named(L"short"));
        fault.Arm();
        HRESULT result = E_UNEXPECTED;
        EXPECT_FALSE(Data().ApplyEFSCertificate(&result));
        EXPECT_EQ(result, answer);
        EXPECT_EQ(SubjectOf(Data().GetEFSCertificate()), L"short");
        EXPECT_FALSE(Data().HasErrors()) << "the caller tells of it";
    }
}

TEST_F(EfsCertificates, ANewOneNeedsThePasswordAndLastsOnlyWhenCommitted)
{
    GivenCertificates({});
    for (const bool commit : {false, true})
    {
        CMgtPrvTransaction transaction(Data());
        ASSERT_TRUE(transaction.Begin(TransactionKind::UserSetup));
        bool created = true;
        Data().SetPassword(SecretString(L"wrong"));
        EXPECT_FALSE(Data().CreateEFSCertificate(created, commit) || created);
        EXPECT_EQ(Data().GetErrors().back().GetErrorCode(), TssError::WrongSecret);

        Data().SetPassword(SecretString(Password()));
        ASSERT_TRUE(Data().CreateEFSCertificate(created, commit) && created);
        EXPECT_EQ(Data().GetEFSCertificate().KeyLength(), commit ? 2048 : 1024);
        EXPECT_TRUE(Data().SetEFSCertificateUsage(CertUsage::Current, true, nullptr));
        EXPECT_TRUE(commit ? transaction.Commit() : transaction.Rollback(true));
        EXPECT_EQ(Data().CheckEFSCertificateExpiry(), commit);
    }
    EXPECT_EQ(ListCertificates(ProviderStore().Read()).size(), 1U);
}
