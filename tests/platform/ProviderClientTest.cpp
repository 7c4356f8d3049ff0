#include "base/RegistryKey.h"
#include "com/ErrorCodes.h"
#include "platform/data/Data.h"
#include "platform/provider/DAMessageHelper.h"
#include "platform/provider/MgtPrvTransaction.h"
#include "resource/Common.h"
#include "resource/PlatformTexts.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"

namespace
{
class ProviderClient : public InstalledTest
{
protected:
    ProviderClient() : InstalledTest(L"password-user") { Connect(); }

    void Connect() { m_data.emplace().Init(CCmdLine(L"wizard"), TextModule()); }
    CData& Data() { return *m_data; }

    // What the user is told about a password, and whether they may try again.
    std::pair<std::wstring, bool> Try(const std::wstring& password)
    {
        HRESULT code = S_OK;
        Data().SetPassword(SecretString(password));
        if (Data().VerifyUserKeyPassword(&code, false))
        {
            return {L"accepted", true};
        }
        CDAMessageHelper helper(Data(), TextModule());
        std::wstring text;
        EXPECT_TRUE(helper.BuildAuthFailureText(SecretKind::Password, text, code, LineEnds::MessageBox));
        const bool again = helper.CheckLockoutState(code, text);
        return {text, again};
    }

    std::wstring Warning() { return CDAMessageHelper(Data(), nullptr).GetAttemptsWarningText(); }

    std::optional<CData> m_data;
};
} // namespace

TEST_F(ProviderClient, EachReportRuleQueuesWhatItSays)
{
    const struct
    {
        Report rule;
        size_t refusals;
        size_t others;
    } cases[] = {
        {Report::Always(), 1, 1},
        {Report::All(true), 1, 1},
        {Report::All(false), 0, 0},
        {Report::HResultOnly(false), 0, 1},
        {Report::NoneForHResult(true), 0, 1},
        {Report::NoneForHResult(false), 0, 0},
    };
    for (const auto& [rule, refusals, others] : cases)
    {
        CMgtPrvWrapper client;
        HRESULT result = S_OK;
        EXPECT_TRUE(client.Guarded(rule, &result, [] { return S_FALSE; }) && result == S_FALSE);
        EXPECT_TRUE(!client.Guarded(rule, &result, [] { return E_ABORT; }) && result == E_ABORT);
        EXPECT_EQ(client.GetErrors().size(), refusals);
        EXPECT_TRUE(!client.Guarded(rule, &result, [] { throw ComError(E_POINTER); }) && result == E_FAIL);
        EXPECT_TRUE(!client.Guarded(rule, &result, [] { throw 1; }) && result == E_FAIL);
        EXPECT_EQ(client.GetErrors().size(), refusals + 2 * others);
    }
}

TEST_F(ProviderClient, AFailedConnectionLeavesNoInterfaceToCall)
{
    Fault{.call = L"Root.GetInterface 5", .result = E_ABORT}.Arm();
    CMgtPrvWrapper client;
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.DeleteUserKey());
    ASSERT_EQ(client.GetErrors().size(), 2U);
    EXPECT_TRUE(client.GetErrors()[0].GetErrorCode() == E_ABORT &&
                client.GetErrors()[0].GetSource() == ErrorSourceProvider);
    EXPECT_TRUE(client.GetErrors()[1].GetErrorCode() == E_POINTER &&
                client.GetErrors()[1].GetSource() == ErrorSourceSystem);
}

TEST_F(ProviderClient, NothingLastsWithoutACommit)
{
    EXPECT_FALSE(Data().DeleteUserKey()) << "outside a transaction";
    const auto replaceKey = [&] {
        CMgtPrvTransaction transaction(Data());
        Data().SetPassword(SecretString(L"another one"));
        return transaction.Begin(TransactionKind::UserSetup) && Data().DeleteUserKey() && Data().CreateUserKey() &&
               transaction.Commit() && transaction.Commit();
    };

    Fault{.call = L"Root.CommitTransaction"}.Arm();
    EXPECT_FALSE(replaceKey());
    EXPECT_TRUE(KeyOpensWith(Password()));
    EXPECT_TRUE(replaceKey());
    EXPECT_TRUE(KeyOpensWith(L"another one"));
    EXPECT_EQ(Calls({L"Root.Commit", L"Root.Rollback"}),
              (Texts{L"Root.CommitTransaction -> 0x80004005", L"Root.RollbackTransaction", L"Root.CommitTransaction"}));
}

// As a real provider's can, a rollback may fail after it has written some of what the transaction did: all of it, here.
TEST_F(ProviderClient, ARollbackThatFailsHalfWayKeepsWhatTheTransactionDid)
{
    Fault{.call = L"Root.CommitTransaction", .rollbackKeeps = true}.Arm();
    {
        CMgtPrvTransaction transaction(Data());
        Data().SetPassword(SecretString(L"another one"));
        EXPECT_TRUE(transaction.Begin(TransactionKind::UserSetup) && Data().DeleteUserKey() && Data().CreateUserKey());
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_TRUE(KeyOpensWith(L"another one"));
    EXPECT_EQ(Calls({L"Root.Commit", L"Root.Rollback"}),
              (Texts{L"Root.CommitTransaction -> 0x80004005", L"Root.RollbackTransaction -> 0x80004005"}));
}

// A removal in a transaction of its own is committed by it, and outlasts the rollback of the client's transaction that
// was open around it; one that is not committed removes nothing.
TEST_F(ProviderClient, AKeyDeletedOnAConnectionOfItsOwnGoesWithItsCommitAlone)
{
    for (const bool committed : {true, false})
    {
        SCOPED_TRACE(committed ? "committed" : "rolled back");
        Given(GetScenario());
        Connect();
        {
            CMgtPrvTransaction outer(Data());
            ASSERT_TRUE(outer.Begin(TransactionKind::UserSetup));
            CMgtPrvTransaction removal(Data(), CMgtPrvTransaction::Connection::Own);
            EXPECT_TRUE(removal.Begin(TransactionKind::KeyRemoval) && removal.DeleteUserKey());
            EXPECT_TRUE(KeyOpensWith(Password())) << "nothing is committed yet";
            EXPECT_TRUE(committed ? removal.Commit() : removal.Rollback(true));
            EXPECT_TRUE(outer.Rollback(true));
        }
        EXPECT_EQ(UserHasKey(), !committed);
        EXPECT_FALSE(Data().HasErrors());
    }
}

TEST_F(ProviderClient, APolicyCountsInAnyTypeOfNumber)
{
    SetPolicy(L"UserPwdComplexityReqs", 1);
    SetPolicy(L"EnableStringentPasswordFieldSecurity", 1);
    for (const VARTYPE type : {VT_UI4, VT_I4, VT_UI2, VT_I2, VT_UINT, VT_INT})
    {
        SCOPED_TRACE(type);
        ProviderStore().Set(ProviderKey::NumberType, std::to_wstring(type));
        Connect();
        EXPECT_EQ(Data().GetPolicyNumber(Policy::UserPwdComplexityReqs), 1U);
        EXPECT_EQ(Data().GetPasswordFieldPolicy(), 1U);
    }
}

TEST_F(ProviderClient, TheDefenceCountsInAnyTypeOfNumber)
{
    SetPolicy(L"DictionaryAttackThresholdUser", 4);
    ProviderStore().Set(ProviderKey::LockoutSeconds, std::to_wstring(2 * kSecondsPerHour + 50));
    for (const VARTYPE type : {VT_UI4, VT_I4, VT_UI2, VT_I2, VT_UINT, VT_INT})
    {
        SCOPED_TRACE(type);
        ProviderStore().Set(ProviderKey::NumberType, std::to_wstring(type));
        ProviderStore().Set(ProviderKey::Failures, L"2");
        ProviderStore().Set(ProviderKey::LockedUntil, L"0");
        Connect();
        EXPECT_EQ(Warning(), Format(PlatformText(IDS_ATTEMPTS_WARNING), 2));
        EXPECT_TRUE(Mentions(Try(L"wrong").first, PlatformText(IDS_ONE_ATTEMPT_LEFT)));
        EXPECT_FALSE(Try(L"wrong").second);
        EXPECT_TRUE(Mentions(Try(Password()).first, L"2 h 0 min"));
        EXPECT_FALSE(Data().HasErrors());
    }
}

TEST_F(ProviderClient, WrongPasswordsCountDownToALockOut)
{
    SetPolicy(L"DictionaryAttackThresholdUser", 4);
    ProviderStore().Set(ProviderKey::LockoutSeconds, std::to_wstring(24 * kSecondsPerHour + 50));

    EXPECT_TRUE(Mentions(Try(L"wrong").first, L"not correct.\nYou have 3 attempts left. After that"));
    EXPECT_EQ(Warning(), L"");
    EXPECT_EQ(Try(Password()).first, L"accepted");
    Try(L"wrong");
    Try(L"wrong");
    EXPECT_EQ(Warning(), Format(PlatformText(IDS_ATTEMPTS_WARNING), 2));
    EXPECT_TRUE(Mentions(Try(L"wrong").first, PlatformText(IDS_ONE_ATTEMPT_LEFT)));

    const auto [last, again] = Try(L"wrong");
    EXPECT_FALSE(again);
    EXPECT_TRUE(last.starts_with(PlatformText(IDS_TPM_LOCKED) + L"\r\n"));
    EXPECT_TRUE(Mentions(Try(Password()).first, L"24 h 0 min"));
    EXPECT_FALSE(Data().HasErrors());
}

TEST_F(ProviderClient, AnotherMakersTpmTellsNoCounters)
{
    ProviderStore().Set(ProviderKey::TpmMaker, L"Somebody Else");
    Connect();
    EXPECT_EQ(Try(L"wrong"), std::pair(PlatformText(IDS_WRONG_PASSWORD), true));
}

TEST_F(ProviderClient, ALockOutIsToldInTheUnitThatFitsIt)
{
    struct Locked : CDAMessageHelperBase
    {
        explicit Locked(DWORD seconds) : CDAMessageHelperBase(AttemptCounter::User, nullptr, MessageStyle::Brief)
        {
            m_state = {.infoAvailable = true, .lockedOut = true, .lockoutSeconds = seconds};
        }
    };
    SetMachineValue(kProductKey, L"DADisplayLockOutTime", L"30");
    const std::pair<DWORD, const wchar_t*> cases[] = {
        {30, L"a while"}, {60, L"60 seconds"}, {61, L"1 min 1 s"}, {3600, L"60 min 0 s"}, {3601, L"1 h 0 min"}};
    for (const auto& [seconds, expected] : cases)
    {
        EXPECT_TRUE(Mentions(Locked(seconds).BuildLockoutMessage(LineEnds::MessageBox), expected));
    }
}

TEST_F(ProviderClient, TheErrorListEndsEvenWhenTellingOfItFailsToo)
{
    Data().AddError({TssError::WrongSecret, ErrorSourceProvider});
    Data().AddError({L"Second", ErrorSourceWizard});
    Fault{.call = L"User.GetProperty 14", .fromThenOn = true, .result = TssError::WrongSecret}.Arm();
    EXPECT_EQ(Data().FormatErrorList(true), TextOfCode(TssError::WrongSecret) + L"Second\r\n");
}

TEST_F(ProviderClient, TheLastErrorIsShownAlsoWhenItIsAReadyText)
{
    const MessageBoxes boxes;
    Data().AddError({L"Ready", ErrorSourceWizard});
    Data().ShowLastError(IDS_WIZARD_TITLE, true, nullptr);
    Data().ShowLastError(IDS_WIZARD_TITLE, true, nullptr);
    EXPECT_EQ(boxes.SeenTexts(), Texts{L"Ready"});
}

TEST_F(ProviderClient, HelpFallsBackToItsFirstPageAndTellsTheProvider)
{
    std::vector<DWORD_PTR> topics;
    System().htmlHelp = [&](HWND, const wchar_t*, UINT, DWORD_PTR topic) -> HWND {
        topics.push_back(topic);
        return nullptr;
    };
    EXPECT_EQ(Data().ShowHelp(nullptr, L"C:\\windows\\a.chm", 15, 6001, L"C:\\windows\\"), E_INVALIDARG);
    EXPECT_EQ(topics, (std::vector<DWORD_PTR>{6001, 0}));
    EXPECT_EQ(Calls({L"System.Notify"}), Texts{L"System.Notify Help 1"});
}
