// autoplay SCENARIO [/SWITCH...]: plays the installed wizard to its end. Succeeds only when the run does.
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"
#include "toolkit/Text.h"

#include <iostream>

int wmain(int count, wchar_t** arguments)
try
{
    if (count < 2)
    {
        throw std::invalid_argument("usage: autoplay SCENARIO [/SWITCH...]");
    }
    std::wstring switches;
    for (int index = 2; index < count; ++index)
    {
        switches += Format(L"\"%s\" ", arguments[index]);
    }

    const Apartment apartment;
    const LanguageScope texts;
    const RunReport report = PlayWizard(LoadScenario(arguments[1]), switches);
    for (const std::wstring& message : report.messages)
    {
        std::cout << "Message: " << Narrow(message) << '\n';
    }
    std::cout << Narrow(report.title) << '\n' << Narrow(report.summary) << '\n';
    return report.Succeeded() ? EXIT_SUCCESS : EXIT_FAILURE;
}
catch (const std::exception& error)
{
    std::cerr << "autoplay: " << error.what() << '\n';
    return EXIT_FAILURE;
}
