#pragma once

#include "toolkit/Com.h"
#include "toolkit/Handles.h"

#include <optional>

// An application that does all its work in InitInstance.
class CWinApp
{
public:
    CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // Answers the process's exit code: 0, or the code of an exception that ended the application.
    [[nodiscard]] int Run() noexcept;

protected:
    virtual void InitInstance() = 0;
    virtual void ExitInstance() noexcept {}

    // Initialises OLE so that a slow server raises no dialog. After `pendingDelay` milliseconds of waiting for one,
    // what the user types or clicks is dropped.
    void InitOle(DWORD pendingDelay);

    // The common controls and rich edit 2.0.
    void InitControls();

private:
    std::optional<Apartment> m_apartment;
    UniqueModule m_richEdit;
};
