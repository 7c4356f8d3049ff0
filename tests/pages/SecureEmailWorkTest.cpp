// The list of the user's e-mail configurations, and the six things that can be done to them, without their pages.
#include "certificates/EmailRows.h"
#include "pages/ConfigureSecureEmail.h"
#include "platform/provider/MgtPrvTransaction.h"
#include "standins/common/Mail.h"
#include "tests/support/MailState.h"

using enum EmailMode;
using enum CertificatePlan;

namespace
{
// The rows of MailUser.
enum Row
{
    Office,
    Sales,
    Support,
    Club,
    Missing,
    NoRow,
};

struct Decision
{
    EmailMode mode;
    Row row;
    CertificatePlan plan = Keep; // UseExisting: the certificate Spare
    bool publish = false;
    bool isDefault = false;
    std::wstring name{};
    std::wstring address{};
};

class SecureEmailWork : public InstalledTest
{
protected:
    SecureEmailWork() { StartOver(); }

    void StartOver(const Scenario& scenario = MailUser())
    {
        m_data.reset();
        Given(scenario);
        Connect();
    }

    void Connect()
    {
        m_data.emplace().SetMode(MgtPrvMode::NotSet);
        m_data->SetPassword(SecretString(Password()));
    }

    CSecureEmailConfigInfo& Decide(const Decision& decision)
    {
        const auto config = decision.row == NoRow ? std::make_shared<CSecureEmailConfigInfo>()
                                                  : ReadEmailRows(*m_data).at(decision.row).config;
        config->SetMode(decision.mode);
        config->SetCertificateState(decision.plan);
        config->publish = decision.publish;
        config->isDefault = decision.isDefault;
        config->name = decision.name;
        config->address = decision.address;

        Variant list;
        EXPECT_TRUE(m_data->GetSecureMailProperty(MailProperty::AvailableCertificates, list, nullptr, true));
        config->SetNewCertificate(CertificateCollection(list.AsObject()).All().back());
        m_data->SetEmailConfig(config);
        ClearJournal();
        return *config;
    }

    // Keeps what the confirmation page keeps when another feature has succeeded: all but work that stopped half-way.
    EmailOutcome CarryOut()
    {
        CMgtPrvTransaction transaction(*m_data);
        EXPECT_TRUE(transaction.Begin(TransactionKind::UserSetup));
        const EmailOutcome outcome = ConfigureSecureEmail(*m_data);
        EXPECT_TRUE(outcome == EmailOutcome::FailedHalfWay ? transaction.Rollback(true) : transaction.Commit());
        return outcome;
    }

    bool Succeeds() { return CarryOut() == EmailOutcome::Done && !m_data->HasErrors(); }

    const std::wstring m_office = L"Office, robin@example.com, Office, Office, 5";
    const std::wstring m_old = L"Old, , Office, Office, 4";
    const std::wstring m_sales = L"Sales, team@example.com, Shared, Shared, 4";
    const std::wstring m_support = L"Support, team@example.com, Shared, Shared, 4";
    const Texts m_settings{m_office, m_old, m_sales, m_support};
    const Texts m_assigned{L"Club", L"DEAD", L"Office", L"Shared"};

    std::optional<CData> m_data;
};
} // namespace

TEST_F(SecureEmailWork, ListsSettingsThenOtherCertificatesThenMissingOnes)
{
    StartOver(MailUser()
                  .Set(L"provider", L"property.17", L"6")
                  .Set(L"certificates", L"Office", L"email, address robin@example.com, from -300, to 3")
                  .Set(L"mail", L"assigned", L"Office, Shared, Club, Spare, DEAD, GONE")
                  .Set(L"mail-settings", L"Sales", L"team@example.com, Spare, Shared")
                  .Set(L"mail-settings", L"Support", L"team@example.com, GONE, GONE"));
    ASSERT_EQ(m_data->FreshProperty(PlatformProperty::SecureEmailState), FeatureState::Configured);

    Texts lines;
    for (const auto& [config, kind, state] : ReadEmailRows(*m_data))
    {
        const Certificate& current = config->GetCurrentCertificate();
        lines.push_back(Format(L"%s|%s|%s|%s|%d", config->GetEmailAddress(), kind, state,
                               current ? current.Name(CertName::Subject) : config->listedThumbprint,
                               config->isDefault));
    }
    EXPECT_EQ(lines, (Texts{L"robin@example.com|Settings: Office|Certificate expires soon|Office|1",
                            L"team@example.com|Settings: Sales|Two different certificates|Shared|0",
                            L"team@example.com|Settings: Support|Certificate not found||0",
                            L"treasurer@club.example|Certificate only|Certificate is valid|Club|0",
                            L"(unknown)|Certificate only|Certificate not found|DEAD|0"}));
    EXPECT_FALSE(m_data->HasErrors());
    EXPECT_TRUE(m_data->GetSMIMESettings());
    EXPECT_EQ(Calls({L"Mail.GetValue 0"}).size(), 1U);
}

TEST_F(SecureEmailWork, TakesNoHalfReadCollectionForTheWholeOne)
{
    for (const Fault& fault :
         {Fault{L"Mail.GetValue 0"}, Fault{L"MailSettings.GetEnumerator"}, Fault{.call = L"Enumerator.Next", .nth = 4}})
    {
        SCOPED_TRACE(Narrow(fault.call));
        Connect();
        fault.Arm();
        EXPECT_TRUE(ReadEmailRows(*m_data).empty());
        EXPECT_EQ(m_data->GetErrors().size(), 1U);
        EXPECT_EQ(m_data->GetSMIMESettings()->GetCount(), m_settings.size()) << "a later call tries again";
    }
}

TEST_F(SecureEmailWork, LeavesTheProviderAsEachModeAsks)
{
    const std::wstring robin = L"robin@example.com";
    const struct
    {
        const char* story;
        Decision decision;
        Texts settings;
        Texts assigned;
        Texts published{L"Office"};
    } cases[] = {
        {"new settings without a certificate",
         {NewSettings, NoRow, Keep, false, false, L"Home", robin},
         {m_office, m_old, m_sales, m_support, L"Home, robin@example.com, , , 4"},
         m_assigned},
        {"new default settings take that mark from all others",
         {NewSettings, NoRow, UseExisting, true, true, L"Home", robin},
         {L"Office, robin@example.com, Office, Office, 0", L"Old, , Office, Office, 0",
          L"Sales, team@example.com, Shared, Shared, 0", L"Support, team@example.com, Shared, Shared, 0",
          L"Home, robin@example.com, Spare, Spare, 5"},
         {L"Club", L"DEAD", L"Office", L"Shared", L"Spare"},
         {L"Office", L"Spare"}},
        {"a new certificate for an address",
         {NewAddress, NoRow, Create, true, false, L"", L"x@y.example"},
         m_settings,
         {L"Club", L"DEAD", L"Office", L"Shared", L"x@y.example"},
         {L"Office", L"x@y.example"}},
        {"the only user of a certificate gives it up",
         {ChangeSettings, Office, UseExisting, false, false, L"Desk"},
         {L"Desk, robin@example.com, Spare, Spare, 4", m_old, m_sales, m_support},
         {L"Club", L"DEAD", L"Shared", L"Spare"},
         {}},
        {"one of two users gives it up",
         {ChangeSettings, Sales, Create},
         {m_office, m_old, L"Sales, team@example.com, team@example.com, team@example.com, 4", m_support},
         {L"Club", L"DEAD", L"Office", L"Shared", L"team@example.com"}},
        {"settings keep their certificate and publish it",
         {ChangeSettings, Sales, Keep, true},
         m_settings,
         m_assigned,
         {L"Office", L"Shared"}},
        {"an address gets another certificate",
         {ChangeAddress, Club, Create},
         m_settings,
         {L"DEAD", L"Office", L"Shared", L"treasurer@club.example"}},
        {"a missing certificate is replaced",
         {ChangeAddress, Missing, UseExisting},
         m_settings,
         {L"Club", L"Office", L"Shared", L"Spare"}},
        {"an address keeps its certificate and publishes it",
         {ChangeAddress, Club, Keep, true},
         m_settings,
         m_assigned,
         {L"Club", L"Office"}},
        {"the only user is deleted",
         {DeleteSettings, Office},
         {m_old, m_sales, m_support},
         {L"Club", L"DEAD", L"Shared"},
         {}},
        {"one of two users is deleted", {DeleteSettings, Support}, {m_office, m_old, m_sales}, m_assigned},
        {"an address is given up", {DeleteAddress, Club}, m_settings, {L"DEAD", L"Office", L"Shared"}},
        {"a missing certificate is given up", {DeleteAddress, Missing}, m_settings, {L"Club", L"Office", L"Shared"}},
        {"there is nothing to give up", {DeleteAddress, NoRow}, m_settings, m_assigned},
    };

    const Values before = ProviderStore().Read();
    for (const auto& [story, decision, settings, assigned, published] : cases)
    {
        SCOPED_TRACE(story);
        ProviderStore().Update([&](Values& state) { state = before; });
        Connect();
        Decide(decision);
        EXPECT_TRUE(Succeeds());
        EXPECT_EQ(SavedMailSettings(), settings);
        EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), assigned);
        EXPECT_EQ(MailSubjects(MailUsage::Publish), published);
    }
}

// Whatever step fails, what is kept is the e-mail as it was: a failure before the first change, or one that the work
// could take back itself, is told as one that changed nothing, and any other as one that the transaction must take
// back.
TEST_F(SecureEmailWork, KeepsNothingOfAModeInWhichAStepFails)
{
    const Decision create{NewSettings, NoRow, UseExisting, true, true, L"Home", L"robin@example.com"};
    const Decision change{ChangeSettings, Office, UseExisting, true, true, L"Desk"};
    const Decision renew{ChangeSettings, Office, Create, true};
    const Decision remove{DeleteSettings, Sales};
    const Decision rebind{ChangeAddress, Club, UseExisting, true};
    const Decision recreate{ChangeAddress, Club, Create, true};
    const bool halfWay = true;
    const struct
    {
        Decision decision;
        Fault fault;
        bool halfWay = false;
    } cases[] = {
        {create, {L"MailSettings.AddRecord"}},
        {create, {L"Mail.AssignCertificate 1"}},
        // The existing certificate that the work took up is released again.
        {create, {L"Mail.AssignCertificate 2"}},
        {create, {L"MailSettings.SetValue 1"}},
        {create, {L"MailSettings.SetValue 2"}},
        {create, {L"MailSettings.SetValue 4"}},
        {create, {L"Mail.SaveSettings"}},
        {{NewSettings, NoRow, Keep, false, false, L"Home", L"a@b.c"}, {L"Mail.SaveSettings"}},
        {{NewSettings, NoRow, Create, false, false, L"Home", L"a@b.c"}, {L"Mail.CreateCertificate"}},
        {{NewSettings, NoRow, Create, false, false, L"Home", L"a@b.c"}, {L"Mail.AssignCertificate 1"}},
        {{NewAddress, NoRow, Create}, {.call = L"Mail.CreateCertificate", .result = S_OK}, halfWay},
        {{NewAddress, NoRow, UseExisting, true}, {L"Mail.AssignCertificate 2"}},
        {change, {L"Mail.AssignCertificate 1"}},
        {change, {L"Mail.AssignCertificate 2"}},
        {change, {L"Certificate.Thumbprint"}},
        {change, {L"MailSettings.SetValue 1"}},
        {change, {L"Mail.SaveSettings"}},
        {renew, {L"Mail.CreateCertificate"}},
        {renew, {L"Mail.AssignCertificate 2"}},
        {renew, {L"Mail.SaveSettings"}},
        // A certificate in use for one usage cannot be released from the other alone.
        {{ChangeSettings, Sales, Keep, true}, {L"Mail.SaveSettings"}, halfWay},
        {rebind, {L"Mail.AssignCertificate 1"}},
        {rebind, {L"Mail.AssignCertificate 2"}},
        {rebind, {L"Mail.ReleaseCertificate"}},
        {recreate, {L"Mail.CreateCertificate"}},
        {recreate, {L"Mail.AssignCertificate 2"}},
        {recreate, {L"Mail.ReleaseCertificate"}},
        {recreate, {.call = L"Mail.ReleaseCertificate", .fromThenOn = true}, halfWay},
        {{ChangeAddress, Missing, UseExisting}, {L"Mail.ReleaseCertificate"}},
        {remove, {L"MailSettings.SetValue 0"}},
        {remove, {L"MailSettings.SetValue 3"}},
        {{DeleteSettings, Office}, {L"Mail.SaveSettings"}},
        {{DeleteAddress, Club}, {L"Mail.ReleaseCertificate"}},
    };

    const Values before = ProviderStore().Read();
    const Texts kept = KeptMail();
    for (const auto& [decision, fault, isHalfWay] : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(decision.mode) << ", plan "
                                        << static_cast<int>(decision.plan) << ", " << Narrow(fault.call));
        ProviderStore().Update([&](Values& state) { state = before; });
        Connect();
        Decide(decision);
        fault.Arm();
        EXPECT_EQ(CarryOut(), isHalfWay ? EmailOutcome::FailedHalfWay : EmailOutcome::Failed);
        EXPECT_TRUE(Fault::WasMet() && m_data->HasErrors());
        EXPECT_EQ(KeptMail(), kept);
    }
}

// Once the settings are saved, a certificate that stays assigned for nothing harms nobody.
TEST_F(SecureEmailWork, ChangedSettingsStayWhenTheirOldCertificateCannotBeReleased)
{
    const struct
    {
        Decision decision;
        Texts settings;
    } cases[] = {
        {{ChangeSettings, Office, UseExisting, false, false, L"Desk"},
         {L"Desk, robin@example.com, Spare, Spare, 4", m_old, m_sales, m_support}},
        {{DeleteSettings, Office}, {m_old, m_sales, m_support}},
    };
    const Values before = ProviderStore().Read();
    for (const auto& [decision, settings] : cases)
    {
        SCOPED_TRACE(static_cast<int>(decision.mode));
        ProviderStore().Update([&](Values& state) { state = before; });
        Connect();
        Decide(decision);
        Fault{.call = L"Mail.ReleaseCertificate", .fromThenOn = true}.Arm();
        EXPECT_TRUE(Succeeds());
        EXPECT_TRUE(Fault::WasMet());
        EXPECT_EQ(SavedMailSettings(), settings);
        EXPECT_EQ(std::ranges::count(MailSubjects(MailUsage::SignAndEncrypt), L"Office"), 1);
    }
}

// Picking the certificate in use again leaves it in use.
TEST_F(SecureEmailWork, KeepsACertificateThatIsPickedAgain)
{
    for (const Row row : {Office, Club})
    {
        SCOPED_TRACE(row);
        StartOver();
        const bool isOffice = row == Office;
        CSecureEmailConfigInfo& config =
            Decide({isOffice ? ChangeSettings : ChangeAddress, row, UseExisting, isOffice, isOffice});
        config.SetNewCertificate(config.GetCurrentCertificate());
        EXPECT_TRUE(Succeeds());
        EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), m_assigned);
        EXPECT_EQ(MailSubjects(MailUsage::Publish), Texts{L"Office"});
    }
}

// The provider answers with whatever integer type it likes, and takes a number back only in that type. Bits that the
// wizard does not know stay as they were.
TEST_F(SecureEmailWork, TakesTheSettingsNumbersInAnyTypeOfInteger)
{
    // A flag of another program's, which the work must keep; in 32 bits, the highest of them too.
    constexpr LONG kForeignFlag = 8;
    constexpr auto kHighestFlag = static_cast<LONG>(0x80000000U);
    const struct
    {
        VARTYPE type;
        LONG foreignFlags;
    } cases[] = {
        {VT_I4, kForeignFlag},
        {VT_UI4, kForeignFlag},
        {VT_I2, kForeignFlag},
        {VT_UI2, kForeignFlag},
        {VT_INT, kForeignFlag},
        {VT_UINT, kForeignFlag},
        {VT_I4, kHighestFlag | kForeignFlag},
        {VT_UI4, kHighestFlag | kForeignFlag},
        {VT_INT, kHighestFlag | kForeignFlag},
        {VT_UINT, kHighestFlag | kForeignFlag},
    };
    for (const auto& [type, foreignFlags] : cases)
    {
        SCOPED_TRACE(Format(L"type %d, flags 0x%X", type, foreignFlags));
        StartOver(MailUser()
                      .Set(L"provider", ProviderKey::NumberType, std::to_wstring(type))
                      .Set(L"mail-settings", L"Sales", L"team@example.com, Spare, Shared"));
        ProviderStore().Update([&](Values& state) {
            std::vector<MailSettings> settings = ReadMailSettings(state);
            settings.at(Office).flags |= foreignFlags & kHighestFlag;
            settings.at(2).flags |= foreignFlags;
            WriteMailSettings(state, settings);
        });
        Connect();

        const auto rows = ReadEmailRows(*m_data);
        EXPECT_TRUE(rows.at(Office).config->isDefault);
        EXPECT_EQ(rows.at(Sales).state, L"Two different certificates");
        Decide({NewSettings, NoRow, Keep, false, true, L"Home", L"robin@example.com"});
        EXPECT_TRUE(Succeeds());
        EXPECT_EQ(
            SavedMailSettings(),
            (Texts{Format(L"Office, robin@example.com, Office, Office, %d", foreignFlags & kHighestFlag),
                   L"Old, , Office, Office, 0", Format(L"Sales, team@example.com, Spare, Shared, %d", foreignFlags),
                   L"Support, team@example.com, Shared, Shared, 0", L"Home, robin@example.com, , , 5"}));
    }
}

TEST_F(SecureEmailWork, NeverReleasesACertificateThatOtherSettingsUse)
{
    // Whichever read fails, the second user of the certificate must not be overlooked.
    for (DWORD nth = 1; nth == 1 || Fault::WasMet(); ++nth)
    {
        Fault::Disarm();
        Connect();
        Decide({DeleteSettings, Sales});
        Fault{.call = L"MailSettings.GetValue", .nth = nth}.Arm();
        const bool succeeded = CarryOut() == EmailOutcome::Done;
        EXPECT_NE(succeeded, Fault::WasMet());
        ASSERT_EQ(MailSubjects(MailUsage::SignAndEncrypt), m_assigned) << "read " << nth;
    }

    // Settings without an address are not the one user that is counted.
    StartOver();
    const auto old = std::make_shared<CSMIMESettingItem>();
    ASSERT_TRUE(m_data->GetSMIMESettings()->GetItem(1, *old));
    Decide({DeleteSettings, NoRow}).SetSettingsItem(old);
    EXPECT_TRUE(Succeeds());
    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), m_assigned);
}

TEST_F(SecureEmailWork, RefusesARecordThatLacksWhatItsModeNeeds)
{
    EXPECT_EQ(CarryOut(), EmailOutcome::Failed) << "there is no record";
    Decide({Undecided, Office});
    EXPECT_EQ(CarryOut(), EmailOutcome::Failed);
    EXPECT_FALSE(m_data->HasErrors());
    EXPECT_EQ(Calls({L"Mail"}), Texts());

    for (const EmailMode mode : {NewSettings, ChangeSettings, DeleteSettings})
    {
        Connect();
        Decide({mode, NoRow, UseExisting});
        // The provider answers, but with no collection.
        Fault{.call = mode == NewSettings ? L"Mail.GetValue 0" : L"none", .result = S_OK}.Arm();
        EXPECT_EQ(CarryOut(), EmailOutcome::Failed);
        EXPECT_TRUE(m_data->HasErrors());
        EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), m_assigned);
    }

    // An address that is to get another certificate keeps its own when there is none.
    Connect();
    Decide({ChangeAddress, Club, UseExisting}).SetNewCertificate({});
    EXPECT_EQ(CarryOut(), EmailOutcome::Failed);
    EXPECT_TRUE(m_data->HasErrors());
    EXPECT_EQ(MailSubjects(MailUsage::SignAndEncrypt), m_assigned);
}
