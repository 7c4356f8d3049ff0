// tests [FILE] [--gtest_...]: runs the tests of one source file, or all of them.
#include "tests/support/WizardDriver.h"
#include "toolkit/Com.h"
#include "toolkit/Text.h"

#include <gtest/gtest.h>

namespace
{
std::string TestsOfFile(const std::string& file)
{
    std::string filter;
    const auto& all = *testing::UnitTest::GetInstance();
    for (int suite = 0; suite < all.total_test_suite_count(); ++suite)
    {
        for (int index = 0; index < all.GetTestSuite(suite)->total_test_count(); ++index)
        {
            const testing::TestInfo& test = *all.GetTestSuite(suite)->GetTestInfo(index);
            if (std::string_view(test.file()).ends_with(file))
            {
                filter += std::string(test.test_suite_name()) + '.' + test.name() + ':';
            }
        }
    }
    return filter;
}

class PictureNamer : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo& test) override { NamePicturesAfter(Widen(test.name())); }
};
} // namespace

int wmain(int count, wchar_t** arguments)
{
    testing::InitGoogleTest(&count, arguments);
    testing::UnitTest::GetInstance()->listeners().Append(new PictureNamer);
    if (count > 1 && GTEST_FLAG_GET(filter) == "*")
    {
        GTEST_FLAG_SET(filter, TestsOfFile(Narrow(arguments[1])));
    }

    const Apartment apartment;
    InitCommonControls();
    const UniqueModule richEdit = LoadSystemModule(L"riched20.dll");
    const int result = RUN_ALL_TESTS();
    return testing::UnitTest::GetInstance()->test_to_run_count() > 0 ? result : EXIT_FAILURE;
}
